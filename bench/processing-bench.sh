#!/usr/bin/env bash
# Times a processed copy preview against the copy run of the same profile,
# side by side in the same run, on one generated tree (copy mode 0):
#   (a) into an empty target: the preview and its processing (bin/preview_run
#       --process) against "dorader Profile -h" and cp -a
#   (b) 1% of the files changed (another 1% each round): the same two against
#       the run and rsync -a --delete
# Each command runs under /usr/bin/time -v; printed are the best round's
# seconds of each, the ratios processing / run and processing / the tool, and
# the peak memory of each. Every target is checked against the source after
# every step (outside the timing).
#
# Usage: bench/processing-bench.sh            (from anywhere)
# Settings (environment):
#   DORADER_BUILD_DIR  an existing build folder holding bin/dorader and
#                      bin/preview_run; without it a Release build is made in
#                      build/release
#   MAKE_TREE          the tree maker (default ../shared/bench/make-tree.py
#                      beside the repository, or beside the main checkout
#                      of a git worktree)
#   BENCH_FILES        number of files (default 20000)
#   BENCH_MEAN_SIZE    mean file size in bytes, for the tree maker's
#                      --mean-size (default its own, 16384)
#   BENCH_ROUNDS       timed rounds of each step (default 3)
#   BENCH_DIR          work folder (default a new temporary folder, removed
#                      at the end; a given one is kept)
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
bench_name=processing-bench
. "$here/bench/bench-lib.sh"
files="${BENCH_FILES:-20000}"
mean_size="${BENCH_MEAN_SIZE:-16384}"
rounds="${BENCH_ROUNDS:-3}"
find_tree_maker
whole_number BENCH_FILES "$files"
whole_number BENCH_MEAN_SIZE "$mean_size"
whole_number BENCH_ROUNDS "$rounds"
command -v rsync >/dev/null || die "please install rsync (for instance: sudo apt-get install -y rsync)"
find_programs
make_work_folder

# A profile of one folder pair in copy mode 0 (name, target); profiles are
# UTF-16LE with CR LF line ends.
profile() {
    printf '[General]\nCopyMode=0\n[DataProtection]\nMode=0\n[SourceFolder]\nQ0=%s\nQ0Check=-1\nQ0QUK=0\n[DestFolder]\nZ0=%s\nZ0Check=-1\n' \
        "$work/src" "$2" | sed 's/$/\r/' | iconv -f UTF-8 -t UTF-16LE > "$DORADER_DATA/profile/$1.v4p"
}
profile Processed "$work/processed"
profile Run "$work/run"

# ---- helpers -----------------------------------------------------------------
same_tree() {
    diff -r --no-dereference -q "$work/src" "$1" >/dev/null || die "$1 differs from the source after $2"
}

# best STEP TOOL: keeps the round's figures of a command when its seconds
# are the best so far (best_secs[STEP.TOOL], best_peak[STEP.TOOL]).
declare -A best_secs best_peak
best() {
    local key="$1.$2" old="${best_secs[$1.$2]:-}"
    if [ -z "$old" ] || awk -v a="$secs" -v b="$old" 'BEGIN { exit !(a < b) }'; then
        best_secs[$key]=$secs
        best_peak[$key]=$peak
    fi
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }

# ---- the tree -------------------------------------------------------------------
echo "making $files files in $work/src ..."
python3 "$make_tree" "$work/src" --files "$files" --mean-size "$mean_size" >/dev/null
size_mb=$(du -sm "$work/src" | cut -f1)
echo "tree: $files files, ${size_mb} MB; $rounds rounds"
find "$work/src" -type f -print0 | xargs -0 -r cat >/dev/null

# (a) into empty targets, every round
nodes=""
for ((i = 1; i <= rounds; ++i)); do
    rm -rf "$work/processed" "$work/run" "$work/copy"
    timed processed "$preview" --process Processed
    nodes=$(head -1 "$work/out")
    best a processed
    same_tree "$work/processed" "the first processing"
    timed run "$dorader" Run -h
    best a run
    same_tree "$work/run" "the first run"
    timed cp cp -a "$work/src" "$work/copy"
    best a cp
done

# (b) 1% changed, another 1% every round; rsync keeps cp's copy in step
changed=""
for ((i = 1; i <= rounds; ++i)); do
    changed=$(python3 "$here/bench/change-some.py" "$work/src" "round $i")
    timed processed "$preview" --process Processed
    best b processed
    same_tree "$work/processed" "processing the 1% step"
    timed run "$dorader" Run -h
    best b run
    same_tree "$work/run" "the run of the 1% step"
    timed rsync rsync -a --delete "$work/src/" "$work/copy/"
    best b rsync
    same_tree "$work/copy" "rsync"
done

# ---- table --------------------------------------------------------------------
fmt='%-44s %9s %9s %9s\n'
echo
echo "$files files, ${size_mb} MB, best of $rounds rounds, warm cache; about $changed files changed in each 1% round"
printf "$fmt" "step" "seconds" "peak MB" "ratio"
printf "$fmt" "(a) preview + processing, empty target" "${best_secs[a.processed]}" "${best_peak[a.processed]}" ""
printf "$fmt" "    copy run (-h)" "${best_secs[a.run]}" "${best_peak[a.run]}" \
    "$(ratio "${best_secs[a.processed]}" "${best_secs[a.run]}")"
printf "$fmt" "    cp -a" "${best_secs[a.cp]}" "${best_peak[a.cp]}" \
    "$(ratio "${best_secs[a.processed]}" "${best_secs[a.cp]}")"
printf "$fmt" "(b) preview + processing, 1% changed" "${best_secs[b.processed]}" "${best_peak[b.processed]}" ""
printf "$fmt" "    copy run (-h)" "${best_secs[b.run]}" "${best_peak[b.run]}" \
    "$(ratio "${best_secs[b.processed]}" "${best_secs[b.run]}")"
printf "$fmt" "    rsync -a --delete" "${best_secs[b.rsync]}" "${best_peak[b.rsync]}" \
    "$(ratio "${best_secs[b.processed]}" "${best_secs[b.rsync]}")"
echo "ratio: preview + processing over the command of the row; report nodes of the first preview: $nodes"
echo "aims: (a) at most 1.2 times the run, (b) at most 1.5 times the run, peak under 150 MB"
