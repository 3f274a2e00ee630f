#!/usr/bin/env bash
# Installs what building, running and the tests need (scripts/deps.sh --test),
# builds with the tests and runs them (windows on the offscreen platform).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/deps.sh" --test
cmake -S "$here" -B "$here/build/test" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDORADER_BUILD_TESTS=ON -DDORADER_BUILD_BENCH=ON
cmake --build "$here/build/test"
export QT_QPA_PLATFORM=offscreen
# The web views' sandbox cannot start as root (CI) nor without user namespaces.
export QTWEBENGINE_DISABLE_SANDBOX=1
cd "$here/build/test"
ctest --output-on-failure -j"$(nproc)"
