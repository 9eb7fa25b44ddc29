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
. "$(dirname "$0")/hung_mount_lib.sh"
hung_mount_start "$1"
hung_mount_search "$MNT/net"
blocking_fs_wait_blocked "$MNT" 1 || fail "the search did not reach the hung folder"
[ ! -e "$DATA/data.uxu" ] || fail "the catalogue was saved before the signal"

kill -s TERM "$PID"
hung_mount_expect_end "SIGTERM" 2
echo "sigterm_search: ok"
