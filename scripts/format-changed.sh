#!/usr/bin/env bash
# Formats (clang-format with the root's .clang-format) only the lines of C++
# files that differ from where the branch left main: committed, staged and
# unstaged changes alike; every other line stays as it is. Arguments go to
# git clang-format: --diff shows the changes without making them, file names
# limit it to those files. BASE=<commit> compares with another commit.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
if ! command -v git-clang-format >/dev/null; then
  echo "git clang-format is missing: scripts/deps.sh --test installs it (package clang-format)" >&2
  exit 1
fi
base="${BASE:-$(git merge-base main HEAD)}"
files=()
opts=()
for a in "$@"; do
  case "$a" in
    -*) opts+=("$a") ;;
    *) files+=("$a") ;;
  esac
done
exec git clang-format --force --extensions h,cpp "${opts[@]}" "$base" -- "${files[@]}"
