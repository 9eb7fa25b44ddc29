#!/bin/sh
# Builds as Release and runs a search benchmark against `find -name RPG_RT.lmt` on a generated
# tree (scripts/bench.sh runs every benchmark and gathers their goal lines).
#   bench/search/run.sh [build-folder] [benchmark arguments...]            the core walk
#   bench/search/run.sh [build-folder] --window [benchmark arguments...]   the whole window path
# The build folder (default build-bench, the one scripts/bench.sh uses) is configured as
# Release whatever it was before. The window benchmark paints real windows: it uses $DISPLAY,
# or a virtual display of its own (xvfb-run) when there is none.
set -e
here=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$here/build-bench}
[ $# -gt 0 ] && shift
configure() {
    cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_BUILD_TESTS=OFF \
        -DVELMORA_BUILD_BENCHMARKS=ON >/dev/null
}
if [ "${1:-}" = --window ]; then
    shift
    configure
    cmake --build "$build" --target velmora_search_window_bench -j4
    program="$build/bench/search/velmora_search_window_bench"
    if [ -n "${DISPLAY:-}" ]; then
        exec env QT_QPA_PLATFORM=xcb "$program" "$@"
    fi
    exec xvfb-run -a -s "-screen 0 1280x1024x24" env QT_QPA_PLATFORM=xcb "$program" "$@"
fi
configure
cmake --build "$build" --target velmora_search_bench -j4
exec "$build/bench/search/velmora_search_bench" "$@"
