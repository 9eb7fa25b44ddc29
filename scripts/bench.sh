#!/usr/bin/env bash
# Builds the benchmarks as Release in a folder of their own (build-bench), runs every one of them
# and prints their goal lines (bench/support/GoalLine.h) together at the end.
#
#   scripts/bench.sh [--quick] [--build DIR] [--only NAME] [-j JOBS]
#
#   --quick      the smoke run: each benchmark for a few seconds, to show that it still runs.
#                Its figures say nothing about speed.
#   --build DIR  run the benchmarks already built in DIR, of whatever build type, instead of
#                building build-bench (the test build's smoke run uses this)
#   --only NAME  run only the benchmark NAME (from the list below)
#   -j JOBS      parallel build jobs (default: every core)
#
# Missed goals are reported, not failed: the exit status is 1 only when a benchmark could not
# be built or did not run to its end.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

# Every benchmark, one line each: its name and its program, relative to the build folder; the
# program's file name is its CMake target. Each takes --quick for the smoke run
# (bench/support/BenchmarkRounds.h does so for Google Benchmark programs).
benchmarks=(
    "filter_text       bench/catalogue/filter_text_benchmark"
    "filter_keystroke  bench/catalogue/filter_keystroke_benchmark"
    "list_rows         bench/catalogue/list_rows_benchmark"
    "long_field        bench/catalogue/long_field_benchmark"
    "presence          bench/catalogue/presence_benchmark"
    "startup           bench/app/startup_benchmark"
    "search            bench/search/velmora_search_bench"
    "search_window     bench/search/velmora_search_window_bench"
    "unpack            bench/archive/velmora_unpack_bench"
    "history           bench/history/velmora_history_bench"
)

quick=0
build=""
only=""
jobs=$(nproc)
while [ $# -gt 0 ]; do
    case "$1" in
    --quick) quick=1 ;;
    --build) build=${2:?--build needs a folder}; shift ;;
    --only) only=${2:?--only needs a name}; shift ;;
    -j) jobs=${2:?-j needs a number}; shift ;;
    -j*) jobs=${1#-j} ;;
    *) echo "usage: scripts/bench.sh [--quick] [--build DIR] [--only NAME] [-j JOBS]" >&2; exit 2 ;;
    esac
    shift
done

selected=()
for line in "${benchmarks[@]}"; do
    read -r name program <<<"$line"
    if [ -z "$only" ] || [ "$only" = "$name" ]; then
        selected+=("$name $program")
    fi
done
if [ ${#selected[@]} -eq 0 ]; then
    echo "no benchmark named $only" >&2
    exit 2
fi

if [ -z "$build" ]; then
    build=$here/build-bench
    targets=()
    for line in "${selected[@]}"; do
        read -r name program <<<"$line"
        targets+=("$(basename "$program")")
    done
    cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_BUILD_TESTS=OFF \
        -DVELMORA_BUILD_BENCHMARKS=ON >/dev/null
    cmake --build "$build" -j "$jobs" --target "${targets[@]}"
fi
build=$(cd "$build" && pwd)

# Each benchmark chooses its Qt platform (offscreen, or a real display for the window's path);
# without a display of the session's own, each runs on a virtual one.
unset QT_QPA_PLATFORM
display=()
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
    display=(xvfb-run -a -s "-screen 0 1280x1024x24")
fi

logs=$(mktemp -d "${TMPDIR:-/tmp}/velmora-bench-XXXXXX")
trap 'rm -rf "$logs"' EXIT
mode=()
if [ $quick -eq 1 ]; then
    mode=(--quick)
fi
failed=()
for line in "${selected[@]}"; do
    read -r name program <<<"$line"
    echo "=== $name"
    status=0
    "${display[@]}" "$build/$program" "${mode[@]}" 2>&1 | tee "$logs/$name.log" || status=$?
    if [ $status -ne 0 ]; then
        failed+=("$name (exit status $status)")
    fi
done

echo
if [ $quick -eq 1 ]; then
    echo "=== goal lines of the smoke run (short runs on whatever build $build holds: not figures)"
else
    echo "=== goal lines"
fi
for line in "${selected[@]}"; do
    read -r name program <<<"$line"
    grep -h '^GOAL |' "$logs/$name.log" || true
done
goals=$(cat "$logs"/*.log | grep '^GOAL |' | grep -cv '| none | -$' || true)
holding=$(cat "$logs"/*.log | grep -c '^GOAL |.*| holds$' || true)
echo "$holding of $goals goals hold"
if [ ${#failed[@]} -gt 0 ]; then
    echo "did not run to their end: ${failed[*]}" >&2
    exit 1
fi
