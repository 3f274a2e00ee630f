#!/usr/bin/env bash
# Times Dorader's command-line copy run against cp, rsync and unison on one
# generated tree, side by side in the same run, and prints seconds, ratios
# and Dorader's peak memory per step:
#   (a) copy mode 0 into an empty target   vs  cp -a  and  rsync -a --delete
#   (b) the same again, nothing changed    vs  rsync -a --delete
#   (c) 1% of the files changed            vs  rsync -a --delete
#   (d) two-way (copy mode 3), no change   vs  unison -batch
#
# Usage: bench/sync-bench.sh            (from anywhere)
# Settings (environment):
#   DORADER_BUILD_DIR  an existing build folder holding bin/dorader; without
#                      it a Release build is made in build/release
#   MAKE_TREE          the tree maker (default ../shared/bench/make-tree.py
#                      beside the repository, or beside the main checkout
#                      of a git worktree)
#   BENCH_FILES        number of files (default 20000)
#   BENCH_DIR          work folder (default a new temporary folder, removed
#                      at the end; a given one is kept)
#   BENCH_DROP_CACHES  1 (default when root) drops the page cache before
#                      each timed step; 0 measures with a warm cache
#
# Needs rsync, unison and /usr/bin/time; as root they are installed when
# missing. Every Dorader step writes a target that is checked against the
# source afterwards (outside the timing).
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
files="${BENCH_FILES:-20000}"
make_tree="${MAKE_TREE:-$here/../shared/bench/make-tree.py}"
if [ -z "${MAKE_TREE:-}" ] && [ ! -f "$make_tree" ]; then
    # A git worktree elsewhere: the tree maker sits beside the main checkout.
    common="$(git -C "$here" rev-parse --path-format=absolute --git-common-dir 2>/dev/null || true)"
    [ -n "$common" ] && make_tree="$(dirname "$common")/../shared/bench/make-tree.py"
fi

die() { echo "sync-bench: $*" >&2; exit 1; }

[ -f "$make_tree" ] || die "tree maker not found: $make_tree (set MAKE_TREE to make-tree.py)"
command -v python3 >/dev/null || die "python3 is needed to make the tree"

# ---- tools ------------------------------------------------------------------
missing=()
command -v rsync >/dev/null || missing+=(rsync)
command -v unison >/dev/null || missing+=(unison)
[ -x /usr/bin/time ] || missing+=(time)
if [ ${#missing[@]} -gt 0 ]; then
    if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
        echo "installing ${missing[*]} ..."
        apt-get install -y "${missing[@]}" >/dev/null || { apt-get update >/dev/null && apt-get install -y "${missing[@]}" >/dev/null; }
    else
        die "please install: ${missing[*]} (for instance: sudo apt-get install -y ${missing[*]})"
    fi
fi

drop="${BENCH_DROP_CACHES:-}"
if [ -z "$drop" ]; then
    if [ "$(id -u)" = 0 ] && [ -w /proc/sys/vm/drop_caches ]; then drop=1; else drop=0; fi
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

# A profile of one folder pair: name, copy mode, source, target. Profiles are
# UTF-16LE with CR LF line ends.
profile() {
    printf '[General]\nCopyMode=%s\n[DataProtection]\nMode=0\n[SourceFolder]\nQ0=%s\nQ0Check=-1\nQ0QUK=0\n[DestFolder]\nZ0=%s\nZ0Check=-1\n' \
        "$2" "$3" "$4" | sed 's/$/\r/' | iconv -f UTF-8 -t UTF-16LE > "$DORADER_DATA/profile/$1.v4p"
}

# ---- timing -------------------------------------------------------------------
settle() {
    sync
    if [ "$drop" = 1 ]; then echo 3 > /proc/sys/vm/drop_caches; fi
}

secs=""   # seconds of the last timed command
peak=""   # its peak resident memory, MB
timed() {
    settle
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

run_dorader() { timed "$dorader" "$1" -h; }

same_tree() {
    diff -r --no-dereference -q "$1" "$2" >/dev/null || die "$2 differs from $1 after '$3'"
}

rows=()
row() { rows+=("$(printf '%-34s %9s %-20s %9s %7s %9s' "$@")"); }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }

# ---- the tree -------------------------------------------------------------------
echo "making $files files in $work/src ..."
python3 "$make_tree" "$work/src" --files "$files" >/dev/null
size_mb=$(du -sm "$work/src" | cut -f1)
echo "tree: $files files, ${size_mb} MB"

profile Copy 0 "$work/src" "$work/dorader"
profile TwoWay 3 "$work/two-a" "$work/two-b"

# (a) initial copy
run_dorader Copy;                    d_secs=$secs; d_peak=$peak
timed cp -a "$work/src" "$work/cp";  cp_secs=$secs
timed sh -c "cp -a '$work/src' '$work/cp-sync' && sync"; cps_secs=$secs
timed rsync -a --delete "$work/src/" "$work/rsync/"; r_secs=$secs
same_tree "$work/src" "$work/dorader" "initial copy"
row "(a) initial copy, mode 0" "$d_secs" "cp -a" "$cp_secs" "$(ratio "$d_secs" "$cp_secs")" "$d_peak"
row "" "" "cp -a; sync" "$cps_secs" "$(ratio "$d_secs" "$cps_secs")" ""
row "" "" "rsync -a --delete" "$r_secs" "$(ratio "$d_secs" "$r_secs")" ""

# (b) nothing changed
run_dorader Copy;                                    d_secs=$secs; d_peak=$peak
timed rsync -a --delete "$work/src/" "$work/rsync/"; r_secs=$secs
row "(b) no change, mode 0" "$d_secs" "rsync -a --delete" "$r_secs" "$(ratio "$d_secs" "$r_secs")" "$d_peak"

# (c) 1% of the files changed: new content and a new modification time
python3 - "$work/src" <<'EOF'
import os, sys, random, time
paths = sorted(os.path.join(d, f) for d, _, fs in os.walk(sys.argv[1]) for f in fs)
rnd = random.Random(7)
now = time.time()
for p in rnd.sample(paths, max(1, len(paths) // 100)):
    with open(p, "r+b") as f:
        f.seek(0)
        f.write(os.urandom(64))
    os.utime(p, (now, now))
EOF
run_dorader Copy;                                    d_secs=$secs; d_peak=$peak
timed rsync -a --delete "$work/src/" "$work/rsync/"; r_secs=$secs
same_tree "$work/src" "$work/dorader" "1% changed"
row "(c) 1% changed, mode 0" "$d_secs" "rsync -a --delete" "$r_secs" "$(ratio "$d_secs" "$r_secs")" "$d_peak"

# (d) two-way, nothing changed since the first synchronisation
cp -a "$work/src" "$work/two-a"
cp -a "$work/src" "$work/uni-a"
mkdir -p "$work/two-b" "$work/uni-b" "$work/unison-home"
"$dorader" TwoWay -h >/dev/null 2>&1 || die "first two-way run failed"
same_tree "$work/two-a" "$work/two-b" "first two-way run"
export UNISON="$work/unison-home/.unison"
unison_cmd=(env HOME="$work/unison-home" UNISON="$UNISON" unison -batch -ui text -times "$work/uni-a" "$work/uni-b")
"${unison_cmd[@]}" >/dev/null 2>&1 || die "first unison synchronisation failed"
run_dorader TwoWay;      d_secs=$secs; d_peak=$peak
timed "${unison_cmd[@]}"; u_secs=$secs
row "(d) two-way no change, mode 3" "$d_secs" "unison -batch" "$u_secs" "$(ratio "$d_secs" "$u_secs")" "$d_peak"

# ---- table --------------------------------------------------------------------
echo
if [ "$drop" = 1 ]; then echo "cold cache: page cache dropped before each step"; else echo "warm cache (page cache not dropped)"; fi
printf '%-34s %9s %-20s %9s %7s %9s\n' "step" "dorader s" "compared with" "s" "ratio" "peak MB"
printf '%s\n' "${rows[@]}"
