#!/usr/bin/env bash
# The installed program as a user first starts it, with a fresh home folder and the desktop's
# default folders: its window comes up, F1 opens the help read from the installed help file,
# and closing the window writes the catalogue and the settings into ~/.config/velmora. Nothing
# it writes lands outside the home and runtime folders.
#   tests/package/installed_program.sh /usr/bin/velmora /usr/share/velmora/Velmora.hlp
. "$(dirname "$0")/../e2e/e2e_lib.sh"
VELMORA=$1
HELP=$2
unset XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME
e2e_start_display
e2e_launch openbox
for _ in $(seq 1 50); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done

cd /
e2e_launch strace -f -qq -y -e trace=open,openat,creat,mkdir,mkdirat,rename,renameat,renameat2 \
    -o "$E2E_ROOT/calls" "$VELMORA"
PID=$LAST_PID
MAIN=$(e2e_wait_window Velmora)
e2e_keys "$MAIN" F1
HELPWINDOW=$(e2e_wait_window "Velmora ヘルプ")
grep -q "\"$HELP\", O_RDONLY[^)]*) = [0-9]" "$E2E_ROOT/calls" ||
    fail "the help window did not read $HELP: $(grep -F Velmora.hlp "$E2E_ROOT/calls" || true)"
if [ -n "${SCREENSHOT:-}" ]; then
    import -display "$DISPLAY" -window root "$SCREENSHOT"
fi
e2e_keys "$HELPWINDOW" alt+F4
e2e_close_from_menu "$PID"
[ -f "$HOME/.config/velmora/data.uxu" ] || fail "no ~/.config/velmora/data.uxu after the close"
[ -f "$HOME/.config/velmora/Velmora.ini" ] || fail "no ~/.config/velmora/Velmora.ini after the close"

# Every file or folder the program made or wrote, as a full path (a name opened in a folder
# it holds open is shown with that folder; its current folder is /): in the home or the
# runtime folder only.
outside=$(grep -E 'O_WRONLY|O_RDWR|O_CREAT|creat\(|mkdir|rename' "$E2E_ROOT/calls" |
    grep -E '\) = [0-9]' |
    sed -nE 's/^[0-9]+ +[a-z0-9]+\([0-9]+<([^>]*)>, "([^"]*)".*/\1\/\2/p; t
              s/^[0-9]+ +[a-z0-9]+\((AT_FDCWD, )?"([^"]*)".*/\2/p' |
    sed -E 's|^([^/])|/\1|' | grep -vE "^($E2E_ROOT/|/dev/|/proc/)" | sort -u || true)
[ -z "$outside" ] || fail "written outside the user's folders: $outside"
echo "installed_program: ok"
