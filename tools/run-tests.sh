#!/usr/bin/env bash
# The test run of `make test`: the native tests, the fuzz targets for a bounded time and the
# tests under Wine, all through one CTest run whose summary ends the output. Arguments are passed
# on to CTest, so `tools/run-tests.sh -R wallpaper` runs a part of the tests on the same bench.
set -u
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/tools/bench-session.sh"
cd "$top"

zel_bench_start || exit 1

# One CTest tree over both builds, so one summary counts every test.
cat > build/CTestTestfile.cmake <<EOT
subdirs("native" "win32")
EOT
ctest --test-dir build --output-on-failure -j "$(nproc)" --timeout 600 "$@"
