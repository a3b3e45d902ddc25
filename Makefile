# The project's commands. `make test` and `make demo` do every set-up step themselves on a fresh
# Debian 12 machine (as root): packages, both builds, the Wine prefix and the X display.
BUILD   := build
NATIVE  := $(BUILD)/native
WIN     := $(BUILD)/win32
JOBS    := $(shell nproc)

.PHONY: all deps build native win32 test demo dist bench clean

all: build

deps:
	@bash tools/install-deps.sh

build: native win32

native: deps
	@cmake -S . -B $(NATIVE) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(NATIVE) -j $(JOBS)

win32: deps
	@cmake -S . -B $(WIN) -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(WIN) -j $(JOBS)

test: build
	@bash tools/run-tests.sh

demo: build
	@bash tools/demo.sh

dist: win32
	@ZEL_WIN_BUILD=$(abspath $(WIN)) bash tools/make-dist.sh

# The native benchmarks, then the changer under Wine (tools/bench-changer.sh SECONDS CHANGES:
# a minute idle in each of the eight change modes, after a minute's reference (nine minutes), and
# 200 changes;
# `make bench CHANGER_BENCH="120 1000"` gives the script's own defaults).
CHANGER_BENCH := 60 200

bench: deps win32
	@cmake -S . -B $(BUILD)/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DZEL_SANITIZE=OFF >/dev/null
	@cmake --build $(BUILD)/bench -j $(JOBS)
	@bash tools/run-benchmarks.sh $(BUILD)/bench
	@echo "== changer_resources (under Wine)"
	@ZEL_WIN_BUILD=$(abspath $(WIN)) bash tools/bench-changer.sh $(CHANGER_BENCH)
	@echo "== thumbnail_timing (under Wine)"
	@ZEL_WIN_BUILD=$(abspath $(WIN)) bash tools/bench-thumbnail.sh
	@echo "== folder_listing (under Wine)"
	@ZEL_WIN_BUILD=$(abspath $(WIN)) bash tools/bench-folders.sh

clean:
	rm -rf $(BUILD) dist
