# For the tests of a search on a mount that never answers; sourced by them after e2e_lib.sh.
# A project lies below $MNT/net/hung, where every look hangs until the mount is taken away.

source "$(dirname "${BASH_SOURCE[0]}")/../support/blocking_fs.sh"

# hung_mount_start VELMORA: the mount made, the program installed and started on a display of
# its own. Sets APP, DATA (the settings folder), MNT, PID and W (the main window). Exits 77
# (skipped) where no such mount can be made. Runs in the test's own shell, which keeps the
# mount's process.
hung_mount_start() {
    blocking_fs_require
    e2e_start_display
    APP="$E2E_ROOT/app"
    DATA="$XDG_CONFIG_HOME/velmora"
    e2e_install "$1" "$APP"
    MNT="$E2E_ROOT/mnt"
    mkdir -p "$E2E_ROOT/backing/net/hung/Hero"
    touch "$E2E_ROOT/backing/net/hung/Hero/RPG_RT.lmt"
    blocking_fs_mount "$E2E_ROOT/backing" "$MNT" --block net/hung
    e2e_launch "$APP/velmora"
    PID=$LAST_PID
    W=$(e2e_wait_window Velmora)
}

# hung_mount_search START: F3, the start folder typed, 検索開始. Sets S (the search's window).
hung_mount_search() {
    local dialog
    e2e_keys "$W" F3
    dialog=$(e2e_wait_window "RPGツクール2000検索")
    xdotool windowfocus "$dialog"
    sleep 0.3
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 20 "$1"
    sleep 0.3
    e2e_keys "$dialog" alt+s
    S=$(e2e_wait_window RPGSearch) || fail "no search window for $1: the window is held"
}

# Whether the process has ended: gone, or exited and kept by the kernel (a zombie) only for a
# thread that waits in the file system.
hung_mount_ended() {
    ! kill -0 "$1" 2>/dev/null || [ "$(awk '{ print $3 }' "/proc/$1/stat" 2>/dev/null)" = Z ]
}

# hung_mount_expect_end WHAT SECONDS: the program ended within SECONDS of WHAT (the signal, the
# menu's 終了) with the catalogue and the settings saved and its window gone; then the mount
# goes, and the process with it.
hung_mount_expect_end() {
    for _ in $(seq 1 $(($2 * 10))); do
        hung_mount_ended "$PID" && break
        sleep 0.1
    done
    hung_mount_ended "$PID" || fail "the program had not ended $2 s after $1"
    [ -f "$DATA/data.uxu" ] || fail "the catalogue was not saved"
    [ -f "$DATA/Velmora.ini" ] || fail "the settings were not saved"
    xdotool search --onlyvisible --name '^Velmora$' >/dev/null 2>&1 && fail "the window is still there"
    blocking_fs_unmount "$MNT"
    e2e_wait_exit "$PID" 10
}
