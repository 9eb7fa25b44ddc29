#!/usr/bin/env bash
# Builds the Debian package of Velmora: a Release build in build-package/ with Debian's own
# build flags, for the prefix /usr, packed by CPack's DEB generator from the install rules.
# Prints the .deb's path last.
#   scripts/package.sh [-j JOBS]
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
while [ $# -gt 0 ]; do
    case "$1" in
    -j) jobs=${2:?-j needs a number}; shift ;;
    -j*) jobs=${1#-j} ;;
    *) echo "usage: scripts/package.sh [-j JOBS]" >&2; exit 2 ;;
    esac
    shift
done
# The program's packages and the build tools (dpkg-shlibdeps comes with build-essential).
scripts/install-deps.sh run >&2
build=build-package
# Debian's build flags with all of its hardening, as Debian builds its own packages, given on
# the command line so that they hold for a build folder configured before; CPPFLAGS go with the
# compiler flags, CMake having no variable of its own for them.
# Debian's -O2 holds (not CMake's -O3 for Release); the debug information is left out, since
# the package's files are stripped.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
eval "$(dpkg-buildflags --export=sh)"
CFLAGS=${CFLAGS//-g /}
CXXFLAGS=${CXXFLAGS//-g /}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DCMAKE_C_FLAGS_RELEASE=-DNDEBUG -DCMAKE_CXX_FLAGS_RELEASE=-DNDEBUG \
    -DVELMORA_BUILD_TESTS=OFF -DVELMORA_BUILD_BENCHMARKS=OFF \
    -DCMAKE_C_FLAGS="$CFLAGS $CPPFLAGS" -DCMAKE_CXX_FLAGS="$CXXFLAGS $CPPFLAGS" \
    -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS" >&2
cmake --build "$build" -j "$jobs" >&2
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
rm -f "$build"/velmora_*.deb
(cd "$build" && cpack -G DEB) >&2
deb=$(ls "$PWD/$build"/velmora_"$version"_*.deb)
echo "$deb"
