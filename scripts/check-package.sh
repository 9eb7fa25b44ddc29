#!/usr/bin/env bash
# Checks the Debian package as a user gets it: builds it (scripts/package.sh), runs lintian on
# it, installs it with apt-get, validates the installed desktop entry and metainfo, runs
# /usr/bin/velmora --version and the installed program under a virtual display
# (tests/package/installed_program.sh), then purges it and checks that nothing of it is left.
# The machine is left as it was: what the install brought is removed again, also when a check
# fails. Installing needs root, or sudo without a password; without either the checks are
# skipped with the reason. scripts/test.sh runs this after the tests.
#   scripts/check-package.sh [-j JOBS]
set -euo pipefail
cd "$(dirname "$0")/.."
here=$PWD

skip() {
    echo "package checks skipped: $*"
    exit 0
}
fail() {
    echo "package checks FAILED: $*" >&2
    exit 1
}

if [ "$(id -u)" -eq 0 ]; then
    sudo=()
elif command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
    sudo=(sudo -n)
else
    skip "installing a package needs root or sudo without a password"
fi
if dpkg-query -W -f='${Status}' velmora 2>/dev/null | grep -q 'install ok installed'; then
    skip "a velmora package is installed on this machine already, and would be replaced"
fi
for path in /usr/bin/velmora /usr/share/velmora; do
    [ ! -e "$path" ] || skip "$path exists (an install by hand), and would be replaced"
done
for tool in lintian desktop-file-validate appstreamcli Xvfb xdotool openbox xprop strace; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/install-deps.sh test installs it)"
done

deb=$(scripts/package.sh "$@" | tail -n 1)
version=$(dpkg-deb -f "$deb" Version)
echo "=== $deb"

# lintian: no error; what else it says is printed.
echo "=== lintian"
lintian --fail-on error --display-level '>=warning' "$deb" || fail "lintian found errors"

# The system's own folders before the install, to compare with after the purge.
work=$(mktemp -d "${TMPDIR:-/tmp}/velmora-package-XXXXXX")
system_files() {
    find /usr /etc /opt -xdev 2>/dev/null | sort
}
system_files >"$work/before"

# Installed with what it needs; whatever the install brings besides goes again at the end.
brought=$(apt-get install -s --no-install-recommends "$deb" | sed -n 's/^Inst \([^ ]*\) .*/\1/p')
installed=0
cleanup() {
    if [ $installed -eq 1 ]; then
        # shellcheck disable=SC2086
        DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=300 purge -y -qq $brought >/dev/null
    fi
    rm -rf "$work"
}
trap cleanup EXIT
echo "=== apt-get install ($(echo $brought))"
installed=1
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=300 install -y -qq --no-install-recommends "$deb" \
    >"$work/install.log" || { cat "$work/install.log"; fail "apt-get install"; }

echo "=== desktop-file-validate, appstreamcli validate"
desktop-file-validate /usr/share/applications/velmora.desktop || fail "desktop-file-validate"
appstreamcli validate --no-net /usr/share/metainfo/io.github.velmora.Velmora.metainfo.xml ||
    fail "appstreamcli validate"

echo "=== /usr/bin/velmora --version"
shown=$(env -u DISPLAY -u WAYLAND_DISPLAY /usr/bin/velmora --version) ||
    fail "velmora --version ended with status $?"
echo "$shown"
[ "$shown" = "Velmora $version" ] || fail "velmora --version says '$shown', the package is $version"

echo "=== the installed program"
bash "$here/tests/package/installed_program.sh" /usr/bin/velmora /usr/share/velmora/Velmora.hlp 2>&1 |
    grep -v '^Openbox-Message' || fail "the installed program"

echo "=== apt-get purge"
dpkg-query -L velmora | sort >"$work/files"
installed=0
# shellcheck disable=SC2086
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=300 purge -y -qq $brought >/dev/null ||
    fail "apt-get purge"
while read -r path; do
    if [ -f "$path" ] || [ -L "$path" ]; then
        fail "$path is still there after the purge"
    fi
done <"$work/files"
system_files >"$work/after"
left=$(comm -13 "$work/before" "$work/after")
[ -z "$left" ] || fail "left after the purge: $left"
echo "package checks: ok ($version)"
