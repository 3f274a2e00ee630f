#!/usr/bin/env bash
# Times Dorader's copy preview against the copy run it foretells, side by
# side in the same run, on one generated tree: the tree is mirrored once
# with a one-to-one profile (copy mode 0, not timed), then the copy run with
# nothing to do ("dorader Profile -h") and the headless preview of the same
# profile (bin/preview_run, which prints its node count) are each timed
# under /usr/bin/time -v. Printed: seconds, the ratio preview / run, both
# peak memories and the preview's node pairs.
#
# Usage: bench/preview-bench.sh            (from anywhere)
# Settings (environment):
#   DORADER_BUILD_DIR  an existing build folder holding bin/dorader and
#                      bin/preview_run; without it a Release build is made in
#                      build/release
#   MAKE_TREE          the tree maker (default ../shared/bench/make-tree.py
#                      beside the repository, or beside the main checkout
#                      of a git worktree)
#   BENCH_FILES        number of files (default 100000)
#   BENCH_MEAN_SIZE    mean file size in bytes, for the tree maker's
#                      --mean-size (default its own, 16384)
#   BENCH_ROUNDS       timed rounds of each command (default 3); the best
#                      round of each is printed
#   BENCH_DIR          work folder (default a new temporary folder, removed
#                      at the end; a given one is kept)
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
files="${BENCH_FILES:-100000}"
mean_size="${BENCH_MEAN_SIZE:-16384}"
rounds="${BENCH_ROUNDS:-3}"
make_tree="${MAKE_TREE:-$here/../shared/bench/make-tree.py}"
if [ -z "${MAKE_TREE:-}" ] && [ ! -f "$make_tree" ]; then
    common="$(git -C "$here" rev-parse --path-format=absolute --git-common-dir 2>/dev/null || true)"
    [ -n "$common" ] && make_tree="$(dirname "$common")/../shared/bench/make-tree.py"
fi

die() { echo "preview-bench: $*" >&2; exit 1; }

[[ "$files" =~ ^[1-9][0-9]*$ ]] || die "BENCH_FILES must be a positive whole number, not '$files'"
[[ "$mean_size" =~ ^[1-9][0-9]*$ ]] || die "BENCH_MEAN_SIZE must be a positive whole number, not '$mean_size'"
[[ "$rounds" =~ ^[1-9][0-9]*$ ]] || die "BENCH_ROUNDS must be a positive whole number, not '$rounds'"
[ -f "$make_tree" ] || die "tree maker not found: $make_tree (set MAKE_TREE to make-tree.py)"
command -v python3 >/dev/null || die "python3 is needed to make the tree"
[ -x /usr/bin/time ] || die "please install GNU time (for instance: sudo apt-get install -y time)"

# ---- build ------------------------------------------------------------------
if [ -n "${DORADER_BUILD_DIR:-}" ]; then
    build="$DORADER_BUILD_DIR"
else
    build="$here/build/release"
    echo "building Release in $build ..."
    cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDORADER_BUILD_TESTS=OFF >/dev/null
    cmake --build "$build" --target dorader preview_run -j4 >/dev/null
fi
build="$(cd "$build" && pwd)"
dorader="$build/bin/dorader"
preview="$build/bin/preview_run"
[ -x "$dorader" ] || die "no bin/dorader in $build"
[ -x "$preview" ] || die "no bin/preview_run in $build"

# ---- work folder --------------------------------------------------------------
if [ -n "${BENCH_DIR:-}" ]; then
    work="$BENCH_DIR"
    mkdir -p "$work"
    rm -rf "${work:?}"/*
else
    work="$(mktemp -d "${TMPDIR:-/tmp}/preview-bench.XXXXXX")"
    trap 'rm -rf "$work"' EXIT
fi
export DORADER_DATA="$work/data"
export QT_QPA_PLATFORM=offscreen
mkdir -p "$DORADER_DATA/profile"

# A profile of one folder pair in copy mode 0; profiles are UTF-16LE with
# CR LF line ends.
printf '[General]\nCopyMode=0\n[DataProtection]\nMode=0\n[SourceFolder]\nQ0=%s\nQ0Check=-1\nQ0QUK=0\n[DestFolder]\nZ0=%s\nZ0Check=-1\n' \
    "$work/src" "$work/dst" | sed 's/$/\r/' | iconv -f UTF-8 -t UTF-16LE > "$DORADER_DATA/profile/Mirror.v4p"

# ---- timing -------------------------------------------------------------------
# timed NAME COMMAND...: one run under /usr/bin/time -v; secs, peak (MB) and
# the command's standard output in out.
secs=""
peak=""
timed() {
    local name="$1" code=0
    shift
    sync
    /usr/bin/time -v -o "$work/time.$name" "$@" >"$work/out" 2>"$work/err" || code=$?
    if [ "$code" != 0 ]; then
        echo "preview-bench: '$*' ended with exit code $code:" >&2
        tail -20 "$work/err" "$work/out" >&2
        exit 1
    fi
    secs=$(awk -F': ' '/Elapsed \(wall clock\)/ {
               n = split($2, p, ":"); s = 0; for (i = 1; i <= n; ++i) s = s * 60 + p[i]; printf "%.2f", s }' "$work/time.$name")
    peak=$(awk -F': ' '/Maximum resident set size/ { printf "%.1f", $2 / 1024 }' "$work/time.$name")
}

# ---- the tree -------------------------------------------------------------------
echo "making $files files in $work/src ..."
python3 "$make_tree" "$work/src" --files "$files" --mean-size "$mean_size" >/dev/null
size_mb=$(du -sm "$work/src" | cut -f1)
echo "tree: $files files, ${size_mb} MB; mirroring it once ..."
"$dorader" Mirror -h >"$work/out" 2>&1 || { tail -20 "$work/out" >&2; die "the first copy run failed"; }
diff -r --no-dereference -q "$work/src" "$work/dst" >/dev/null || die "the mirror differs from the source"

best_run="" run_peak="" best_preview="" preview_peak="" nodes=""
better() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(b == "" || a < b) }'; }
for ((i = 1; i <= rounds; ++i)); do
    timed run "$dorader" Mirror -h
    if better "$secs" "$best_run"; then best_run=$secs; run_peak=$peak; fi
    timed preview "$preview" Mirror
    nodes=$(tail -1 "$work/out")
    if better "$secs" "$best_preview"; then best_preview=$secs; preview_peak=$peak; fi
done
diff -r --no-dereference -q "$work/src" "$work/dst" >/dev/null || die "the target changed during the timed steps"

ratio=$(awk -v a="$best_preview" -v b="$best_run" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }')
echo
echo "$files files, ${size_mb} MB, best of $rounds rounds, warm cache"
printf '%-34s %9s %9s\n' "step" "seconds" "peak MB"
printf '%-34s %9s %9s\n' "copy run, nothing to do (-h)" "$best_run" "$run_peak"
printf '%-34s %9s %9s\n' "preview of the same profile" "$best_preview" "$preview_peak"
echo "ratio preview / run: $ratio (aim: at most 1.5); preview node pairs: $nodes; preview peak aim: under 200 MB"
