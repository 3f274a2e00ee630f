#!/usr/bin/env bash
# Times Dorader's command-line copy run against cp, rsync, unison and cmp on
# generated trees of one or more sizes, side by side in the same run, with a
# warm and with a cold page cache, and prints one table: per step and per
# size, cache and load the ratio Dorader / the other program (with both
# median seconds), and the goal of the step. The steps:
#   (a) copy mode 0 into an empty target   vs  cp -a; sync, cp -a,
#                                              rsync -a --delete; sync, rsync -a --delete
#   (b) the same again, nothing changed    vs  rsync -a --delete, rsync -a --delete; sync
#   (c) 1% of the files changed            vs  rsync -a --delete; sync, rsync -a --delete
#   (d) two-way (copy mode 3), no change   vs  unison -batch
#   (e) as (d), with the reference list kept ("[FileConflict] Activated=1")
#   (f) byte compare of one large pair of equal files (copy mode 2, copy
#       rule "compare contents", method bytes)   vs  cmp
#   (g) a one-file run into an empty target      vs  rsync -a --delete
#   (h) as (e), 1% of the files changed on each side (not the same files)
#                                                vs  unison -batch
#   (i) as (g), with another program's data (--dirty-mib) written just
#       before and not yet on the disk           vs  rsync -a --fsync, rsync -a
#   (j) the copy preview in the main window ("-r", until it falls idle),
#       into a full copy and into an empty target  vs  rsync -an --delete
# and further rows: Dorader's peak memory over the copy runs (a) to (c)
# beside rsync's in (a), the peak memory of the one-way runs (a) to (c) and
# of the two-way runs with the reference list (e) and (h) above that of a
# one-file run, time and memory of (g) beside rsync's, the syncfs calls of
# a one-file run (and its flushes of single files), and the metadata calls
# per file pair of the steps with nothing to do, (b), (d) and (e). (f), (g)
# and (i) do not depend on the tree; they are measured once per cache and
# shown in the columns of the first size.
#
# With --busy every step (or those of --busy-steps) is measured twice: on
# the machine as it is, and with a fixed load of the bench's own (busy
# loops on all cores but two, and a writer that keeps writing new files
# into the work folder's file system at a steady rate, never flushing
# them), started after the settling before each timed command and stopped
# after it, the same for Dorader's command and the other program's. Its
# columns are marked "busy".
#
# Every measurement is the median of several runs (three unless told),
# interleaved: one run of Dorader, then one of each program it is compared
# with, and again. Every Dorader step writes a target that is checked
# against the source after each run (outside the timing).
#
# The metadata calls (stat, lstat, fstat, newfstatat, statx and the
# extended-attribute reads getxattr, lgetxattr, fgetxattr, getxattrat and
# the list calls, of the dorader process and all its threads) are counted
# in one extra untimed run of the step, with perf's syscall tracepoints
# where perf may use them, else with a full strace whose lines are counted
# by name (strace's own summary leaves out calls it has no name for, such
# as getxattrat, syscall 464). "Per pair" takes off the calls of the same
# kind of run over a pair of folders holding one equal file (the start-up's
# and the fixed cost of a run with something to look at) and divides the
# rest by the number of further entries (files and folders) of the source
# tree; below the table they are listed by name.
#
# Usage: bench/sync-bench.sh [options]          (from anywhere)
#   --sizes LIST      the tree sizes, separated by commas or blanks: a count
#                     of files, with k for thousands and M for millions
#                     (default "20k,100k"; 1M is measured only when named:
#                     it needs about 25 GB free and two hours or more)
#   --quick           one run per measurement instead of three, and a
#                     256 MiB compare pair instead of 1 GiB
#   --runs N          runs per measurement (the median is shown)
#   --caches LIST     warm, cold or both (default both; cold drops the page
#                     cache before each timed command and needs root;
#                     without root the default measures warm only)
#   --mean-size BYTES mean file size of every tree (default 16384 below
#                     1,000,000 files and 64 from there on, where small
#                     files show the cost of many entries on little disk)
#   --compare-mib N   size of each file of the compare pair (default 1024)
#   --steps LIST      only these steps, letters from a to j (default all);
#                     the trees' targets that a step needs are made by an
#                     untimed run where the step that makes them is left out
#   --busy            measure each step quiet and with the bench's own load
#   --load LIST       quiet, busy or both (default quiet; --busy: both)
#   --busy-steps LIST the steps measured under the load (default all)
#   --dirty-mib N     the unwritten data of step (i) in MiB (default 1024)
#   --steps-1M LIST   the steps measured at sizes of 1,000,000 files and more
#                     (default those of --steps); the others are left out
#                     there and named below the table
#   --table           the rows of the open speed table: the steps a, c, e,
#                     h, i and j quiet and under the bench's load, with a
#                     warm cache, at 20k, 100k and 1M files, where 1M
#                     measures step e only (the two-way run with the
#                     reference list and its memory above a one-file run's);
#                     as "--steps a,c,e,h,i,j --steps-1M e --load quiet,busy
#                     --caches warm --sizes 20k,100k,1M" where these options
#                     are not given, and only the table's rows are printed
#                     (not the further comparisons)
#   --trees DIR       keeps the trees of each size in DIR/SIZE-MEAN (the
#                     generated source and the two-way pairs synchronised
#                     once by Dorader and by unison, with both programs'
#                     records of it) and takes them up again in a later run
#                     with the same size and mean size, so that the trees
#                     (the large ones take long) can be made ahead of the
#                     timed run; a tree or a pair whose making a run left
#                     unfinished is made again. Where a size has no one-way
#                     step (a, b, c, j) the source itself becomes a side of
#                     the pairs and is not kept beside them
#   --make-trees      with --trees: only makes (or takes up) the trees and
#                     pairs the steps of each size need, and measures
#                     nothing ("--table --trees DIR --make-trees" ahead of
#                     "--table --trees DIR")
#   --help            this text
#
# Before each tree, the compare pair and the unwritten data of step (i) are
# made, the free space is checked against what they and the steps' copies
# need; where it is short, the size or the step is skipped with a line
# saying so, and all that was skipped is listed again below the table.
# Examples: bench/sync-bench.sh --sizes 20k --quick
#           bench/sync-bench.sh --table --trees /var/tmp/bench-trees --make-trees
#           bench/sync-bench.sh --table --trees /var/tmp/bench-trees
#           bench/sync-bench.sh --sizes 20k,100k,1M
#           bench/sync-bench.sh --sizes 1M --steps a,b --runs 1
#           bench/sync-bench.sh --sizes 20k,100k --busy --caches warm
# Settings (environment):
#   DORADER_BUILD_DIR  an existing build folder holding bin/dorader; without
#                      it a Release build is made in build/release
#   MAKE_TREE          the tree maker (default ../shared/bench/make-tree.py
#                      beside the repository, or beside the main checkout
#                      of a git worktree)
#   BENCH_FILES        one size, as --sizes (the option wins)
#   BENCH_MEAN_SIZE    as --mean-size
#   BENCH_CACHES       as --caches, in order: "warm cold", "warm" or "cold"
#   BENCH_BUSY_LOOPS   busy loops of the load (default the cores less two)
#   BENCH_BUSY_WRITES  files of 64 KiB the load's writer writes a second
#                      (default 200: 12.5 MiB/s)
#   BENCH_COUNTER      perf or strace: how the metadata calls are counted
#                      (default perf where it works)
#   BENCH_DIR          work folder (default a new temporary folder, removed
#                      at the end; a given one is kept)
#
# Needs rsync (3.2.3 or later, for --fsync), unison, cmp, /usr/bin/time,
# strace and for the metadata calls perf or strace; missing ones are
# installed with scripts/deps.sh.
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
bench_name=sync-bench
. "$here/bench/bench-lib.sh"

usage() { awk 'NR > 1 && !/^#/ { exit } NR > 1 { sub(/^# ?/, ""); print }' "$0"; }

# ---- options ------------------------------------------------------------------
sizes_text="${BENCH_FILES:-20k,100k}"
caches="${BENCH_CACHES:-}"
mean_given="${BENCH_MEAN_SIZE:-}"
runs=""
compare_mib=""
quick=0
steps_text=abcdefghij
loads_text=quiet
busy_steps_text=abcdefghij
dirty_mib=1024
big_steps_text=""
trees_dir=""
only_rows=""
make_only=0
table=0
given=""
value() { [ -n "${2:-}" ] || die "$1 needs a value (see --help)"; }
while [ $# -gt 0 ]; do
    case "$1" in
        --sizes) value "$@"; sizes_text="$2"; given+=" sizes"; shift 2 ;;
        --sizes=*) sizes_text="${1#*=}"; given+=" sizes"; shift ;;
        --quick) quick=1; shift ;;
        --runs) value "$@"; runs="$2"; shift 2 ;;
        --runs=*) runs="${1#*=}"; shift ;;
        --caches) value "$@"; caches="$2"; given+=" caches"; shift 2 ;;
        --caches=*) caches="${1#*=}"; given+=" caches"; shift ;;
        --mean-size) value "$@"; mean_given="$2"; shift 2 ;;
        --mean-size=*) mean_given="${1#*=}"; shift ;;
        --compare-mib) value "$@"; compare_mib="$2"; shift 2 ;;
        --compare-mib=*) compare_mib="${1#*=}"; shift ;;
        --steps) value "$@"; steps_text="$2"; given+=" steps"; shift 2 ;;
        --steps=*) steps_text="${1#*=}"; given+=" steps"; shift ;;
        --busy) loads_text="quiet busy"; given+=" load"; shift ;;
        --load) value "$@"; loads_text="$2"; given+=" load"; shift 2 ;;
        --load=*) loads_text="${1#*=}"; given+=" load"; shift ;;
        --busy-steps) value "$@"; busy_steps_text="$2"; shift 2 ;;
        --busy-steps=*) busy_steps_text="${1#*=}"; shift ;;
        --dirty-mib) value "$@"; dirty_mib="$2"; shift 2 ;;
        --dirty-mib=*) dirty_mib="${1#*=}"; shift ;;
        --steps-1M) value "$@"; big_steps_text="$2"; given+=" steps-1M"; shift 2 ;;
        --steps-1M=*) big_steps_text="${1#*=}"; given+=" steps-1M"; shift ;;
        --table) table=1; shift ;;
        --trees) value "$@"; trees_dir="$2"; shift 2 ;;
        --trees=*) trees_dir="${1#*=}"; shift ;;
        --make-trees) make_only=1; shift ;;
        -h | --help) usage; exit 0 ;;
        *) die "unknown option '$1' (see --help)" ;;
    esac
done
# The table's settings, where no option of the same kind was given.
if [ "$table" = 1 ]; then
    table_default() { case "$given " in *" $1 "*) return 1 ;; esac; return 0; }
    if table_default sizes; then sizes_text="20k,100k,1M"; fi
    if table_default steps; then steps_text=acehij; fi
    if table_default steps-1M; then big_steps_text=e; fi
    if table_default load; then loads_text="quiet busy"; fi
    if table_default caches; then caches=warm; fi
    only_rows="init_cps some_r tworef twosome dirty mem_above pv_full pv_empty"
fi
[ -n "$runs" ] || { [ "$quick" = 1 ] && runs=1 || runs=3; }
[ -n "$compare_mib" ] || { [ "$quick" = 1 ] && compare_mib=256 || compare_mib=1024; }
whole_number --runs "$runs"
whole_number --compare-mib "$compare_mib"
whole_number --dirty-mib "$dirty_mib"
[ -z "$mean_given" ] || whole_number --mean-size "$mean_given"
steps="${steps_text//[, ]/}"
[ -n "$steps" ] || die "--steps needs at least one step"
[ -z "${steps//[a-j]/}" ] || die "--steps takes the letters a to j, not '$steps_text'"
# The steps of the size in hand (from 1M files on, those of --steps-1M).
size_steps="$steps"
step() { case "$size_steps" in *"$1"*) return 0 ;; esac; return 1; }
busy_steps="${busy_steps_text//[, ]/}"
[ -z "${busy_steps//[a-j]/}" ] || die "--busy-steps takes the letters a to j, not '$busy_steps_text'"
big_steps="${big_steps_text//[, ]/}"
[ -z "${big_steps//[a-j]/}" ] || die "--steps-1M takes the letters a to j, not '$big_steps_text'"
# steps_of FILES: the steps measured at a size.
steps_of() {
    if [ -z "$big_steps_text" ] || [ "$1" -lt 1000000 ]; then echo "$steps"
    elif [ -z "$big_steps" ]; then echo ""
    else echo "${steps//[^$big_steps]/}"; fi
}
# What was skipped, listed below the table.
skipped=()
if [ "$make_only" = 1 ]; then
    [ -n "$trees_dir" ] || die "--make-trees needs --trees"
    # Nothing is measured: the steps that need no tree are left out.
    steps="${steps//[fgi]/}"
    size_steps="$steps"
fi
if [ -n "$trees_dir" ]; then
    mkdir -p "$trees_dir" || die "cannot make the trees' folder $trees_dir"
    trees_dir="$(cd "$trees_dir" && pwd)"
fi

# Sizes: counts of files and their labels (20k, 1M, or the count itself).
sizes=()
labels=()
for s in ${sizes_text//,/ }; do
    case "$s" in
        *[kK]) n="${s%?}000" ;;
        *M) n="${s%?}000000" ;;
        *) n="$s" ;;
    esac
    whole_number "the size" "$n"
    if [ $((n % 1000000)) = 0 ]; then l="$((n / 1000000))M"
    elif [ $((n % 1000)) = 0 ]; then l="$((n / 1000))k"
    else l="$n"; fi
    sizes+=("$n")
    labels+=("$l")
done
[ ${#sizes[@]} -gt 0 ] || die "no size given"
mean_of() {
    if [ -n "$mean_given" ]; then echo "$mean_given"
    elif [ "$1" -ge 1000000 ]; then echo 64
    else echo 16384; fi
}

can_drop=0
if [ "$(id -u)" = 0 ] && [ -w /proc/sys/vm/drop_caches ]; then can_drop=1; fi
if [ -z "$caches" ]; then
    caches="warm cold"
    [ "$can_drop" = 1 ] || { caches="warm"; echo "not root: the cold-cache measurement is left out"; }
fi
caches="${caches//,/ }"
for c in $caches; do
    case "$c" in
        warm) ;;
        cold) [ "$can_drop" = 1 ] || die "a cold cache needs root (to write /proc/sys/vm/drop_caches)" ;;
        *) die "--caches takes warm and cold, not '$c'" ;;
    esac
done
loads="${loads_text//,/ }"
for l in $loads; do
    case "$l" in quiet | busy) ;; *) die "--load takes quiet and busy, not '$l'" ;; esac
done
# The conditions a step is measured in: the cache, and "busy" after it under
# the bench's load.
conds=()
for c in $caches; do
    for l in $loads; do
        if [ "$l" = busy ]; then conds+=("$c busy"); else conds+=("$c"); fi
    done
done
[ ${#conds[@]} -gt 0 ] || die "no cache or load given"
first_cache="${conds[0]}"
is_cold() { case "$1" in cold*) return 0 ;; esac; return 1; }
is_busy() { case "$1" in *busy) return 0 ;; esac; return 1; }
# measured STEP CONDITION: whether the step is measured in the condition.
measured() {
    step "$1" || return 1
    is_busy "$2" || return 0
    case "$busy_steps" in *"$1"*) return 0 ;; esac
    return 1
}
find_tree_maker

# ---- tools ------------------------------------------------------------------
# Metadata calls, as syscall names without the architecture's prefixes.
meta_calls="stat lstat fstat newstat newlstat newfstat newfstatat fstatat64 stat64 lstat64 fstat64 statx
            getxattr lgetxattr fgetxattr getxattrat listxattr llistxattr flistxattr listxattrat"
perf_works() {
    command -v perf >/dev/null && perf stat -x, -o /dev/null -e syscalls:sys_enter_statx -- true >/dev/null 2>&1
}
counter="${BENCH_COUNTER:-}"
case "$counter" in
    "") if perf_works; then counter=perf; else counter=strace; fi ;;
    perf) perf_works || die "perf cannot count syscall tracepoints here (perf_event_paranoid, or no perf)" ;;
    strace) ;;
    *) die "BENCH_COUNTER takes perf or strace, not '$counter'" ;;
esac
missing=()
command -v rsync >/dev/null || missing+=(rsync)
command -v unison >/dev/null || missing+=(unison)
command -v cmp >/dev/null || missing+=(diffutils)
command -v strace >/dev/null || missing+=(strace)
[ -x /usr/bin/time ] || missing+=(time)
if [ ${#missing[@]} -gt 0 ]; then
    echo "installing ${missing[*]} ..."
    "$here/scripts/deps.sh" "${missing[@]}" >/dev/null || die "please install: ${missing[*]}"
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

make_work_folder
# The runs as cron or a server starts them: no display and no platform, so
# that the program runs them without a window (the preview of step j sets
# its own platform).
unset QT_QPA_PLATFORM DISPLAY WAYLAND_DISPLAY
free_mb() { df -Pm "${1:-$work}" | awk 'NR == 2 { print $4 }'; }

# ---- the bench's own load -------------------------------------------------------
# Busy loops on all cores but two and a writer of new 64 KiB files at a
# steady rate in the work folder's file system (never flushed; the oldest
# of the last 1,000 is deleted as each new one comes), started by
# busy_start and ended by busy_stop; ended at the exit too.
busy_loops="${BENCH_BUSY_LOOPS:-$(( $(nproc) - 2 ))}"
[ "$busy_loops" -ge 1 ] 2>/dev/null || busy_loops=1
busy_writes="${BENCH_BUSY_WRITES:-200}"
whole_number BENCH_BUSY_WRITES "$busy_writes"
cat > "$work/busy-writer.py" <<'EOF'
import os, sys, time
folder, rate = sys.argv[1], int(sys.argv[2])
block = os.urandom(65536)
start, n = time.monotonic(), 0
while True:
    with open(os.path.join(folder, "w%d" % n), "wb") as f:
        f.write(block)
    if n == 0:
        open(os.path.join(folder, "ready"), "w").close()
    if n >= 1000:
        os.unlink(os.path.join(folder, "w%d" % (n - 1000)))
    n += 1
    pause = start + n / rate - time.monotonic()
    if pause > 0:
        time.sleep(pause)
EOF
busy_pids=()
busy_start() {
    local i
    mkdir -p "$work/busy"
    for ((i = 0; i < busy_loops; ++i)); do
        awk 'BEGIN { for (;;) ; }' &
        busy_pids+=($!)
    done
    python3 "$work/busy-writer.py" "$work/busy" "$busy_writes" &
    busy_pids+=($!)
    while [ ! -e "$work/busy/ready" ]; do
        kill -0 "${busy_pids[-1]}" 2>/dev/null || die "the load's writer ended before its first file"
        sleep 0.01
    done
}
busy_stop() {
    local p
    [ ${#busy_pids[@]} -gt 0 ] || return 0
    for p in "${busy_pids[@]}"; do kill "$p" 2>/dev/null || true; done
    for p in "${busy_pids[@]}"; do wait "$p" 2>/dev/null || true; done
    busy_pids=()
    rm -rf "$work/busy"
}
exit_trap="$(trap -p EXIT)"
if [ -n "$exit_trap" ]; then eval "set -- $exit_trap"; exit_trap="$3"; fi
trap "busy_stop; $exit_trap" EXIT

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
    if is_cold "$1"; then echo 3 > /proc/sys/vm/drop_caches; fi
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

# timed_run CONDITION KEY COMMAND...: one timed run (after the settling,
# under the load where the condition is busy); its seconds and peak
# resident memory (MB) are added to the samples of KEY. With no_settle=1
# the settling is left to the caller.
declare -A samples_s samples_mb
no_settle=0
timed_run() {
    local cache="$1" key="$2" t0 t1 code=0
    shift 2
    [ "$no_settle" = 1 ] || settle "$cache"
    if is_busy "$cache"; then busy_start; fi
    t0=$(date +%s%N)
    /usr/bin/time -f %M -o "$work/mem" "$@" >"$work/out" 2>&1 || code=$?
    t1=$(date +%s%N)
    busy_stop
    if [ "$code" != 0 ]; then
        echo "sync-bench: '$*' ended with exit code $code:" >&2
        tail -20 "$work/out" >&2
        exit 1
    fi
    samples_s[$key]+="$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.4f", (b - a) / 1e9 }') "
    samples_mb[$key]+="$(awk '/^[0-9]+$/ { printf "%.1f", $1 / 1024 }' "$work/mem") "
}
# window_preview CONDITION KEY PROFILE: one timed preview in the main window
# (bench/preview_window.py: from the start until the window falls idle with
# its grids filled); its seconds and peak memory are added to the samples
# of KEY.
window_preview() {
    local cache="$1" key="$2" code=0
    settle "$cache"
    if is_busy "$cache"; then busy_start; fi
    python3 "$here/bench/preview_window.py" --rounds 1 "$dorader" "$3" >"$work/out" 2>&1 || code=$?
    busy_stop
    if [ "$code" != 0 ]; then
        echo "sync-bench: the preview of $3 in the window ended with exit code $code:" >&2
        tail -20 "$work/out" >&2
        exit 1
    fi
    # "PROFILE: logged 1.23 s, idle 1.45 s, peak 67.8 MB"
    samples_s[$key]+="$(sed -n 's/.* idle \([0-9.]*\) s,.*/\1/p' "$work/out" | tail -1) "
    samples_mb[$key]+="$(sed -n 's/.* peak \([0-9.]*\) MB.*/\1/p' "$work/out" | tail -1) "
}
median() { printf '%s\n' $1 | sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print "";
    else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
highest() { printf '%s\n' $1 | sort -g | tail -1; }
secs_of() { awk -v s="$(median "${samples_s[$1]}")" -v d="${2:-2}" 'BEGIN { printf("%." d "f", s) }'; }
mb_of() { highest "${samples_mb[$1]}"; }

# ---- the table ----------------------------------------------------------------
# Rows in order, each "key|step|goal"; cells by "row|column".
row_list=(
    "init_cps|initial copy vs \`cp -a; sync\`|≤ 0.7 (busy: ≤ 1.0)"
    "init_cp|initial copy vs \`cp -a\`|"
    "init_rs|initial copy vs \`rsync -a --delete; sync\`|"
    "init_r|initial copy vs \`rsync -a --delete\`|"
    "none_r|no change vs \`rsync -a --delete\`|≤ 0.5"
    "none_rs|no change vs \`rsync -a --delete; sync\`|"
    "some_rs|1% changed vs \`rsync -a --delete; sync\`|≤ 1.0"
    "some_r|1% changed vs \`rsync -a --delete\`|≤ 0.8"
    "two|two-way no change, no reference list, vs \`unison -batch\`|≤ 0.4"
    "tworef|two-way no change, reference list, vs \`unison -batch\`|≤ 0.4"
    "twosome|two-way, 1% changed on each side, reference list, vs \`unison -batch\`|≤ 0.4"
    "cmp|byte compare of a $( [ "$compare_mib" -ge 1024 ] && [ $((compare_mib % 1024)) = 0 ] && echo "$((compare_mib / 1024)) GiB" || echo "$compare_mib MiB") pair vs \`cmp\`|≤ 0.8"
    "mem|peak memory of a copy run|"
    "mem_above|peak memory above a one-file run's, one way / two-way with reference list|≤ 10 MB / ≤ 20 MB (two-way at 1M: ≤ 30 MB)"
    "one|a one-file \`-h\` run (no display) vs rsync of one file|≤ 1.0 × rsync; ≤ 0.03 s, ≤ 20 MB"
    "dirty|the same with $( [ $((dirty_mib % 1024)) = 0 ] && echo "$((dirty_mib / 1024)) GiB" || echo "$dirty_mib MiB") of another program's data not yet written, vs \`rsync -a --fsync\`|≤ 1.0"
    "syncfs|syncfs calls of a one-file run (and its flushes of single files)|no \`syncfs\`"
    "pv_full|preview in the window vs \`rsync -an --delete\`, full copy|≤ 0.8"
    "pv_empty|preview in the window vs \`rsync -an --delete\`, empty target|≤ 0.8"
    "meta_none|metadata calls per pair, no change|about 2 (one per entry and side)"
    "meta_two|metadata calls per pair, two-way no change|about 2"
    "meta_tworef|metadata calls per pair, two-way, reference list|about 2"
)
columns=()
declare -A cells
cell() { cells["$1|$2"]="$3"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }
# ratio_cell ROW COLUMN DORADER_KEY OTHER_KEY
ratio_cell() {
    local d o
    d=$(secs_of "$3")
    o=$(secs_of "$4")
    cell "$1" "$2" "$(ratio "$(median "${samples_s[$3]}")" "$(median "${samples_s[$4]}")") ($d s vs $o s)"
}
# above SAMPLES: the highest of the peak memories (MB) less a one-file run's.
above() { [ -n "${1// /}" ] && awk -v a="$(highest "$1")" -v b="$one_floor_mb" 'BEGIN { printf "%.1f MB", a - b }' || echo -; }
notes=()
warnings=()

# ---- metadata calls ---------------------------------------------------------------
perf_events=()
if [ "$counter" = perf ]; then
    known=$(perf list 'syscalls:sys_enter_*' 2>/dev/null | awk '{ print $1 }')
    for n in $meta_calls; do
        grep -qx "syscalls:sys_enter_$n" <<<"$known" && perf_events+=(-e "syscalls:sys_enter_$n")
    done
    [ ${#perf_events[@]} -gt 0 ] || die "perf knows none of the metadata calls' tracepoints"
fi
# Counts every call's line of a strace -f log by name; a call strace has no
# name for is written syscall_0x1d0 (or syscall_464): getxattrat.
cat > "$work/count.awk" <<'EOF'
{ s = ($1 ~ /^[0-9]+$/) ? $2 : $1; p = index(s, "("); if (p < 2) next
  n = substr(s, 1, p - 1); if (n == "syscall_0x1d0" || n == "syscall_464") n = "getxattrat"; c[n]++ }
END { for (n in c) print c[n], n }
EOF
# count_calls PROFILE OUT: one untimed run; the metadata calls by name,
# lines "count name", into OUT.
count_calls() {
    local prof="$1" out="$2"
    sync
    if [ "$counter" = perf ]; then
        perf stat -x, -o "$work/count" "${perf_events[@]}" -- "$dorader" "$prof" -h >"$work/out" 2>&1 \
            || { tail -20 "$work/out" >&2; die "the run of $prof under perf failed"; }
        # CSV lines "count,unit,syscalls:sys_enter_NAME,..."
        awk -F, '$3 ~ /^syscalls:sys_enter_/ { sub(/^syscalls:sys_enter_/, "", $3); print ($1 ~ /^[0-9]+$/ ? $1 : 0), $3 }' \
            "$work/count" > "$out"
    else
        strace -f -qq -e trace=all -e signal=none -o "|awk -f '$work/count.awk' > '$work/count'" \
            "$dorader" "$prof" -h >"$work/out" 2>&1 \
            || { tail -20 "$work/out" >&2; die "the run of $prof under strace failed"; }
        awk -v keep="$meta_calls" 'BEGIN { split(keep, k, /[ \n]+/); for (i in k) want[k[i]] = 1 }
                                   want[$2] { print }' "$work/count" > "$out"
    fi
}
# count_meta PROFILE ENTRIES ROW COLUMN NOTE: the calls of a run of PROFILE
# less those of the same kind of run over one file, per further entry pair,
# into the cell; by name into the notes.
count_meta() {
    local prof="$1" n=$(($2 - 1)) total
    count_calls "$prof" "$work/calls"
    awk 'NR == FNR { base[$2] = $1; next } { print $1 - base[$2], $2 }' "$work/base.$prof" "$work/calls" > "$work/calls.net"
    total=$(awk '{ s += $1 } END { print s + 0 }' "$work/calls.net")
    cell "$3" "$4" "$(awk -v a="$total" -v b="$n" 'BEGIN { printf "%.2f", a / b }')"
    notes+=("$(sort -k1,1nr "$work/calls.net" | awk -v note="$5" -v n="$n" -v t="$total" '$1 != 0 {
                 s = s sep $2 " " sprintf("%.2f", $1 / n); sep = ", " }
                 END { printf "%-34s %d calls: %s", note, t, (s == "" ? "none" : s) }')")
}
# The fixed cost: each profile kind over a pair of folders holding one
# equal file, counted in a second run (the first makes the reference list).
mkdir -p "$work/base/a" "$work/base/b"
head -c 100 /dev/urandom > "$work/base/a/one file"
cp -a "$work/base/a/one file" "$work/base/b/"
profile Copy 0 "$work/base/a" "$work/base/b"
profile TwoWay 3 "$work/base/a" "$work/base/b"
profile TwoWayRef 3 "$work/base/a" "$work/base/b" "[FileConflict]" "Activated=1"
for prof in Copy TwoWay TwoWayRef; do
    "$dorader" "$prof" -h >"$work/out" 2>&1 || { tail -20 "$work/out" >&2; die "the run of $prof over one file failed"; }
    count_calls "$prof" "$work/base.$prof"
    notes+=("$(awk -v note="one-file run, $prof" '{ s += $1 } END { printf "%-34s %d calls (taken off the counts below)", note, s }' "$work/base.$prof")")
done
rm -rf "$work/base" "$DORADER_DATA/profile/TwoWayRef.v4r"

same_tree() {
    diff -r --no-dereference -q "$1" "$2" >/dev/null || die "$2 differs from $1 after '$3'"
}

# change_some ROOT SALT [RESIDUE]: gives about 1% of the files under a tree
# new content and a new modification time (another 1% for another salt or
# residue; the same files in a copy of the tree).
change_some() { python3 "$here/bench/change-some.py" "$@"; }

# column_of LABEL CACHE MEAN_SIZE: a column's heading.
column_of() {
    local col="$1 $2"
    [ "$3" = 16384 ] || col="$col ($3-byte files)"
    echo "$col"
}
for i in "${!sizes[@]}"; do
    for c in "${conds[@]}"; do columns+=("$(column_of "${labels[$i]}" "$c" "$(mean_of "${sizes[$i]}")")"); done
done
# The column of the first size for a cache.
first_column() { column_of "${labels[0]}" "$1" "$(mean_of "${sizes[0]}")"; }

# ---- (f) byte compare, (g) and (i) one-file runs ------------------------------------
# All are independent of the tree size.
mkdir -p "$work/one/src"
head -c 16384 /dev/urandom > "$work/one/src/one file.txt"
profile One 0 "$work/one/src" "$work/one/dorader"
# The peak memory of a one-file run, the floor the tree runs' is measured
# from: the median of three untimed runs.
one_peaks=""
for ((r = 0; r < 3; ++r)); do
    rm -rf "$work/one/dorader"
    /usr/bin/time -f %M -o "$work/mem" "$dorader" One -h >"$work/out" 2>&1 \
        || { tail -20 "$work/out" >&2; die "the one-file run failed"; }
    one_peaks+="$(awk '/^[0-9]+$/ { printf "%.1f", $1 / 1024 }' "$work/mem") "
done
one_floor_mb=$(median "$one_peaks")
# The flushes of a one-file run, counted in one untimed run under strace.
if step g || step i; then
    rm -rf "$work/one/dorader"
    strace -f -c -o "$work/syncfs" -e trace=syncfs,sync,fsync,fdatasync,sync_file_range "$dorader" One -h >"$work/out" 2>&1 \
        || { tail -20 "$work/out" >&2; die "the one-file run under strace failed"; }
    # strace -c: "% time seconds usecs/call calls errors syscall" rows.
    cell syncfs "$(first_column "${conds[0]}")" "$(awk '$NF ~ /^(syncfs|sync|fsync|fdatasync|sync_file_range)$/ { c[$NF] = $4 }
        END { printf "syncfs %d (sync %d, fsync %d, fdatasync %d, sync_file_range %d)",
                     c["syncfs"], c["sync"], c["fsync"], c["fdatasync"], c["sync_file_range"] }' "$work/syncfs")"
fi
# The page cache not yet on the disk (MB): waiting, or being written.
unwritten_mb() { awk '/^(Dirty|Writeback):/ { kb += $2 } END { print int(kb / 1024) }' /proc/meminfo; }
# dirty_settle CONDITION KEY: settles, then writes the other program's data
# without flushing it, and adds to the samples of KEY how much of the page
# cache is not yet on the disk as the timed command starts.
declare -A unwritten
dirty_settle() {
    rm -f "$work/dirty/other.bin"
    settle "$1"
    mkdir -p "$work/dirty"
    dd if=/dev/zero of="$work/dirty/other.bin" bs=1M count="$dirty_mib" status=none
    unwritten[$2]+="$(unwritten_mb) "
}
# unwritten_range KEY: "least–most MB" of the samples of KEY.
unwritten_range() { printf '%s\n' ${unwritten[$1]} | sort -n | awk 'NR == 1 { l = $1 } { m = $1 } END { printf "%d–%d MB", l, m }'; }
# skip_step STEP WHY: leaves a step out, with a line saying why.
skip_step() {
    echo "skipped: step ($1): $2"
    skipped+=("step ($1): $2")
    steps="${steps//$1/}"
    size_steps="$steps"
}
if step f && [ "$(free_mb)" -lt $((compare_mib * 2 + 100)) ]; then
    skip_step f "the compare pair needs $((compare_mib * 2 + 100)) MB, $(free_mb) MB are free in $work"
fi
if step f; then
echo "making a compare pair of 2 x $compare_mib MiB ..."
mkdir -p "$work/cmp/a" "$work/cmp/b"
head -c $((compare_mib * 1048576)) /dev/urandom > "$work/cmp/a/pair.bin"
cp --reflink=never -p "$work/cmp/a/pair.bin" "$work/cmp/b/pair.bin"
profile Compare 2 "$work/cmp/a" "$work/cmp/b" "[Options]" "CopyFileRule=5" "FileContentCompareMethod=1"
fi
if step i && [ "$(free_mb)" -lt $((dirty_mib + 100)) ]; then
    skip_step i "the unwritten data needs $((dirty_mib + 100)) MB, $(free_mb) MB are free in $work"
fi
if step f || step g || step i; then
for cache in "${conds[@]}"; do
    measured f "$cache" || measured g "$cache" || measured i "$cache" || continue
    echo "byte compare and one-file runs, $cache ..."
    col=$(first_column "$cache")
    for ((r = 0; r < runs; ++r)); do
        if measured f "$cache"; then
            is_cold "$cache" || warm_up data "$work/cmp"
            timed_run "$cache" "cmp_d|$cache" "$dorader" Compare -h
            timed_run "$cache" "cmp_c|$cache" cmp "$work/cmp/a/pair.bin" "$work/cmp/b/pair.bin"
        fi
        if measured g "$cache"; then
            rm -rf "$work/one/dorader" "$work/one/rsync"
            timed_run "$cache" "one_d|$cache" "$dorader" One -h
            same_tree "$work/one/src" "$work/one/dorader" "one-file run"
            timed_run "$cache" "one_r|$cache" rsync -a --delete "$work/one/src/" "$work/one/rsync/"
        fi
        if measured i "$cache"; then
            rm -rf "$work/one/dorader" "$work/one/rsync" "$work/one/rsync-fsync"
            no_settle=1
            dirty_settle "$cache" "dirty_d|$cache"
            timed_run "$cache" "dirty_d|$cache" "$dorader" One -h
            same_tree "$work/one/src" "$work/one/dorader" "one-file run beside unwritten data"
            dirty_settle "$cache" "dirty_rf|$cache"
            timed_run "$cache" "dirty_rf|$cache" rsync -a --fsync "$work/one/src/" "$work/one/rsync-fsync/"
            dirty_settle "$cache" "dirty_r|$cache"
            timed_run "$cache" "dirty_r|$cache" rsync -a "$work/one/src/" "$work/one/rsync/"
            no_settle=0
            rm -f "$work/dirty/other.bin"
        fi
    done
    if measured f "$cache"; then ratio_cell cmp "$col" "cmp_d|$cache" "cmp_c|$cache"; fi
    if measured g "$cache"; then
        cell one "$col" "$(ratio "$(median "${samples_s[one_d|$cache]}")" "$(median "${samples_s[one_r|$cache]}")") ($(secs_of "one_d|$cache" 3) s, $(mb_of "one_d|$cache") MB vs rsync $(secs_of "one_r|$cache" 3) s, $(mb_of "one_r|$cache") MB)"
    fi
    if measured i "$cache"; then
        ratio_cell dirty "$col" "dirty_d|$cache" "dirty_rf|$cache"
        cell dirty "$col" "${cells[dirty|$col]}; plain rsync $(secs_of "dirty_r|$cache" 3) s; not yet written at the start: $(unwritten_range "dirty_d|$cache") (Dorader), $(unwritten_range "dirty_rf|$cache") (rsync --fsync)"
        # Another program's sync, or a machine whose writeback starts below
        # the data written (vm.dirty_background_*), leaves less waiting.
        least=$(printf '%s\n' ${unwritten[dirty_d|$cache]} ${unwritten[dirty_rf|$cache]} | sort -n | head -1)
        if [ "$least" -lt $((dirty_mib / 2)) ]; then
            background=$(awk -v page="$(getconf PAGESIZE)" '/^nr_dirty_background_threshold / { print int($2 * page / 1048576) }' /proc/vmstat)
            warnings+=("step (i), $cache: only $least MB were not yet written at the start of a timed command, of $dirty_mib MiB written just before (the kernel writes in the background from ${background:-?} MB on; a sync of another program writes it all)")
        fi
    fi
done
fi
if step f; then
    cmp -s "$work/cmp/a/pair.bin" "$work/cmp/b/pair.bin" || die "the compare pair differs after the runs"
fi
rm -rf "$work/cmp" "$work/one" "$work/dirty"

# ---- the trees ------------------------------------------------------------------
tree_notes=()
# keep_two_way: in a kept tree, the two-way pairs are in step with both
# programs' records of them (the reference list saved beside them).
keep_two_way() {
    [ -n "$trees_dir" ] || return 0
    cp "$DORADER_DATA/profile/TwoWayRef.v4r" "$t/TwoWayRef.v4r.new"
    mv "$t/TwoWayRef.v4r.new" "$t/TwoWayRef.v4r"
    sync
    touch "$t/two.ready"
}
# make_pairs: the two-way pairs of the tree, synchronised once by each
# program (untimed). The source becomes one side of Dorader's pair, a copy of
# it one side of unison's; a kept source that the one-way steps use again is
# copied instead.
make_pairs() {
    echo "$label: making the two-way pairs (untimed) ..."
    rm -rf "$t/two.ready" "$t/TwoWayRef.v4r" "$t/two-a" "$t/two-b" "$t/uni-a" "$t/uni-b" "$t/unison-home"
    if [ -n "$trees_dir" ] && [ "$one_way_steps" = 1 ]; then
        cp -a "$t/src" "$t/two-a"
    else
        rm -f "$t/src.ready"
        mv "$t/src" "$t/two-a"
    fi
    cp -a "$t/two-a" "$t/uni-a"
    mkdir -p "$t/two-b" "$t/uni-b" "$t/unison-home"
    "$dorader" TwoWay -h >"$work/out" 2>&1 || { tail -20 "$work/out" >&2; die "first two-way run failed"; }
    same_tree "$t/two-a" "$t/two-b" "first two-way run"
    "$dorader" TwoWayRef -h >"$work/out" 2>&1 || { tail -20 "$work/out" >&2; die "first two-way run with a reference list failed"; }
    [ -s "$DORADER_DATA/profile/TwoWayRef.v4r" ] || die "the two-way run kept no reference list"
    "${unison_cmd[@]}" >/dev/null 2>&1 || die "first unison synchronisation failed"
    keep_two_way
}
for i in "${!sizes[@]}"; do
    files="${sizes[$i]}"
    label="${labels[$i]}"
    mean_size=$(mean_of "$files")
    size_steps=$(steps_of "$files")
    left_out=""
    for x in a b c d e h j; do
        case "$steps" in *"$x"*) step "$x" || left_out="$left_out${left_out:+, }($x)" ;; esac
    done
    if [ -n "$left_out" ]; then
        echo "$label: skipped: step(s) $left_out (not measured from 1M files on, --steps-1M)"
        skipped+=("$label: step(s) $left_out (not measured from 1M files on, --steps-1M)")
    fi
    one_way_steps=0
    for x in a b c j; do step "$x" && one_way_steps=1; done
    two_way_steps=0
    for x in d e h; do step "$x" && two_way_steps=1; done
    [ "$one_way_steps" = 1 ] || [ "$two_way_steps" = 1 ] || continue
    # A kept tree lies in the trees' folder; where the size has one-way
    # steps its source stays beside the two-way pairs made from a copy of
    # it. Elsewhere the tree is made afresh and its source becomes one side
    # of the pairs.
    if [ -n "$trees_dir" ]; then
        t="$trees_dir/$label-$mean_size"
    else
        t="$work/t"
        rm -rf "$t"
    fi
    rm -f "$DORADER_DATA/profile/TwoWayRef.v4r"
    # What a run stopped in the middle left beside a kept tree.
    rm -rf "$t/dorader" "$t/rsync" "$t/rsync-sync" "$t/cp" "$t/empty" "$t/TwoWayRef.v4r.new"
    src_ready=0
    [ -f "$t/src.ready" ] && [ -d "$t/src" ] && [ -f "$t/tree.info" ] && src_ready=1
    two_ready=0
    [ "$two_way_steps" = 1 ] && [ -f "$t/two.ready" ] && [ -s "$t/TwoWayRef.v4r" ] && [ -f "$t/tree.info" ] \
        && two_ready=1
    # The source is needed for the one-way steps and to make the pairs.
    need_src=$one_way_steps
    [ "$two_way_steps" = 0 ] || [ "$two_ready" = 1 ] || need_src=1
    profile Copy 0 "$t/src" "$t/dorader"
    profile TwoWay 3 "$t/two-a" "$t/two-b"
    profile TwoWayRef 3 "$t/two-a" "$t/two-b" "[FileConflict]" "Activated=1"
    unison_cmd=(env HOME="$t/unison-home" UNISON="$t/unison-home/.unison" unison -batch -ui text -times "$t/uni-a" "$t/uni-b")
    # About the mean size and 2 KB more a file on the disk for the tree alone
    # (18 KB at the default size), and at least a block of 4 KB.
    per_file_kb=$(( mean_size / 1024 + 2 ))
    [ "$per_file_kb" -ge 4 ] || per_file_kb=4
    if [ "$src_ready" = 1 ] || [ "$two_ready" = 1 ]; then
        read -r entries size_mb <"$t/tree.info"
    else
        size_mb=$(( files * per_file_kb / 1024 ))
    fi
    new_mb=0
    [ "$need_src" = 0 ] || [ "$src_ready" = 1 ] || new_mb=$size_mb
    # The copies at once: the four targets of step (a) (Dorader's, cp's and
    # the two of rsync), or the three further copies of the two-way pairs
    # (four beside a source kept for the one-way steps), whichever is more;
    # the one-way targets are gone before the pairs are made.
    copies=0
    [ "$one_way_steps" = 0 ] || copies=4
    if [ "$two_way_steps" = 1 ] && [ "$two_ready" = 0 ]; then
        two_copies=3
        [ -z "$trees_dir" ] || [ "$one_way_steps" = 0 ] || two_copies=4
        [ "$two_copies" -le "$copies" ] || copies=$two_copies
    fi
    need=$(( new_mb + size_mb * copies + size_mb / 10 + 100 ))
    free=$(free_mb "$(dirname "$t")")
    if [ "$free" -lt "$need" ]; then
        echo "$label: skipped: the tree and its copies need about $need MB, $free MB are free in $(dirname "$t")"
        skipped+=("$label: all steps (about $need MB needed, $free MB free in $(dirname "$t"))")
        continue
    fi
    mkdir -p "$t"
    if [ "$need_src" = 1 ] && [ "$src_ready" = 0 ]; then
        rm -rf "$t/src" "$t/src.ready"
        echo "$label: making $files files of $mean_size bytes on average ..."
        python3 "$make_tree" "$t/src" --files "$files" --mean-size "$mean_size" >/dev/null
        size_mb=$(du -sm "$t/src" | cut -f1)
        entries=$(find "$t/src" -mindepth 1 | wc -l)
        if [ -n "$trees_dir" ]; then
            echo "$entries $size_mb" >"$t/tree.info"
            sync
            touch "$t/src.ready"
        fi
    else
        echo "$label: taking up the kept tree in $t"
    fi
    tree_notes+=("$label: $files files, $entries entries, $size_mb MB")
    if [ "$make_only" = 1 ]; then
        [ "$two_way_steps" = 0 ] || [ "$two_ready" = 1 ] || make_pairs
        continue
    fi

    # (a) initial copy, into empty targets for each run
    if step a; then
    for cache in "${conds[@]}"; do
        measured a "$cache" || continue
        echo "$label: (a) initial copy, $cache ..."
        for ((r = 0; r < runs; ++r)); do
            rm -rf "$t/dorader" "$t/rsync" "$t/rsync-sync"
            is_cold "$cache" || warm_up data "$t/src"
            timed_run "$cache" "init_d|$cache" "$dorader" Copy -h
            same_tree "$t/src" "$t/dorader" "initial copy"
            timed_run "$cache" "init_cp|$cache" cp -a "$t/src" "$t/cp"
            rm -rf "$t/cp"
            timed_run "$cache" "init_cps|$cache" sh -c 'cp -a "$1" "$2" && sync' - "$t/src" "$t/cp"
            rm -rf "$t/cp"
            timed_run "$cache" "init_r|$cache" rsync -a --delete "$t/src/" "$t/rsync/"
            timed_run "$cache" "init_rs|$cache" sh -c 'rsync -a --delete "$1" "$2" && sync' - "$t/src/" "$t/rsync-sync/"
        done
    done
    elif step b || step c || step j; then
        echo "$label: making the targets (untimed) ..."
        "$dorader" Copy -h >"$work/out" 2>&1 || { tail -20 "$work/out" >&2; die "the untimed initial copy failed"; }
        same_tree "$t/src" "$t/dorader" "initial copy"
        rsync -a --delete "$t/src/" "$t/rsync/"
        rsync -a --delete "$t/src/" "$t/rsync-sync/"
    fi

    # (b) nothing changed
    meta_column=$(column_of "$label" "$first_cache" "$mean_size")
    if step b; then
    count_meta Copy "$entries" meta_none "$meta_column" "$label no change"
    for cache in "${conds[@]}"; do
        measured b "$cache" || continue
        echo "$label: (b) no change, $cache ..."
        for ((r = 0; r < runs; ++r)); do
            is_cold "$cache" || warm_up "$t/src" "$t/dorader" "$t/rsync" "$t/rsync-sync"
            timed_run "$cache" "none_d|$cache" "$dorader" Copy -h
            timed_run "$cache" "none_r|$cache" rsync -a --delete "$t/src/" "$t/rsync/"
            timed_run "$cache" "none_rs|$cache" sh -c 'rsync -a --delete "$1" "$2" && sync' - "$t/src/" "$t/rsync-sync/"
        done
    done
    same_tree "$t/src" "$t/dorader" "no change"
    fi

    # (c) 1% of the files changed, another 1% before each run
    if step c; then
    for cache in "${conds[@]}"; do
        measured c "$cache" || continue
        echo "$label: (c) 1% changed, $cache ..."
        for ((r = 0; r < runs; ++r)); do
            change_some "$t/src" "$label-$cache-$r" >/dev/null
            is_cold "$cache" || warm_up "$t/src" "$t/dorader" "$t/rsync" "$t/rsync-sync"
            timed_run "$cache" "some_d|$cache" "$dorader" Copy -h
            same_tree "$t/src" "$t/dorader" "1% changed"
            timed_run "$cache" "some_rs|$cache" sh -c 'rsync -a --delete "$1" "$2" && sync' - "$t/src/" "$t/rsync-sync/"
            timed_run "$cache" "some_r|$cache" rsync -a --delete "$t/src/" "$t/rsync/"
        done
    done
    fi

    # (j) the preview in the window, into the full copy Dorader's runs left
    # and into an empty target; rsync -an looks at its own full copy and at
    # the same empty folder.
    if step j; then
    mkdir -p "$t/empty"
    profile PreviewEmpty 0 "$t/src" "$t/empty"
    for cache in "${conds[@]}"; do
        measured j "$cache" || continue
        echo "$label: (j) preview in the window, $cache ..."
        for ((r = 0; r < runs; ++r)); do
            is_cold "$cache" || warm_up "$t/src" "$t/dorader" "$t/rsync"
            window_preview "$cache" "pv_full_d|$cache" Copy
            timed_run "$cache" "pv_full_r|$cache" rsync -an --delete "$t/src/" "$t/rsync/"
            window_preview "$cache" "pv_empty_d|$cache" PreviewEmpty
            timed_run "$cache" "pv_empty_r|$cache" rsync -an --delete "$t/src/" "$t/empty/"
        done
    done
    same_tree "$t/src" "$t/dorader" "the preview of a full copy"
    [ -z "$(ls -A "$t/empty")" ] || die "the preview wrote into the empty target"
    rm -rf "$t/empty"
    fi

    # Two-way, nothing changed since the first synchronisation. The one-way
    # copies make room: the source becomes one side of Dorader's pair, a copy
    # of it one side of unison's. Both of Dorader's profiles use the same pair.
    rm -rf "$t/dorader" "$t/rsync" "$t/rsync-sync"
    if step d || step e || step h; then
    if [ "$two_ready" = 1 ]; then
        echo "$label: taking up the kept two-way pairs"
        cp "$t/TwoWayRef.v4r" "$DORADER_DATA/profile/TwoWayRef.v4r"
    else
        make_pairs
    fi
    two_profiles=()
    if step d; then
        count_meta TwoWay "$entries" meta_two "$meta_column" "$label two-way no change"
        two_profiles+=(TwoWay)
    fi
    if step e; then
        count_meta TwoWayRef "$entries" meta_tworef "$meta_column" "$label two-way, reference list"
        two_profiles+=(TwoWayRef)
    fi
    for prof in "${two_profiles[@]}"; do
        for cache in "${conds[@]}"; do
            if [ "$prof" = TwoWay ]; then measured d "$cache" || continue; else measured e "$cache" || continue; fi
            echo "$label: (d/e) $prof, $cache ..."
            for ((r = 0; r < runs; ++r)); do
                is_cold "$cache" || warm_up "$t/two-a" "$t/two-b" "$t/uni-a" "$t/uni-b"
                timed_run "$cache" "$prof|$cache" "$dorader" "$prof" -h
                timed_run "$cache" "uni_$prof|$cache" "${unison_cmd[@]}"
            done
        done
    done
    same_tree "$t/two-a" "$t/two-b" "two-way runs with no change"
    keep_two_way

    # (h) 1% of the files changed on one side and another 1% on the other
    # before each run, the same files in both pairs.
    if step h; then
    # Until the changes are synchronised the kept pairs are no longer ready.
    rm -f "$t/two.ready"
    for cache in "${conds[@]}"; do
        measured h "$cache" || continue
        echo "$label: (h) two-way, 1% changed on each side, reference list, $cache ..."
        for ((r = 0; r < runs; ++r)); do
            salt="$label-$cache-$r"
            change_some "$t/two-a" "$salt" 0 >/dev/null
            change_some "$t/two-b" "$salt" 1 >/dev/null
            change_some "$t/uni-a" "$salt" 0 >/dev/null
            change_some "$t/uni-b" "$salt" 1 >/dev/null
            is_cold "$cache" || warm_up "$t/two-a" "$t/two-b" "$t/uni-a" "$t/uni-b"
            timed_run "$cache" "twosome_d|$cache" "$dorader" TwoWayRef -h
            same_tree "$t/two-a" "$t/two-b" "two-way run, 1% changed on each side"
            timed_run "$cache" "twosome_u|$cache" "${unison_cmd[@]}"
            same_tree "$t/uni-a" "$t/uni-b" "unison, 1% changed on each side"
        done
    done
    keep_two_way
    fi
    fi

    # The cells of this size.
    for cache in "${conds[@]}"; do
        col=$(column_of "$label" "$cache" "$mean_size")
        if measured a "$cache"; then
            ratio_cell init_cps "$col" "init_d|$cache" "init_cps|$cache"
            ratio_cell init_cp "$col" "init_d|$cache" "init_cp|$cache"
            ratio_cell init_rs "$col" "init_d|$cache" "init_rs|$cache"
            ratio_cell init_r "$col" "init_d|$cache" "init_r|$cache"
        fi
        if measured b "$cache"; then
            ratio_cell none_r "$col" "none_d|$cache" "none_r|$cache"
            ratio_cell none_rs "$col" "none_d|$cache" "none_rs|$cache"
        fi
        if measured c "$cache"; then
            ratio_cell some_rs "$col" "some_d|$cache" "some_rs|$cache"
            ratio_cell some_r "$col" "some_d|$cache" "some_r|$cache"
        fi
        if measured d "$cache"; then ratio_cell two "$col" "TwoWay|$cache" "uni_TwoWay|$cache"; fi
        if measured e "$cache"; then ratio_cell tworef "$col" "TwoWayRef|$cache" "uni_TwoWayRef|$cache"; fi
        if measured h "$cache"; then ratio_cell twosome "$col" "twosome_d|$cache" "twosome_u|$cache"; fi
        if measured j "$cache"; then
            ratio_cell pv_full "$col" "pv_full_d|$cache" "pv_full_r|$cache"
            ratio_cell pv_empty "$col" "pv_empty_d|$cache" "pv_empty_r|$cache"
            cell pv_full "$col" "${cells[pv_full|$col]}, $(mb_of "pv_full_d|$cache") MB"
            cell pv_empty "$col" "${cells[pv_empty|$col]}, $(mb_of "pv_empty_d|$cache") MB"
        fi
        if measured a "$cache" || measured b "$cache" || measured c "$cache"; then
            mem="$(highest "${samples_mb[init_d|$cache]:-} ${samples_mb[none_d|$cache]:-} ${samples_mb[some_d|$cache]:-}") MB"
            if measured a "$cache"; then mem="$mem (rsync $(mb_of "init_r|$cache") MB)"; fi
            cell mem "$col" "$mem"
        fi
        # Above the floor of a one-file run: the one-way runs, and the
        # two-way runs with the reference list.
        one_way="${samples_mb[init_d|$cache]:-} ${samples_mb[none_d|$cache]:-} ${samples_mb[some_d|$cache]:-}"
        two_way="${samples_mb[TwoWayRef|$cache]:-} ${samples_mb[twosome_d|$cache]:-}"
        if [ -n "${one_way// /}" ] || [ -n "${two_way// /}" ]; then
            cell mem_above "$col" "$(above "$one_way") / $(above "$two_way") (floor $one_floor_mb MB)"
        fi
    done
    # The next size's samples start afresh.
    for k in "${!samples_s[@]}"; do
        case "$k" in init_* | none_* | some_* | TwoWay* | uni_* | twosome_* | pv_*) unset "samples_s[$k]" "samples_mb[$k]" ;; esac
    done
    [ -n "$trees_dir" ] || rm -rf "$t"
done

# ---- output ---------------------------------------------------------------------
if [ "$make_only" = 1 ]; then
    echo
    echo "Trees kept in $trees_dir: $(IFS=';'; echo "${tree_notes[*]:-none}" | sed 's/;/; /g')."
    if [ ${#skipped[@]} -gt 0 ]; then
        echo "Skipped:"
        printf '  %s\n' "${skipped[@]}"
    fi
    exit 0
fi
echo
echo "Dorader against other programs: ratio of the median seconds of $runs interleaved run(s) each (Dorader's s vs the other's s)."
case " $caches " in *" cold "*) echo "Cold: page cache dropped before each timed command." ;; esac
case " $loads " in *" busy "*) echo "Busy: during each timed command the bench's own load ran: $busy_loops busy loops and a writer of $busy_writes new 64 KiB files a second." ;; esac
if [ ${#tree_notes[@]} -gt 0 ]; then
    echo "Trees: $(IFS=';'; echo "${tree_notes[*]}" | sed 's/;/; /g')."
else
    echo "Trees: none."
fi
echo
line="| step |"
rule="|---|"
for col in "${columns[@]}"; do line="$line $col |"; rule="$rule---|"; done
echo "$line goal |"
echo "$rule---|"
for r in "${row_list[@]}"; do
    IFS='|' read -r key step goal <<<"$r"
    if [ -n "$only_rows" ]; then
        case " $only_rows " in *" $key "*) ;; *) continue ;; esac
    fi
    line="| $step |"
    any=0
    for col in "${columns[@]}"; do
        line="$line ${cells[$key|$col]:-} |"
        [ -z "${cells[$key|$col]:-}" ] || any=1
    done
    # A step that was left out has no row.
    [ "$any" = 0 ] || echo "$line $goal |"
done
echo
echo "Metadata calls per entry pair by name (one untimed run each, counted with $counter):"
printf '  %s\n' "${notes[@]}"
if [ ${#skipped[@]} -gt 0 ]; then
    echo
    echo "Skipped:"
    printf '  %s\n' "${skipped[@]}"
fi
if [ ${#warnings[@]} -gt 0 ]; then
    echo
    printf 'Warning: %s\n' "${warnings[@]}"
fi
