# The shell side of the hung mount: a blocked name holds a look at it while the rest answers,
# and the mount goes away while that look still waits.
set -euo pipefail
source "$(dirname "$0")/blocking_fs.sh"
blocking_fs_require

root=$(mktemp -d "${TMPDIR:-/tmp}/velmora-blockfs-sh-XXXXXX")
trap 'blocking_fs_unmount_all; rm -rf "$root"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir -p "$root/backing/net/hung" "$root/backing/ok"
blocking_fs_mount "$root/backing" "$root/mnt" --block net/hung
(stat "$root/mnt/net/hung" >/dev/null 2>&1 || true; : >"$root/hung.result") &
blocking_fs_wait_blocked "$root/mnt" 1 || fail "the look at the blocked name did not wait"
[ -d "$root/mnt/ok" ] || fail "the rest of the mount does not answer"
[ ! -e "$root/hung.result" ] || fail "the look at the blocked name returned"

blocking_fs_unmount "$root/mnt"
for _ in $(seq 1 500); do [ -e "$root/hung.result" ] && break; sleep 0.01; done
[ -e "$root/hung.result" ] || fail "the waiting look did not end with the mount"
blocking_fs_mounted "$root/mnt" && fail "the mount is still there"
echo "ok"
