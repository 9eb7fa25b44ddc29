#!/usr/bin/env bash
# The command line of the built program. --version and --help print and end with status 0
# without a display and without making or touching any file; an unknown option prints the
# usage and ends with 2. Folders given to a first start are searched as dropped folders are;
# folders given to a second start (relative to its own current folder) reach the first, which
# comes to the front and searches them, while the second ends at once without a message.
. "$(dirname "$0")/e2e_lib.sh"
VELMORA=$1
VERSION=$2
APP="$E2E_ROOT/app"
DATA="$XDG_CONFIG_HOME/velmora"
e2e_install "$VELMORA" "$APP"

# run <expected status> <arguments...>: the output in $OUT, the error output in $ERR.
run() {
    local expected=$1 status=0
    shift
    env -u DISPLAY -u WAYLAND_DISPLAY "$APP/velmora" "$@" >"$E2E_ROOT/out" 2>"$E2E_ROOT/err" ||
        status=$?
    OUT=$(cat "$E2E_ROOT/out")
    ERR=$(cat "$E2E_ROOT/err")
    [ "$status" = "$expected" ] || fail "velmora $* ended with $status, not $expected: $ERR"
}
for version in --version -v "-platform offscreen --version"; do
    # shellcheck disable=SC2086
    run 0 $version
    [ "$OUT" = "Velmora $VERSION" ] || fail "velmora $version printed '$OUT'"
    [ -z "$ERR" ] || fail "velmora $version wrote to its error output: $ERR"
done
for help in --help -h; do
    run 0 "$help"
    for word in 使い方: --help --version "[フォルダ...]"; do
        [[ "$OUT" == *"$word"* ]] || fail "velmora $help does not say $word: $OUT"
    done
    [[ "$OUT" != *platform* ]] || fail "velmora $help lists Qt's own options: $OUT"
done
run 2 --no-such-option
[ -z "$OUT" ] || fail "an unknown option printed on the output: $OUT"
[[ "$ERR" == *no-such-option* && "$ERR" == *使い方:* ]] || fail "an unknown option: $ERR"
run 2 -x "$E2E_ROOT"
made=$(find "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME" "$HOME" "$APP" -mindepth 1 \
    ! -path "$APP/velmora" ! -path "$APP/Velmora.hlp" ! -path "$APP/velmora-log-relay")
[ -z "$made" ] || fail "the command line alone made files: $made"

# Two folders of projects.
project() { # project <folder> <title>
    mkdir -p "$1"
    printf 'LcfMapTree' >"$1/RPG_RT.lmt"
    printf '[RPG_RT]\r\nGameTitle=%s\r\n' "$2" >"$1/RPG_RT.ini"
}
GAMES="$E2E_ROOT/games"
project "$GAMES/first/Hero" Hero
project "$GAMES/second/Moon" Moon

e2e_start_display
cd /
e2e_launch "$APP/velmora" "$GAMES/first"
FIRST=$LAST_PID
MAIN=$(e2e_wait_window Velmora)
# A second start, with a folder relative to its own current folder: it hands it over and ends.
status=0
(cd "$GAMES" && timeout 20 "$APP/velmora" second) || status=$?
[ "$status" = 0 ] || fail "the second instance ended with $status"
[ -z "$(xdotool search --onlyvisible --name '^Velmora$' 2>/dev/null | grep -vx "$MAIN" || true)" ] ||
    fail "the second instance left a window or a message"
kill -0 "$FIRST" 2>/dev/null || fail "the first instance ended"
FOCUSED=""
for _ in $(seq 1 50); do
    FOCUSED=$(xdotool getwindowfocus 2>/dev/null || true)
    [ "$FOCUSED" = "$MAIN" ] && break
    sleep 0.1
done
[ "$FOCUSED" = "$MAIN" ] || fail "the first instance's window did not come to the front"
e2e_close_from_menu "$FIRST"
for found in "$GAMES/first/Hero/" "$GAMES/second/Moon/"; do
    grep -aqF "$found" "$DATA/data.uxu" || fail "$found is not in the catalogue: $(od -An -c "$DATA/data.uxu")"
done
echo "command_line: ok"
