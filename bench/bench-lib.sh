# What the benchmark scripts that time bin/dorader beside bin/preview_run
# share; sourced after setting bench_name (the script's name in messages)
# and here (the repository).

die() { echo "$bench_name: $*" >&2; exit 1; }

# The tree maker: MAKE_TREE, or ../shared/bench/make-tree.py beside the
# repository or beside the main checkout of a git worktree; sets make_tree.
find_tree_maker() {
    make_tree="${MAKE_TREE:-$here/../shared/bench/make-tree.py}"
    if [ -z "${MAKE_TREE:-}" ] && [ ! -f "$make_tree" ]; then
        local common
        common="$(git -C "$here" rev-parse --path-format=absolute --git-common-dir 2>/dev/null || true)"
        [ -n "$common" ] && make_tree="$(dirname "$common")/../shared/bench/make-tree.py"
    fi
    [ -f "$make_tree" ] || die "tree maker not found: $make_tree (set MAKE_TREE to make-tree.py)"
    command -v python3 >/dev/null || die "python3 is needed to make the tree"
}

# whole_number SETTING VALUE: dies unless the value is a positive whole number.
whole_number() {
    [[ "$2" =~ ^[1-9][0-9]*$ ]] || die "$1 must be a positive whole number, not '$2'"
}

# The programs: DORADER_BUILD_DIR, or a Release build made in build/release;
# sets build, dorader and preview.
find_programs() {
    [ -x /usr/bin/time ] || die "please install GNU time (for instance: sudo apt-get install -y time)"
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
}

# The work folder: BENCH_DIR emptied, or a new temporary one removed at the
# end; sets work and the program's data folder below it.
make_work_folder() {
    if [ -n "${BENCH_DIR:-}" ]; then
        work="$BENCH_DIR"
        mkdir -p "$work"
        rm -rf "${work:?}"/*
    else
        work="$(mktemp -d "${TMPDIR:-/tmp}/$bench_name.XXXXXX")"
        trap 'rm -rf "$work"' EXIT
    fi
    export DORADER_DATA="$work/data"
    export QT_QPA_PLATFORM=offscreen
    mkdir -p "$DORADER_DATA/profile"
}

# timed NAME COMMAND...: one run under /usr/bin/time -v; secs, peak (MB) and
# the command's standard output in $work/out.
secs=""
peak=""
timed() {
    local name="$1" code=0
    shift
    sync
    /usr/bin/time -v -o "$work/time.$name" "$@" >"$work/out" 2>"$work/err" || code=$?
    if [ "$code" != 0 ]; then
        echo "$bench_name: '$*' ended with exit code $code:" >&2
        tail -20 "$work/err" "$work/out" >&2
        exit 1
    fi
    secs=$(awk -F': ' '/Elapsed \(wall clock\)/ {
               n = split($2, p, ":"); s = 0; for (i = 1; i <= n; ++i) s = s * 60 + p[i]; printf "%.2f", s }' "$work/time.$name")
    peak=$(awk -F': ' '/Maximum resident set size/ { printf "%.1f", $2 / 1024 }' "$work/time.$name")
}
