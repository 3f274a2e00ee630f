#!/usr/bin/env bash
# Times Dorader's command-line copy run against cp, rsync and unison on one
# generated tree, side by side in the same run, once with a warm and once
# with a cold page cache, and prints per step and cache the seconds, the
# ratios, Dorader's peak memory and, for the steps with nothing to do, the
# stat calls Dorader makes:
#   (a) copy mode 0 into an empty target   vs  cp -a, cp -a; sync, rsync -a --delete
#   (b) the same again, nothing changed    vs  rsync -a --delete
#   (c) 1% of the files changed            vs  rsync -a --delete
#   (d) two-way (copy mode 3), no change   vs  unison -batch
#   (e) as (d), with the reference list kept ("[FileConflict] Activated=1")
#
# The stat calls (stat, lstat, fstat, newfstatat, statx of the dorader
# process and all its threads) are counted with strace in one extra run of
# the step that is not timed; "per pair" divides them by the number of files.
#
# Usage: bench/sync-bench.sh            (from anywhere)
# Settings (environment):
#   DORADER_BUILD_DIR  an existing build folder holding bin/dorader; without
#                      it a Release build is made in build/release
#   MAKE_TREE          the tree maker (default ../shared/bench/make-tree.py
#                      beside the repository, or beside the main checkout
#                      of a git worktree)
#   BENCH_FILES        number of files (default 20000; 1000000 works, given
#                      about four times the tree's size free on the disk)
#   BENCH_MEAN_SIZE    mean file size in bytes, for the tree maker's
#                      --mean-size (default its own, 16384); small files
#                      (64) show the memory of many entries on little disk
#   BENCH_DIR          work folder (default a new temporary folder, removed
#                      at the end; a given one is kept)
#   BENCH_CACHES       the measurements, in order: "warm cold" (default),
#                      "warm" or "cold". Cold drops the page cache before
#                      each timed command and needs root; without root the
#                      default measures warm only
#
# Needs rsync, unison, strace and /usr/bin/time; as root they are installed
# when missing. Every Dorader step writes a target that is checked against
# the source afterwards (outside the timing).
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
files="${BENCH_FILES:-20000}"
mean_size="${BENCH_MEAN_SIZE:-16384}"
make_tree="${MAKE_TREE:-$here/../shared/bench/make-tree.py}"
if [ -z "${MAKE_TREE:-}" ] && [ ! -f "$make_tree" ]; then
    # A git worktree elsewhere: the tree maker sits beside the main checkout.
    common="$(git -C "$here" rev-parse --path-format=absolute --git-common-dir 2>/dev/null || true)"
    [ -n "$common" ] && make_tree="$(dirname "$common")/../shared/bench/make-tree.py"
fi

die() { echo "sync-bench: $*" >&2; exit 1; }

[[ "$files" =~ ^[1-9][0-9]*$ ]] || die "BENCH_FILES must be a positive whole number, not '$files'"
[[ "$mean_size" =~ ^[1-9][0-9]*$ ]] || die "BENCH_MEAN_SIZE must be a positive whole number, not '$mean_size'"
[ -f "$make_tree" ] || die "tree maker not found: $make_tree (set MAKE_TREE to make-tree.py)"
command -v python3 >/dev/null || die "python3 is needed to make the tree"

can_drop=0
if [ "$(id -u)" = 0 ] && [ -w /proc/sys/vm/drop_caches ]; then can_drop=1; fi
caches="${BENCH_CACHES:-}"
if [ -z "$caches" ]; then
    caches="warm cold"
    [ "$can_drop" = 1 ] || { caches="warm"; echo "not root: the cold-cache measurement is left out"; }
fi
for c in $caches; do
    case "$c" in
        warm) ;;
        cold) [ "$can_drop" = 1 ] || die "a cold cache needs root (to write /proc/sys/vm/drop_caches)" ;;
        *) die "BENCH_CACHES takes warm and cold, not '$c'" ;;
    esac
done

# ---- tools ------------------------------------------------------------------
missing=()
command -v rsync >/dev/null || missing+=(rsync)
command -v unison >/dev/null || missing+=(unison)
command -v strace >/dev/null || missing+=(strace)
[ -x /usr/bin/time ] || missing+=(time)
if [ ${#missing[@]} -gt 0 ]; then
    if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
        echo "installing ${missing[*]} ..."
        apt-get install -y "${missing[@]}" >/dev/null || { apt-get update >/dev/null && apt-get install -y "${missing[@]}" >/dev/null; }
    else
        die "please install: ${missing[*]} (for instance: sudo apt-get install -y ${missing[*]})"
    fi
fi

# ---- build ------------------------------------------------------------------
if [ -n "${DORADER_BUILD_DIR:-}" ]; then
    build="$DORADER_BUILD_DIR"
    [ -x "$build/bin/dorader" ] || die "no bin/dorader in DORADER_BUILD_DIR=$build"
else
    build="$here/build/release"
    echo "building Release in $build ..."
    cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDORADER_BUILD_TESTS=OFF >/dev/null
    cmake --build "$build" --target dorader -j4 >/dev/null
fi
dorader="$(cd "$build" && pwd)/bin/dorader"

# ---- work folder --------------------------------------------------------------
if [ -n "${BENCH_DIR:-}" ]; then
    work="$BENCH_DIR"
    mkdir -p "$work"
    rm -rf "${work:?}"/*
else
    work="$(mktemp -d "${TMPDIR:-/tmp}/sync-bench.XXXXXX")"
    trap 'rm -rf "$work"' EXIT
fi
export DORADER_DATA="$work/data"
export QT_QPA_PLATFORM=offscreen
mkdir -p "$DORADER_DATA/profile"

free_mb() { df -Pm "$work" | awk 'NR == 2 { print $4 }'; }

# A profile of one folder pair: name, copy mode, source, target, then further
# lines. Profiles are UTF-16LE with CR LF line ends.
profile() {
    local name="$1" mode="$2" src="$3" dst="$4"
    shift 4
    { printf '[General]\nCopyMode=%s\n[DataProtection]\nMode=0\n[SourceFolder]\nQ0=%s\nQ0Check=-1\nQ0QUK=0\n[DestFolder]\nZ0=%s\nZ0Check=-1\n' \
          "$mode" "$src" "$dst"
      [ $# -eq 0 ] || printf '%s\n' "$@"
    } | sed 's/$/\r/' | iconv -f UTF-8 -t UTF-16LE > "$DORADER_DATA/profile/$name.v4p"
}

# ---- timing -------------------------------------------------------------------
# Before a timed command: everything written is on the disk, and for a cold
# measurement the page cache (data, folders and inodes) is empty.
settle() {
    sync
    if [ "$1" = cold ]; then echo 3 > /proc/sys/vm/drop_caches; fi
}

# Brings the metadata of the given trees into the cache (for a warm
# measurement that follows a cold one); with "data" first, the file
# contents as well.
warm_up() {
    local data=0
    if [ "$1" = data ]; then data=1; shift; fi
    du -s "$@" >/dev/null
    if [ "$data" = 1 ]; then find "$@" -type f -print0 | xargs -0 -r cat >/dev/null; fi
}

secs=""   # seconds of the last timed command
peak=""   # its peak resident memory, MB
timed() {
    settle "$1"
    shift
    local t0 t1 code=0
    t0=$(date +%s%N)
    /usr/bin/time -f %M -o "$work/mem" "$@" >"$work/out" 2>&1 || code=$?
    t1=$(date +%s%N)
    secs=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.2f", (b - a) / 1e9 }')
    peak=$(awk '/^[0-9]+$/ { printf "%.1f", $1 / 1024 }' "$work/mem")
    if [ "$code" != 0 ]; then
        echo "sync-bench: '$*' ended with exit code $code:" >&2
        tail -20 "$work/out" >&2
        exit 1
    fi
}

# run_dorader CACHE PROFILE: times one command-line run; d_secs, d_peak.
d_secs=""
d_peak=""
run_dorader() {
    timed "$1" "$dorader" "$2" -h
    d_secs=$secs
    d_peak=$peak
}

# count_stats PROFILE: one untimed run under strace; stat_calls, stat_pair
# and a line of the calls by name in stat_notes.
stat_syscalls='trace=?stat,?lstat,?fstat,?newfstatat,?fstatat64,?stat64,?lstat64,?fstat64,statx'
# With seccomp-bpf (strace 5.3 on) only those calls stop the process.
strace_opts=(-f -c -S calls -e "$stat_syscalls")
if strace --seccomp-bpf "${strace_opts[@]}" -o /dev/null true 2>/dev/null; then strace_opts=(--seccomp-bpf "${strace_opts[@]}"); fi
stat_calls=""
stat_pair=""
stat_notes=()
count_stats() {
    sync
    strace "${strace_opts[@]}" -o "$work/strace" "$dorader" "$1" -h >"$work/out" 2>&1 \
        || { tail -20 "$work/out" >&2; die "the run of $1 under strace failed"; }
    # Lines "% time, seconds, usecs/call, calls, [errors,] syscall"; the
    # last one is the total.
    stat_calls=$(awk '$NF == "total" { print $4 }' "$work/strace")
    [ -n "$stat_calls" ] || stat_calls=0
    stat_pair=$(awk -v a="$stat_calls" -v b="$files" 'BEGIN { printf "%.1f", a / b }')
    stat_notes+=("$(awk -v step="$2" '$1 ~ /^[0-9.]+$/ && $NF != "total" { s = s sep $NF " " $4; sep = ", " }
                     END { printf "%-31s %s", step, (s == "" ? "none" : s) }' "$work/strace")")
}

same_tree() {
    diff -r --no-dereference -q "$1" "$2" >/dev/null || die "$2 differs from $1 after '$3'"
}

rows=()
fmt='%-31s %-5s %9s  %-18s %8s %6s %8s %11s %8s'
row() { rows+=("$(printf "$fmt" "$@" | sed 's/ *$//')"); }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }

# Gives about 1% of the files under a tree new content and a new
# modification time (another 1% for another salt).
change_some() { python3 "$here/bench/change-some.py" "$1" "$2"; }

# ---- the tree -------------------------------------------------------------------
# About the mean size and 2 KB more a file on the disk for the tree alone
# (18 KB at the default size), and at least a block of 4 KB.
per_file_kb=$(( mean_size / 1024 + 2 ))
[ "$per_file_kb" -ge 4 ] || per_file_kb=4
need=$(( files * per_file_kb / 1024 + 100 ))
[ "$(free_mb)" -ge "$need" ] || die "about $need MB are needed for the tree, $(free_mb) MB are free in $work"
echo "making $files files in $work/src ..."
python3 "$make_tree" "$work/src" --files "$files" --mean-size "$mean_size" >/dev/null
size_mb=$(du -sm "$work/src" | cut -f1)
echo "tree: $files files, ${size_mb} MB; caches: $caches"
# At most three more copies at once: Dorader's target, rsync's and cp's.
need=$(( size_mb * 3 + size_mb / 10 + 100 ))
[ "$(free_mb)" -ge "$need" ] || die "the copies need about $need MB, $(free_mb) MB are free in $work"

profile Copy 0 "$work/src" "$work/dorader"
profile TwoWay 3 "$work/two-a" "$work/two-b"
profile TwoWayRef 3 "$work/two-a" "$work/two-b" "[FileConflict]" "Activated=1"

# (a) initial copy, into empty targets for each measurement
step="(a) initial copy, mode 0"
for cache in $caches; do
    rm -rf "$work/dorader" "$work/rsync"
    if [ "$cache" = warm ]; then warm_up data "$work/src"; fi
    run_dorader "$cache" Copy
    same_tree "$work/src" "$work/dorader" "initial copy"
    timed "$cache" cp -a "$work/src" "$work/cp"; cp_secs=$secs
    rm -rf "$work/cp"
    timed "$cache" sh -c "cp -a '$work/src' '$work/cp' && sync"; cps_secs=$secs
    rm -rf "$work/cp"
    timed "$cache" rsync -a --delete "$work/src/" "$work/rsync/"; r_secs=$secs
    row "$step" "$cache" "$d_secs" "cp -a" "$cp_secs" "$(ratio "$d_secs" "$cp_secs")" "$d_peak" "" ""
    row "" "" "" "cp -a; sync" "$cps_secs" "$(ratio "$d_secs" "$cps_secs")" "" "" ""
    row "" "" "" "rsync -a --delete" "$r_secs" "$(ratio "$d_secs" "$r_secs")" "" "" ""
done

# (b) nothing changed
step="(b) no change, mode 0"
count_stats Copy "$step"
for cache in $caches; do
    if [ "$cache" = warm ]; then warm_up "$work/src" "$work/dorader" "$work/rsync"; fi
    run_dorader "$cache" Copy
    timed "$cache" rsync -a --delete "$work/src/" "$work/rsync/"; r_secs=$secs
    row "$step" "$cache" "$d_secs" "rsync -a --delete" "$r_secs" "$(ratio "$d_secs" "$r_secs")" "$d_peak" "$stat_calls" "$stat_pair"
done

# (c) 1% of the files changed (another 1% for each measurement)
step="(c) 1% changed, mode 0"
for cache in $caches; do
    change_some "$work/src" "$cache" >/dev/null
    if [ "$cache" = warm ]; then warm_up "$work/src" "$work/dorader" "$work/rsync"; fi
    run_dorader "$cache" Copy
    timed "$cache" rsync -a --delete "$work/src/" "$work/rsync/"; r_secs=$secs
    same_tree "$work/src" "$work/dorader" "1% changed"
    row "$step" "$cache" "$d_secs" "rsync -a --delete" "$r_secs" "$(ratio "$d_secs" "$r_secs")" "$d_peak" "" ""
done

# Two-way, nothing changed since the first synchronisation. The one-way
# copies make room: the source becomes one side of Dorader's pair, a copy
# of it one side of unison's. Both of Dorader's profiles use the same pair.
rm -rf "$work/dorader" "$work/rsync"
mv "$work/src" "$work/two-a"
cp -a "$work/two-a" "$work/uni-a"
mkdir -p "$work/two-b" "$work/uni-b" "$work/unison-home"
"$dorader" TwoWay -h >"$work/out" 2>&1 || { tail -20 "$work/out" >&2; die "first two-way run failed"; }
same_tree "$work/two-a" "$work/two-b" "first two-way run"
"$dorader" TwoWayRef -h >"$work/out" 2>&1 || { tail -20 "$work/out" >&2; die "first two-way run with a reference list failed"; }
[ -s "$DORADER_DATA/profile/TwoWayRef.v4r" ] || die "the two-way run kept no reference list"
export UNISON="$work/unison-home/.unison"
unison_cmd=(env HOME="$work/unison-home" UNISON="$UNISON" unison -batch -ui text -times "$work/uni-a" "$work/uni-b")
"${unison_cmd[@]}" >/dev/null 2>&1 || die "first unison synchronisation failed"

two_way() {
    local step="$1" prof="$2"
    count_stats "$prof" "$step"
    for cache in $caches; do
        if [ "$cache" = warm ]; then warm_up "$work/two-a" "$work/two-b" "$work/uni-a" "$work/uni-b"; fi
        run_dorader "$cache" "$prof"
        timed "$cache" "${unison_cmd[@]}"; u_secs=$secs
        row "$step" "$cache" "$d_secs" "unison -batch" "$u_secs" "$(ratio "$d_secs" "$u_secs")" "$d_peak" "$stat_calls" "$stat_pair"
    done
}
two_way "(d) two-way no change, mode 3" TwoWay
two_way "(e) as (d), reference list" TwoWayRef
same_tree "$work/two-a" "$work/two-b" "two-way runs with no change"

# ---- table --------------------------------------------------------------------
echo
case " $caches " in
    *" cold "*) echo "$files files, ${size_mb} MB; cold: page cache dropped before each timed command" ;;
    *) echo "$files files, ${size_mb} MB" ;;
esac
printf "$fmt\n" "step" "cache" "dorader s" "compared with" "s" "ratio" "peak MB" "stat calls" "per pair"
printf '%s\n' "${rows[@]}"
echo
echo "stat calls by name (one untimed run under strace -f):"
printf '  %s\n' "${stat_notes[@]}"
