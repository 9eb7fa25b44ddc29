#!/usr/bin/env bash
# Runs a test program on a private X server of its own, ended with it:
# run_on_display.sh <program> [arguments...]. The program's exit status is this script's.
set -uo pipefail
. "$(dirname "$0")/private_display.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/velmora-display-XXXXXX")
XVFB_PID=""
cleanup() {
    if [ -n "$XVFB_PID" ]; then
        kill "$XVFB_PID" 2>/dev/null
        wait "$XVFB_PID" 2>/dev/null
    fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' TERM INT
if ! private_display_start "$work/display-number" -screen 0 1280x1024x24; then
    echo "no X server could be started" >&2
    exit 1
fi
"$@"
