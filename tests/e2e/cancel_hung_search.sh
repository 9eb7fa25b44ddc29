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
. "$(dirname "$0")/hung_mount_lib.sh"
hung_mount_start "$1"
# A start folder that hangs itself, then one whose walk hangs below it (the first walk's
# request still waits there, so the second round cannot wait for a request of its own).
for start in "$MNT/net/hung" "$MNT/net"; do
    hung_mount_search "$start"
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

e2e_keys "$W" alt+f x
hung_mount_expect_end "ファイル > 終了" 3
echo "cancel_hung_search: ok"
