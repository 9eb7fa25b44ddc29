#!/usr/bin/env bash
# SIGTERM (logout, shutdown) while a search waits on a mount that never answers: the catalogue
# and the settings are saved at once, and the program has ended within its second after the
# save, whatever the search's thread is waiting for. It used to go on until the mount went away.
#
# "Ended": the process has exited. A thread whose request the file system's program has taken
# waits in the kernel without being killable until that request is answered, and the kernel
# keeps the exited process (a zombie) until then; nothing a process does can shorten that. So
# the process counts as ended when it is gone or a zombie, and it must be gone as soon as the
# mount is taken away.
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
e2e_keys "$W" F3
D=$(e2e_wait_window "RPGツクール2000検索")
xdotool windowfocus "$D"
sleep 0.3
xdotool type --delay 20 "$MNT/net"
sleep 0.3
e2e_keys "$D" alt+s
e2e_wait_window RPGSearch >/dev/null
blocking_fs_wait_blocked "$MNT" 1 || fail "the search did not reach the hung folder"
[ ! -e "$DATA/data.uxu" ] || fail "the catalogue was saved before the signal"

# Gone, or exited and kept by the kernel only for the thread in the file system.
ended() {
    ! kill -0 "$1" 2>/dev/null || [ "$(awk '{ print $3 }' "/proc/$1/stat" 2>/dev/null)" = Z ]
}
kill -s TERM "$PID"
for _ in $(seq 1 20); do
    ended "$PID" && break
    sleep 0.1
done
ended "$PID" || fail "the program had not ended 2 s after SIGTERM"
[ -f "$DATA/data.uxu" ] || fail "the catalogue was not saved"
[ -f "$DATA/Velmora.ini" ] || fail "the settings were not saved"
xdotool search --onlyvisible --name '^Velmora$' >/dev/null 2>&1 && fail "the window is still there"
blocking_fs_unmount "$MNT"
e2e_wait_exit "$PID" 10
echo "sigterm_search: ok"
