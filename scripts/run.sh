#!/usr/bin/env bash
# Installs what building and running need (scripts/deps.sh), builds (release)
# and starts Dorader with the given arguments.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/deps.sh"
cmake -S "$here" -B "$here/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDORADER_BUILD_TESTS=OFF >/dev/null
cmake --build "$here/build/release" --target dorader
exec "$here/build/release/bin/dorader" "$@"
