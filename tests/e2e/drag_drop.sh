#!/usr/bin/env bash
# Rows dragged with the mouse under a window manager: onto another folder of the tree (moved),
# the same with Ctrl held (copied), and within the list (moved to the end); each undone with
# Ctrl+Z. The catalogue of each state is read back from data.uxu, which the program saves by
# itself a moment after each change. Places on the screen are found from the selection's
# highlight, so that the fonts' sizes do not matter.
. "$(dirname "$0")/e2e_lib.sh"
VELMORA=$1
e2e_start_display
e2e_launch openbox
for _ in $(seq 1 50); do
    wmctrl -m >/dev/null 2>&1 && break
    sleep 0.1
done
APP="$E2E_ROOT/app"
DATA="$XDG_CONFIG_HOME/velmora"
e2e_install "$VELMORA" "$APP"
mkdir -p "$DATA"
printf '[Position]\r\ndisx=60\r\ndisy=60\r\nwinx=713\r\nwiny=367\r\n' > "$DATA/Velmora.ini"

# Velmora > RPG, Velmora > Other; RPG holds A, B and C.
catalogue() { # <RPG's block> <Other's block>
    local tree entries
    tree='Velmora\x0a\x0d\x0bRPG\x0a\x0d\x0bOther\x0a\x0d'
    entries="\\x1e$1\\x1e$2\\x1e"
    local elen
    elen=$(printf "$entries" | wc -c)
    printf 'UxU\x08\x17\x00\x00\x00'
    printf "$tree"
    printf "$(printf '\\x%02x\\x%02x\\x00\\x00' $((elen & 255)) $((elen >> 8)))"
    printf "$entries"
}
A='/g/A/\x1cA\x1d'
B='/g/B/\x1cB\x1d'
C='/g/C/\x1cC\x1d'
catalogue "$A$B$C" "" > "$E2E_ROOT/start.uxu"
catalogue "$C" "$A$B" > "$E2E_ROOT/moved.uxu"
catalogue "$A$B$C" "$A" > "$E2E_ROOT/copied.uxu"
catalogue "$B$C$A" "" > "$E2E_ROOT/reordered.uxu"
cp "$E2E_ROOT/start.uxu" "$DATA/data.uxu"

# Waits until data.uxu holds a state: wait_state <file> <what>
wait_state() {
    for _ in $(seq 1 100); do
        cmp -s "$DATA/data.uxu" "$1" && return 0
        sleep 0.1
    done
    od -c "$DATA/data.uxu" | head >&2
    fail "data.uxu is not $2"
}

# The first and last line of the selection's highlight in one column of the window (below
# its frame's title bar, which may have the same colour): "top bottom" on the screen.
highlight() {
    local found=""
    for _ in $(seq 1 30); do
        import -window root "$E2E_ROOT/screen.png"
        found=$(convert "$E2E_ROOT/screen.png" -crop "1x$((768 - WY))+$1+$WY" +repage txt:- |
            awk -F'[:(),]' -v offset="$WY" 'NR > 1 && !done {
                blue = $4 < 90 && $6 > 150 && $5 > 90
                if (blue && top == "") top = $2 + offset
                if (blue) bottom = $2 + offset
                if (!blue && top != "") done = 1 }
                END { if (top != "") print top, bottom }')
        [ -n "$found" ] && break
        sleep 0.2
    done
    echo "$found"
}

# Drags with the mouse from one point of the screen to another: drag <x> <y> <x> <y> [ctrl]
drag() {
    xdotool mousemove "$1" "$2"
    sleep 0.2
    xdotool mousedown 1
    sleep 0.2
    [ "${5:-}" = ctrl ] && xdotool keydown ctrl
    local i
    for i in 1 2 3 4 5 6 7 8; do
        xdotool mousemove $(($1 + ($3 - $1) * i / 8)) $(($2 + ($4 - $2) * i / 8))
        sleep 0.1
    done
    sleep 0.3
    xdotool mouseup 1
    [ "${5:-}" = ctrl ] && xdotool keyup ctrl
    sleep 0.5
}

e2e_launch "$APP/velmora"
PID=$LAST_PID
W=$(e2e_wait_window Velmora)
xdotool windowactivate --sync "$W" >/dev/null 2>&1 || true
sleep 0.5
eval "$(xwininfo -id "$W" | awk '/Absolute upper-left X/ {print "WX=" $4} /Absolute upper-left Y/ {print "WY=" $4}')"
# RPG is the selected folder: its row, and those of Velmora above and Other below it.
TREE_X=$((WX + 140))
read -r RTOP RBOTTOM <<<"$(highlight "$TREE_X")"
[ -n "$RTOP" ] || fail "no selected folder in the tree"
ROW=$((RBOTTOM - RTOP + 1))
OTHER_Y=$((RTOP + ROW + ROW / 2))

# Into the list, and its first two rows selected from the keyboard.
LIST_X=$((WX + 450))
xdotool mousemove "$LIST_X" $((WY + 330)) click 1
sleep 0.3
xdotool key --clearmodifiers Home shift+Down
sleep 0.3
read -r LTOP LBOTTOM <<<"$(highlight "$LIST_X")"
[ -n "$LTOP" ] || fail "no selected rows in the list"
ROW0_Y=$(((LTOP + LBOTTOM) / 2)) # the band stops at the grid line below the first row

# A and B onto Other, then back.
drag "$LIST_X" "$ROW0_Y" "$TREE_X" "$OTHER_Y"
wait_state "$E2E_ROOT/moved.uxu" "the rows moved to Other"
xdotool key --clearmodifiers ctrl+z
wait_state "$E2E_ROOT/start.uxu" "the move undone"

# A copied onto Other with Ctrl held, then back.
xdotool mousemove "$LIST_X" "$ROW0_Y" click 1
sleep 0.3
drag "$LIST_X" "$ROW0_Y" "$TREE_X" "$OTHER_Y" ctrl
wait_state "$E2E_ROOT/copied.uxu" "the row copied to Other"
xdotool key --clearmodifiers ctrl+z
wait_state "$E2E_ROOT/start.uxu" "the copy undone"
# The undo showed Other, where it took the copy away: back to RPG.
xdotool mousemove "$TREE_X" $(((RTOP + RBOTTOM) / 2)) click 1
sleep 0.5

# A below the last row, then back.
xdotool mousemove "$LIST_X" "$ROW0_Y" click 1
sleep 0.3
drag "$LIST_X" "$ROW0_Y" "$LIST_X" $((WY + 330))
wait_state "$E2E_ROOT/reordered.uxu" "the row moved to the end"
xdotool key --clearmodifiers ctrl+z
wait_state "$E2E_ROOT/start.uxu" "the reorder undone"

e2e_close_from_menu "$PID"
cmp "$DATA/data.uxu" "$E2E_ROOT/start.uxu" || fail "the close wrote another catalogue"
echo "drag_drop: ok"
