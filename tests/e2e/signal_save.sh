#!/usr/bin/env bash
# The desktop ends the program with SIGTERM (logout, shutdown) or SIGHUP (the session went
# away): the close's saves still run. Each round deletes the entries of a prepared catalogue
# from the keyboard, sends the signal, and checks that the catalogue on disk lost them, that a
# backup was kept and that the settings, which only the close writes, were written.
. "$(dirname "$0")/e2e_lib.sh"
VELMORA=$1
e2e_start_display
APP="$E2E_ROOT/app"
DATA="$XDG_CONFIG_HOME/velmora"
e2e_install "$VELMORA" "$APP"
mkdir -p "$DATA"

# Velmora > RPG, RPG holding the entries /g/A/ "A" and /g/B/ "B".
printf 'UxU\x08\x0f\x00\x00\x00Velmora\x0a\x0d\x0bRPG\x0a\x0d\x12\x00\x00\x00\x1e/g/A/\x1cA\x1d/g/B/\x1cB\x1d\x1e' \
    > "$E2E_ROOT/prepared.uxu"
printf 'UxU\x08\x0f\x00\x00\x00Velmora\x0a\x0d\x0bRPG\x0a\x0d\x02\x00\x00\x00\x1e\x1e' > "$E2E_ROOT/emptied.uxu"

for SIG in TERM HUP; do
    cp "$E2E_ROOT/prepared.uxu" "$DATA/data.uxu"
    rm -f "$DATA/data.uxu.bak"
    e2e_launch "$APP/velmora"
    PID=$LAST_PID
    W=$(e2e_wait_window Velmora)
    # Into the list (Del in the tree deletes its folder), then すべて選択, アイテムを削除, and
    # yes to the question.
    xdotool mousemove --window "$W" 400 200 click 1
    sleep 0.3
    e2e_keys "$W" ctrl+a Delete
    BOX=$(e2e_wait_window "確認")
    e2e_keys "$BOX" Return
    sleep 0.5
    [ -f "$DATA/Velmora.ini" ] && fail "SIG$SIG: the settings were written before the signal"
    kill -s "$SIG" "$PID"
    e2e_wait_exit "$PID" 20
    cmp "$DATA/data.uxu" "$E2E_ROOT/emptied.uxu" || fail "SIG$SIG: the deletion was not saved"
    # The catalogue may have been saved by itself already, a moment after the deletion.
    cmp -s "$DATA/data.uxu.bak" "$E2E_ROOT/prepared.uxu" ||
        cmp -s "$DATA/data.uxu.bak" "$E2E_ROOT/emptied.uxu" ||
        fail "SIG$SIG: no backup of the catalogue"
    [ -f "$DATA/Velmora.ini" ] || fail "SIG$SIG: the settings were not saved"
    rm -f "$DATA/Velmora.ini"
done
echo "signal_save: ok"
