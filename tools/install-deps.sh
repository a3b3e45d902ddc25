#!/usr/bin/env bash
# Installs everything the build, the tests and the demo need on a Debian 12 machine (run as root).
# A second run finds everything in place and returns at once.
set -euo pipefail

stamp=/var/lib/zelmora-deps.v3

# The glibc locales the Wine tests run under: Japanese (code page 932, the programs' home), and the
# English and German ones that give Wine an English or German UI language and code page 1252.
zel_locales="ja_JP en_US de_DE"
zel_locales_present() {
  local name
  for name in $zel_locales; do
    locale -a 2>/dev/null | grep -qix "${name}.utf8" || return 1
  done
}
if [ -f "$stamp" ] && command -v i686-w64-mingw32-g++ >/dev/null && command -v wine >/dev/null \
   && command -v xvfb-run >/dev/null && command -v Xephyr >/dev/null && [ -f /usr/include/stb/stb_image_resize.h ] && zel_locales_present \
   && /usr/bin/python3 -c "import ephem" 2>/dev/null; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "install-deps: run as root (packages are installed with apt-get)" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386
fi
apt-get update -q
apt-get install -y -q --no-install-recommends \
  build-essential cmake ninja-build pkg-config git ca-certificates \
  googletest libgtest-dev libgmock-dev libbenchmark-dev \
  clang libclang-rt-14-dev \
  g++-mingw-w64-i686 binutils-mingw-w64-i686 \
  wine wine32:i386 wine64 \
  xvfb xserver-xephyr xauth x11-apps x11-utils imagemagick \
  locales fonts-ipafont-gothic \
  zip unzip python3 python3-ephem procps \
  libstb-dev

if ! zel_locales_present; then
  for name in $zel_locales; do
    sed -i "s/^# *${name}.UTF-8 UTF-8/${name}.UTF-8 UTF-8/" /etc/locale.gen
    grep -q "^${name}.UTF-8 UTF-8" /etc/locale.gen || echo "${name}.UTF-8 UTF-8" >> /etc/locale.gen
  done
  locale-gen
fi

# MinGW's default thread model is enough: the programs are single threaded.
touch "$stamp"
