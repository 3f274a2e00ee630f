#!/usr/bin/env bash
# The fuzz targets of fuzz/, outside the normal build: clang, libFuzzer,
# AddressSanitizer and UndefinedBehaviorSanitizer, in build/fuzz.
#
#   scripts/fuzz.sh build                     installs clang when missing, configures
#                                             build/fuzz and builds the targets
#   scripts/fuzz.sh run [seconds] [target...] runs each target (all by default) for
#                                             the given seconds (10) from a copy of its
#                                             seed corpus in fuzz/corpus/<target>/, or
#                                             from an empty corpus where it has none
#   scripts/fuzz.sh targets                   names the targets "run" runs by default:
#                                             every fuzz/fuzz_<target>.cpp
#
# A run ends with one line per target (executions, outcome); an input that
# crashed, hung or made a sanitizer report is kept in build/fuzz/findings/
# and the script fails. CMAKE_BUILD_PARALLEL_LEVEL limits the build's jobs.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$here/build/fuzz"

build_targets() {
  "$here/scripts/deps.sh" clang libclang-rt-14-dev
  local launcher=()
  if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  fi
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DDORADER_BUILD_FUZZ=ON "${launcher[@]}"
  cmake --build "$build" --target fuzz
}

# Every target the build makes (fuzz/CMakeLists.txt: fuzz_<name> from
# fuzz_<name>.cpp), with a seed corpus or without.
all_targets() {
  local source name
  for source in "$here"/fuzz/fuzz_*.cpp; do
    [ -e "$source" ] || continue
    name="$(basename "$source" .cpp)"
    echo "${name#fuzz_}"
  done
}

run_targets() {
  local seconds="${1:-10}"
  shift || true
  local targets=("$@")
  if [ ${#targets[@]} -eq 0 ]; then
    mapfile -t targets < <(all_targets)
  fi
  scratch="$(mktemp -d)"
  trap 'rm -rf "$scratch"' EXIT
  local failed=0 summary=()
  for t in "${targets[@]}"; do
    local program="$build/bin/fuzz_$t"
    if [ ! -x "$program" ]; then
      echo "no fuzz target $t (run scripts/fuzz.sh build)" >&2
      return 2
    fi
    local work="$scratch/$t" findings="$build/findings/$t"
    mkdir -p "$work/corpus" "$work/tmp" "$findings"
    if [ -d "$here/fuzz/corpus/$t" ]; then
      cp -r "$here/fuzz/corpus/$t/." "$work/corpus/"
    fi
    echo "== $t: $seconds s"
    local status=0
    ( cd "$work" && TMPDIR="$work/tmp" LC_ALL=C QT_QPA_PLATFORM=offscreen \
        "$program" -max_total_time="$seconds" -timeout=25 -print_final_stats=1 \
        -artifact_prefix="$findings/" corpus ) >"$work/log" 2>&1 || status=$?
    local runs
    runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log" | tail -1)"
    if [ "$status" -ne 0 ]; then
      failed=1
      tail -n 60 "$work/log"
      cp "$work/log" "$findings/last-run.log"
      summary+=("$t: ${runs:-?} executions, FAILED (see $findings/)")
    else
      summary+=("$t: ${runs:-?} executions, no finding")
    fi
  done
  printf '%s\n' "${summary[@]}"
  return "$failed"
}

case "${1:-}" in
  build) build_targets ;;
  run) shift; run_targets "$@" ;;
  targets) all_targets ;;
  *) echo "usage: scripts/fuzz.sh build | run [seconds] [target...] | targets" >&2; exit 2 ;;
esac
