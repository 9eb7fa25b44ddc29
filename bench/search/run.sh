#!/bin/sh
# Builds and runs the search benchmark: search vs `find -name RPG_RT.lmt` on a generated tree.
#   bench/search/run.sh [build-folder] [benchmark arguments...]
set -e
here=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$here/build}
[ $# -gt 0 ] && shift
cmake -S "$here" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target velmora_search_bench -j6
exec "$build/bench/search/velmora_search_bench" "$@"
