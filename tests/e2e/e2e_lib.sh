# Shared helpers of the end-to-end tests: a private program folder, X server and runtime folder
# for each test, the built program started as a user starts it, keys sent with xdotool.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../support/private_display.sh"

E2E_ROOT=$(mktemp -d "${TMPDIR:-/tmp}/velmora-e2e-XXXXXX")
trap 'e2e_cleanup' EXIT
export XDG_RUNTIME_DIR="$E2E_ROOT/runtime"
export XDG_CONFIG_HOME="$E2E_ROOT/config"
export HOME="$E2E_ROOT/home"
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME" "$HOME"
chmod 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=xcb
PIDS=()

e2e_cleanup() {
    for p in "${PIDS[@]:-}"; do
        [ -n "$p" ] && kill "$p" 2>/dev/null || true
    done
    [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null || true
    # A hung mount inside the folder would hang its removal too.
    if declare -F blocking_fs_unmount_all >/dev/null; then blocking_fs_unmount_all; fi
    rm -rf "$E2E_ROOT"
}

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Starts a private X server (tests/support/private_display.sh).
e2e_start_display() {
    private_display_start "$E2E_ROOT/display-number" -screen 0 1024x768x24 ||
        fail "no X server could be started"
}

# Copies the built program into a fresh program folder: e2e_install <velmora> <folder>
e2e_install() {
    mkdir -p "$2"
    cp "$1" "$2/velmora"
    # The relay of the games' output lives beside the program.
    if [ -x "$(dirname "$1")/velmora-log-relay" ]; then cp "$(dirname "$1")/velmora-log-relay" "$2/"; fi
    local hlp
    hlp="$(dirname "$1")/Velmora.hlp"
    if [ -f "$hlp" ]; then cp "$hlp" "$2/"; fi
}

# Waits until a window with exactly this title exists and prints its id.
e2e_wait_window() {
    local title=$1 id=""
    for _ in $(seq 1 100); do
        id=$(xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -n 1 || true)
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        sleep 0.1
    done
    fail "window '$title' did not appear"
}

# Waits for a process to end, at most $2 seconds.
e2e_wait_exit() {
    local pid=$1 limit=${2:-20}
    for _ in $(seq 1 $((limit * 10))); do
        if ! kill -0 "$pid" 2>/dev/null; then
            wait "$pid" 2>/dev/null || true
            return 0
        fi
        sleep 0.1
    done
    fail "process $pid did not end within $limit s"
}

# Sends keys to a window: e2e_keys <window> <key>...
e2e_keys() {
    local w=$1
    shift
    xdotool windowfocus --sync "$w" 2>/dev/null || xdotool windowfocus "$w"
    sleep 0.2
    for k in "$@"; do
        xdotool key --clearmodifiers "$k"
        sleep 0.3
    done
}

# Starts a program in the background; its process id is in LAST_PID and it is ended at exit.
e2e_launch() {
    "$@" &
    LAST_PID=$!
    PIDS+=("$LAST_PID")
}

# Closes the main window of a running instance through ファイル(&F) > 終了(&X) and waits for
# the process to end.
e2e_close_from_menu() {
    local pid=$1 w
    w=$(e2e_wait_window Velmora)
    e2e_keys "$w" alt+f x
    e2e_wait_exit "$pid" 20
}
