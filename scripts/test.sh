#!/usr/bin/env bash
# Builds Velmora with its tests and runs every test: core, windows (offscreen), end to end
# (Xvfb) and the real-Wine tests; then the checks of the Debian package (scripts/check-package.sh).
# Arguments go to ctest, and then only those tests run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
jobs=$(nproc)
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_BUILD_TESTS=ON
cmake --build build-test -j "$jobs"
(cd build-test && ctest --output-on-failure -j "$jobs" "$@")
# The Debian package built, installed, run and removed again; not for a chosen part of the tests.
if [ $# -eq 0 ]; then
    scripts/check-package.sh -j "$jobs"
fi
