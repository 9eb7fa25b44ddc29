#!/usr/bin/env bash
# Play history as a user makes it: a game started twice with F5 from the keyboard (a native
# stand-in that plays for a second), the figure columns chosen in the View menu, a close and a
# new start. library.db holds both plays with their times and the figures made from them, and
# the columns come back shown. With VELMORA_E2E_SHOTS set to a folder, the list after the
# new start is saved there as history-list.png.
. "$(dirname "$0")/e2e_lib.sh"
VELMORA=$1
export XDG_DATA_HOME="$E2E_ROOT/data"
e2e_start_display
APP="$E2E_ROOT/app"
DATA="$XDG_CONFIG_HOME/velmora"
LIBRARY="$XDG_DATA_HOME/velmora/library.db"
e2e_install "$VELMORA" "$APP"
mkdir -p "$DATA"

GAME="$E2E_ROOT/games/Hero"
mkdir -p "$GAME"
touch "$GAME/RPG_RT.lmt"
# Needs no RTP: started without asking.
printf '[RPG_RT]\r\nGameTitle=Hero\r\nFullPackageFlag=1\r\n' > "$GAME/RPG_RT.ini"
PLAYER="$E2E_ROOT/player"
cat > "$PLAYER" <<'SH'
#!/bin/sh
sleep 1
echo played >> "$0.runs"
SH
chmod +x "$PLAYER"

# Velmora > RPG holding the one game; games start with the native interpreter, in a window.
entry="$GAME/"
entries=$(printf '\x1e%s\x1cHero\x1d\x1e' "$entry")
len=${#entries}
{
    printf 'UxU\x08\x0f\x00\x00\x00Velmora\x0a\x0d\x0bRPG\x0a\x0d'
    printf "$(printf '\\x%02x\\x%02x\\x%02x\\x%02x' $((len & 255)) $(((len >> 8) & 255)) \
        $(((len >> 16) & 255)) $(((len >> 24) & 255)))"
    printf '%s' "$entries"
} > "$DATA/data.uxu"
printf '[B_Setting]\r\nstartsize=1\r\n[Wine]\r\nRuntime=1\r\nNativeCommand=%s\r\n' "$PLAYER" \
    > "$DATA/Velmora.ini"

plays_done() {
    [ -f "$PLAYER.runs" ] && [ "$(wc -l < "$PLAYER.runs")" -ge "$1" ]
}

e2e_launch "$APP/velmora"
PID=$LAST_PID
W=$(e2e_wait_window Velmora)
# The game twice from the list, then the three columns from the View menu (each item once
# its menu has had time to open on a busy machine).
e2e_keys "$W" Tab Home F5
for _ in $(seq 1 300); do plays_done 1 && break; sleep 0.1; done
plays_done 1 || fail "F5 did not start the game"
e2e_keys "$W" F5
for _ in $(seq 1 300); do plays_done 2 && break; sleep 0.1; done
plays_done 2 || fail "the second F5 did not start the game"
for item in l p n; do
    e2e_keys "$W" alt+v
    sleep 0.7
    e2e_keys "$W" "$item"
done
# Each end reaches the history as the process ends (the file is read beside the program).
q() { sqlite3 -batch -noheader "$LIBRARY" "$1"; }
for _ in $(seq 1 300); do
    [ "$(q 'SELECT count(*) FROM plays WHERE state = 1' 2>/dev/null)" = 2 ] && break
    sleep 0.1
done
e2e_close_from_menu "$PID"

[ -f "$LIBRARY" ] || fail "no library.db in $XDG_DATA_HOME/velmora"
[ "$(stat -c %a "$XDG_DATA_HOME/velmora")" = 700 ] || fail "the history's folder is open to others"
[ "$(q 'PRAGMA integrity_check')" = ok ] || fail "library.db: $(q 'PRAGMA integrity_check')"
[ "$(q "SELECT count(*) FROM plays WHERE path = CAST('$entry' AS BLOB) AND kind = 0 AND runtime = 1 AND state = 1 AND exit_code = 0 AND ended - started >= 1000")" = 2 ] ||
    fail "the plays: $(q 'SELECT kind, runtime, state, exit_code, ended - started FROM plays')"
[ "$(q "SELECT plays FROM games WHERE path = CAST('$entry' AS BLOB)")" = 2 ] ||
    fail "the figures: $(q 'SELECT plays, play_ms FROM games')"
[ "$(q "SELECT play_ms >= 2000 FROM games WHERE path = CAST('$entry' AS BLOB)")" = 1 ] ||
    fail "the play time: $(q 'SELECT play_ms FROM games')"
for key in LastPlayed PlayTime Plays; do
    grep -q "^$key=1" "$DATA/Velmora.ini" || fail "Velmora.ini does not keep $key shown"
done

# The next start shows the figures; its close keeps everything as it was.
e2e_launch "$APP/velmora"
PID=$LAST_PID
W=$(e2e_wait_window Velmora)
if [ -n "${VELMORA_E2E_SHOTS:-}" ]; then
    xdotool windowsize "$W" 1000 300
    sleep 1
    import -window root "$VELMORA_E2E_SHOTS/history-list.png"
fi
e2e_close_from_menu "$PID"
[ "$(q 'SELECT sum(plays) FROM games')" = 2 ] || fail "the new start changed the figures"
grep -q '^Plays=1' "$DATA/Velmora.ini" || fail "the new start dropped the columns"
echo "play_history: ok"
