#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing;
# further packages named as arguments too (scripts/fuzz.sh adds clang).
set -euo pipefail
PACKAGES=(
  cmake g++ ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libgl1-mesa-dev
  qt6-declarative-dev qt6-multimedia-dev qt6-webengine-dev
  libzip-dev zlib1g-dev libcurl4-openssl-dev libssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  zip unzip
  python3 python3-aiosmtpd openssl procps dbus btrfs-progs p7zip-full
  cryptsetup-bin e2fsprogs util-linux
  poppler-utils desktop-file-utils rsync unison
  # The fuzz build takes the compiler cache when it is there.
  ccache
  # scripts/format-changed.sh formats the lines a change touches.
  clang-format
  "$@"
)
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
