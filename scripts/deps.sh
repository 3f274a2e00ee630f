#!/usr/bin/env bash
# Installs the Debian 12 packages that building and running Dorader need,
# when missing; with --test first, also those of the tests, the benchmarks
# and the developer tools (scripts/test.sh); further packages named as
# arguments too (scripts/fuzz.sh adds clang).
set -euo pipefail
PACKAGES=(
  cmake g++ ninja-build pkg-config python3
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libgl1-mesa-dev
  qt6-declarative-dev qt6-multimedia-dev qt6-webengine-dev
  libzip-dev zlib1g-dev libcurl4-openssl-dev libssl-dev
  # What the program starts: 7-Zip and Info-ZIP for some ZIP methods and
  # split archives, the snapshot and encrypted-volume tools.
  zip unzip p7zip-full btrfs-progs cryptsetup-bin
)
TEST_PACKAGES=(
  libgtest-dev libgmock-dev libbenchmark-dev
  python3-aiosmtpd openssl procps dbus e2fsprogs util-linux
  poppler-utils desktop-file-utils rsync unison
  # The fuzz build takes the compiler cache when it is there.
  ccache
  # scripts/format-changed.sh formats the lines a change touches.
  clang-format
)
if [ "${1:-}" = "--test" ]; then
  shift
  PACKAGES+=("${TEST_PACKAGES[@]}")
fi
PACKAGES+=("$@")
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y "${missing[@]}"
fi
