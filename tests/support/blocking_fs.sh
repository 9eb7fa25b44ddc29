# A mount that hangs, for shell tests (tests/e2e): source this file, with VELMORA_BLOCKING_FS
# naming the program of tests/support/blocking_fs.c (tests/e2e/CMakeLists.txt passes it in the
# test's environment, and registers the test with SKIP_RETURN_CODE 77).
#
#   source "$(dirname "$0")/../support/blocking_fs.sh"
#   blocking_fs_require                       # exits 77 with the reason where none can be made
#   blocking_fs_mount "$E2E_ROOT/backing" "$E2E_ROOT/mnt" --block net/hung   # or --block ""
#   ...                                       # anything below $E2E_ROOT/mnt/net/hung hangs now
#   blocking_fs_wait_blocked "$E2E_ROOT/mnt" 1   # until something really waits in there
#   blocking_fs_release "$E2E_ROOT/mnt"      # the waiting requests go on, nothing blocks again
#   blocking_fs_unmount "$E2E_ROOT/mnt"      # also while requests wait in it
#
# What blocks is told at the top of tests/support/blocking_fs.c: keep blocked names in a folder
# of their own ("net/hung"), since a name beside one in the same folder may wait behind it.
# blocking_fs_mount must run in the test's own shell (not in $(...)), which keeps its process.
#
# blocking_fs_unmount_all takes every mount of this shell away; tests/e2e/e2e_lib.sh calls it
# before it removes its folder (removing a folder that holds a hung mount would hang too). The
# file system's program also ends by itself when the shell that started it ends.

declare -A BLOCKING_FS_PIDS=()

# Returns 0 when a blocking mount can be made here; else prints why and exits 77 (skipped).
blocking_fs_require() {
    local why=""
    if [ -z "${VELMORA_BLOCKING_FS:-}" ] || [ ! -x "${VELMORA_BLOCKING_FS:-}" ]; then
        why="the blocking FUSE file system was not built (libfuse3-dev missing)"
    elif [ ! -e /dev/fuse ]; then
        why="/dev/fuse is missing: no FUSE mount can be made here"
    elif [ ! -r /dev/fuse ] || [ ! -w /dev/fuse ]; then
        why="/dev/fuse is not open to this user"
    fi
    if [ -n "$why" ]; then
        echo "SKIP: $why"
        exit 77
    fi
}

# blocking_fs_mount <backing folder> <mount point> [--block NAME]... [--allow-other]
# Makes both folders when missing and waits until the mount is there.
blocking_fs_mount() {
    local backing=$1 point=$2
    shift 2
    mkdir -p "$backing" "$point"
    : >"$point.blocked"
    "$VELMORA_BLOCKING_FS" "$@" --log "$point.blocked" "$backing" "$point" \
        </dev/null >"$point.output" 2>&1 &
    BLOCKING_FS_PIDS[$point]=$!
    local _
    for _ in $(seq 1 1000); do
        if blocking_fs_mounted "$point"; then
            return 0
        fi
        if ! kill -0 "${BLOCKING_FS_PIDS[$point]}" 2>/dev/null; then
            echo "blocking file system did not mount: $(cat "$point.output")" >&2
            return 1
        fi
        sleep 0.01
    done
    echo "blocking file system did not mount within 10 s" >&2
    return 1
}

# Whether the mount table holds a mount at that path (without looking at the path itself).
blocking_fs_mounted() {
    awk -v p="$1" '$5 == p { found = 1 } END { exit !found }' /proc/self/mountinfo
}

# blocking_fs_wait_blocked <mount point> <count> [seconds]: until that many requests wait.
blocking_fs_wait_blocked() {
    local point=$1 count=$2 limit=${3:-10} _
    for _ in $(seq 1 $((limit * 100))); do
        if [ "$(wc -l <"$point.blocked")" -ge "$count" ]; then
            return 0
        fi
        sleep 0.01
    done
    return 1
}

blocking_fs_release() { kill -USR1 "${BLOCKING_FS_PIDS[$1]}"; }
blocking_fs_block() { kill -USR2 "${BLOCKING_FS_PIDS[$1]}"; }

blocking_fs_unmount() {
    local point=$1 pid=${BLOCKING_FS_PIDS[$1]:-} _
    [ -n "$pid" ] || return 0
    kill -TERM "$pid" 2>/dev/null || true
    for _ in $(seq 1 500); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.01
    done
    if kill -0 "$pid" 2>/dev/null; then
        kill -KILL "$pid" 2>/dev/null || true
    fi
    wait "$pid" 2>/dev/null || true
    if blocking_fs_mounted "$point"; then
        fusermount3 -u -z "$point" 2>/dev/null || umount -l "$point" 2>/dev/null || true
    fi
    unset "BLOCKING_FS_PIDS[$point]"
    rm -f "$point.blocked" "$point.output"
}

blocking_fs_unmount_all() {
    local point
    for point in "${!BLOCKING_FS_PIDS[@]}"; do
        blocking_fs_unmount "$point"
    done
}
