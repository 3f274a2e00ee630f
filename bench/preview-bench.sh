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
bench_name=preview-bench
. "$here/bench/bench-lib.sh"
files="${BENCH_FILES:-100000}"
mean_size="${BENCH_MEAN_SIZE:-16384}"
rounds="${BENCH_ROUNDS:-3}"
find_tree_maker
whole_number BENCH_FILES "$files"
whole_number BENCH_MEAN_SIZE "$mean_size"
whole_number BENCH_ROUNDS "$rounds"
find_programs
make_work_folder

# A profile of one folder pair in copy mode 0; profiles are UTF-16LE with
# CR LF line ends.
printf '[General]\nCopyMode=0\n[DataProtection]\nMode=0\n[SourceFolder]\nQ0=%s\nQ0Check=-1\nQ0QUK=0\n[DestFolder]\nZ0=%s\nZ0Check=-1\n' \
    "$work/src" "$work/dst" | sed 's/$/\r/' | iconv -f UTF-8 -t UTF-16LE > "$DORADER_DATA/profile/Mirror.v4p"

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
