#!/usr/bin/env bash
# A search from the keyboard reaches the catalogue file by itself a moment later: after
# kill -9, which runs no close, the next start still has the found projects.
. "$(dirname "$0")/e2e_lib.sh"
VELMORA=$1
e2e_start_display
APP="$E2E_ROOT/app"
DATA="$XDG_CONFIG_HOME/velmora"
e2e_install "$VELMORA" "$APP"

GAMES="$E2E_ROOT/games"
mkdir -p "$GAMES/One" "$GAMES/Two"
touch "$GAMES/One/RPG_RT.lmt" "$GAMES/Two/RPG_RT.lmt"
printf '[RPG_RT]\r\nGameTitle=First\r\n' > "$GAMES/One/RPG_RT.ini"
printf '[RPG_RT]\r\nGameTitle=Second\r\n' > "$GAMES/Two/RPG_RT.ini"

holds_projects() {
    [ -f "$1" ] && grep -aq "$GAMES/One/.First" "$1" && grep -aq "$GAMES/Two/.Second" "$1"
}

e2e_launch "$APP/velmora"
PID=$LAST_PID
W=$(e2e_wait_window Velmora)
e2e_keys "$W" F3
D=$(e2e_wait_window "RPGツクール2000検索")
xdotool windowfocus "$D"
sleep 0.3
xdotool type --delay 20 "$GAMES"
sleep 0.3
e2e_keys "$D" alt+s
for _ in $(seq 1 100); do
    if ! xdotool search --onlyvisible --name '^RPGSearch$' >/dev/null 2>&1 &&
       ! xdotool search --onlyvisible --name '^RPGツクール2000検索$' >/dev/null 2>&1; then
        break
    fi
    sleep 0.1
done
# About 2 s after the last change; a busy machine may take a little longer.
for _ in $(seq 1 100); do
    holds_projects "$DATA/data.uxu" && break
    sleep 0.1
done
holds_projects "$DATA/data.uxu" || fail "the found projects were not saved within 10 s"
[ -f "$DATA/Velmora.ini" ] && fail "Velmora.ini was written before the close"
kill -9 "$PID"
e2e_wait_exit "$PID" 10

# The next start reads them back, and its close writes them again.
e2e_launch "$APP/velmora"
e2e_close_from_menu "$LAST_PID"
holds_projects "$DATA/data.uxu" || fail "the next start lost the found projects"
echo "autosave: ok"
