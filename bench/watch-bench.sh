#!/usr/bin/env bash
# Times Dorader's subtree watch against "inotifywait -r -m" on one generated
# tree (10 folders per level, 5 levels: 111,111 folders, 1000 files), in the
# same run after one warming walk, and prints the seconds of each, their
# ratio and the size of Dorader's watch table; then the tick over 20 quiet
# watched folders and the burst of 10,000 changes (bench/watch_bench.cpp).
#
# Usage: bench/watch-bench.sh            (from anywhere)
# Settings (environment):
#   DORADER_BUILD_DIR  an existing build folder holding bench/bench_watch_bench;
#                      without it a Release build is made in build/release
#   MAKE_TREE          the tree maker (default ../shared/bench/make-tree.py
#                      beside the repository, or beside the main checkout of
#                      a git worktree)
#   BENCH_DEPTH        levels of the tree (default 5)
#   BENCH_DIR          work folder (default a new temporary folder, removed
#                      at the end; a given one is kept, and a tree already in
#                      it is used as it is)
#
# Every folder needs one of the user's inotify watches
# (/proc/sys/fs/inotify/max_user_watches). Where the limit is too low for the
# tree, root raises it for the run and puts it back afterwards; anyone else
# gets the deepest tree that fits, and the script says so.
# Needs inotifywait (inotify-tools); as root it is installed when missing.
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
depth="${BENCH_DEPTH:-5}"
make_tree="${MAKE_TREE:-$here/../shared/bench/make-tree.py}"
if [ -z "${MAKE_TREE:-}" ] && [ ! -f "$make_tree" ]; then
    common="$(git -C "$here" rev-parse --path-format=absolute --git-common-dir 2>/dev/null || true)"
    [ -n "$common" ] && make_tree="$(dirname "$common")/../shared/bench/make-tree.py"
fi

die() { echo "watch-bench: $*" >&2; exit 1; }

[[ "$depth" =~ ^[1-9]$ ]] || die "BENCH_DEPTH must be 1 to 9, not '$depth'"
[ -f "$make_tree" ] || die "tree maker not found: $make_tree (set MAKE_TREE to make-tree.py)"
command -v python3 >/dev/null || die "python3 is needed to make the tree"

if ! command -v inotifywait >/dev/null; then
    if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
        echo "installing inotify-tools ..."
        apt-get install -y inotify-tools >/dev/null || { apt-get update >/dev/null && apt-get install -y inotify-tools >/dev/null; }
    else
        die "please install inotify-tools (for instance: sudo apt-get install -y inotify-tools)"
    fi
fi

# ---- build ------------------------------------------------------------------
if [ -n "${DORADER_BUILD_DIR:-}" ]; then
    build="$DORADER_BUILD_DIR"
else
    build="$here/build/release"
    cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDORADER_BUILD_TESTS=OFF \
          -DDORADER_BUILD_BENCH=ON >/dev/null
    ninja -C "$build" -j6 bench_watch_bench >/dev/null
fi
bench="$build/bench/bench_watch_bench"
[ -x "$bench" ] || die "no $bench (configure with -DDORADER_BUILD_BENCH=ON and build bench_watch_bench)"

# ---- the watch limit ----------------------------------------------------------
folders_of() { local n=0 level=1 i; for ((i = 0; i <= $1; i++)); do n=$((n + level)); level=$((level * 10)); done; echo "$n"; }
limit_file=/proc/sys/fs/inotify/max_user_watches
limit="$(cat "$limit_file")"
restore_limit=""
needed=$(( $(folders_of "$depth") + 1000 ))   # room for the user's other watches
if [ "$limit" -lt "$needed" ]; then
    if [ "$(id -u)" = 0 ] && [ -w "$limit_file" ]; then
        echo "raising fs.inotify.max_user_watches from $limit to $needed for the run"
        restore_limit="$limit"
        echo "$needed" > "$limit_file"
    else
        while [ "$depth" -gt 1 ] && [ "$limit" -lt $(( $(folders_of "$depth") + 1000 )) ]; do depth=$((depth - 1)); done
        echo "fs.inotify.max_user_watches is $limit: the largest tree that fits has $depth levels ($(folders_of "$depth") folders)"
    fi
fi

# ---- the tree -----------------------------------------------------------------
if [ -n "${BENCH_DIR:-}" ]; then
    work="$BENCH_DIR"
    mkdir -p "$work"
    keep=1
else
    work="$(mktemp -d)"
    keep=0
fi
cleanup() {
    [ -n "$restore_limit" ] && echo "$restore_limit" > "$limit_file"
    [ "$keep" = 1 ] || rm -rf "$work"
}
trap cleanup EXIT

tree="$work/tree-d$depth"
if [ ! -d "$tree" ]; then
    echo "making the tree ($(folders_of "$depth") folders, 1000 files) ..."
    python3 "$make_tree" --dirs-per-level 10 --depth "$depth" --files 1000 "$tree" >/dev/null
fi
echo "folders in the tree: $(find "$tree" -type d | wc -l)"   # also the warming walk

# ---- the measurements -----------------------------------------------------------
DORADER_WATCH_TREE="$tree" "$bench" --benchmark_counters_tabular=true
