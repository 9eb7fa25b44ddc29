#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing Velmora need, when any is
# missing. Usage: scripts/install-deps.sh [run|test]
set -euo pipefail
what=${1:-run}
# Games and the editor are Windows programs started through Wine under a Japanese locale. The
# runtime and the editor are 32-bit programs: they need the 32-bit Wine (wine32 of the i386
# architecture) beside the 64-bit one.
# The environment check's Windows probe is built with the 32-bit mingw-w64 compiler; the
# games' Japanese faces are mapped to a gothic and a mincho font found through fontconfig.
packages=(build-essential cmake ninja-build pkg-config qt6-base-dev qt6-base-dev-tools
          qt6-svg-dev libqt6svg6 libqt6network6 qt6-translations-l10n fonts-ipafont-gothic xdg-utils
          libsqlite3-dev wine wine64 wine32:i386 locales libarchive-dev
          gcc-mingw-w64-i686 libfontconfig-dev fonts-ipafont-mincho libxcb1-dev)
if [ "$what" = test ]; then
    packages+=(googletest libgtest-dev libgmock-dev libbenchmark-dev clang
               xvfb xauth xdotool imagemagick mingw-w64 openbox wmctrl x11-utils sqlite3
               p7zip-full libarchive-tools libfuse3-dev fuse3
               # the package checks (scripts/check-package.sh)
               lintian desktop-file-utils appstream dpkg-dev strace)
fi
missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo=""
    if [ "$(id -u)" -ne 0 ]; then sudo=sudo; fi
    # Packages of another architecture are found only once dpkg knows that architecture.
    for p in "${missing[@]}"; do
        arch=${p#*:}
        if [ "$arch" != "$p" ] && [ "$arch" != "$(dpkg --print-architecture)" ] &&
           ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
            $sudo dpkg --add-architecture "$arch"
        fi
    done
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# Japanese RPG Maker games start under a Japanese locale (code page 932 inside Wine).
if ! locale -a 2>/dev/null | grep -qi '^ja_JP\.utf8$'; then
    sudo=""
    if [ "$(id -u)" -ne 0 ]; then sudo=sudo; fi
    if [ -f /etc/locale.gen ] && grep -q '^# *ja_JP.UTF-8' /etc/locale.gen; then
        $sudo sed -i 's/^# *\(ja_JP.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    elif ! grep -q '^ja_JP.UTF-8' /etc/locale.gen 2>/dev/null; then
        echo 'ja_JP.UTF-8 UTF-8' | $sudo tee -a /etc/locale.gen >/dev/null
    fi
    $sudo locale-gen >/dev/null
fi
