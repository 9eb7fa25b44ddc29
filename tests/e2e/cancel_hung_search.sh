#!/usr/bin/env bash
# 中止 while a search waits on a mount that never answers (its start folder there, or a folder
# below it): the search's window comes, and goes within a second or two of 中止; the main window
# takes keys again, and ファイル > 終了 then saves and ends the program with its window gone,
# whatever the search's thread still waits for. The window's thread used to look the start
# folder up itself, and to wait for the walk's end after 中止: frozen until the mount went away.
#
# "Ended" as in sigterm_search.sh: gone, or a zombie the kernel keeps for the thread in the file
# system; it must be gone as soon as the mount is taken away.
. "$(dirname "$0")/e2e_lib.sh"
source "$(dirname "$0")/../support/blocking_fs.sh"
blocking_fs_require
VELMORA=$1
e2e_start_display
APP="$E2E_ROOT/app"
DATA="$XDG_CONFIG_HOME/velmora"
e2e_install "$VELMORA" "$APP"
MNT="$E2E_ROOT/mnt"
mkdir -p "$E2E_ROOT/backing/net/hung/Hero"
touch "$E2E_ROOT/backing/net/hung/Hero/RPG_RT.lmt"
blocking_fs_mount "$E2E_ROOT/backing" "$MNT" --block net/hung

e2e_launch "$APP/velmora"
PID=$LAST_PID
W=$(e2e_wait_window Velmora)
# A start folder that hangs itself, then one whose walk hangs below it (the first walk's
# request still waits there, so the second round cannot wait for a request of its own).
for start in "$MNT/net/hung" "$MNT/net"; do
    e2e_keys "$W" F3
    D=$(e2e_wait_window "RPGツクール2000検索")
    xdotool windowfocus "$D"
    sleep 0.3
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 20 "$start"
    sleep 0.3
    e2e_keys "$D" alt+s
    S=$(e2e_wait_window RPGSearch) || fail "no search window for $start: the window is held"
    blocking_fs_wait_blocked "$MNT" 1 || fail "the search did not reach the hung folder"
    # 中止 comes before 一時中断, which has the focus.
    e2e_keys "$S" shift+Tab space
    gone=""
    for _ in $(seq 1 30); do
        if ! xdotool search --onlyvisible --name '^RPGSearch$' >/dev/null 2>&1; then
            gone=1
            break
        fi
        sleep 0.1
    done
    [ -n "$gone" ] || fail "the search's window was still there 3 s after 中止 ($start)"
done

ended() {
    ! kill -0 "$1" 2>/dev/null || [ "$(awk '{ print $3 }' "/proc/$1/stat" 2>/dev/null)" = Z ]
}
e2e_keys "$W" alt+f x
for _ in $(seq 1 30); do
    ended "$PID" && break
    sleep 0.1
done
ended "$PID" || fail "the program had not ended 3 s after ファイル > 終了"
[ -f "$DATA/data.uxu" ] || fail "the catalogue was not saved"
[ -f "$DATA/Velmora.ini" ] || fail "the settings were not saved"
xdotool search --onlyvisible --name '^Velmora$' >/dev/null 2>&1 && fail "the window is still there"
blocking_fs_unmount "$MNT"
e2e_wait_exit "$PID" 10
echo "cancel_hung_search: ok"
