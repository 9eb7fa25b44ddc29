#!/usr/bin/env bash
# The built program started in an empty folder, closed through its File menu from the
# keyboard, leaves the default catalogue in the config folder (beside the program only for a
# portable copy); a second start while the first runs says so, calls the first to the front
# and ends, and the first keeps working.
. "$(dirname "$0")/e2e_lib.sh"
VELMORA=$1
e2e_start_display
APP="$E2E_ROOT/app"
DATA="$XDG_CONFIG_HOME/velmora"
e2e_install "$VELMORA" "$APP"

cd /   # the files are found in the program's folder whatever the current folder
e2e_launch "$APP/velmora"
FIRST=$LAST_PID
FIRST_WINDOW=$(e2e_wait_window Velmora)
# The first window out of the way of the box, and the pointer used once before: answering the
# box with the mouse then sends the first instance no event at all (no key, no pointer
# entering it), so it must come to the front on the request alone.
xdotool windowmove --sync "$FIRST_WINDOW" 300 400
xdotool mousemove 1000 100 click 1

# A second instance: its message box, then it ends by itself once the box is answered.
e2e_launch "$APP/velmora"
SECOND=$LAST_PID
BOX=""
for _ in $(seq 1 100); do
    for id in $(xdotool search --onlyvisible --pid "$SECOND" 2>/dev/null || true); do
        BOX=$id
    done
    [ -n "$BOX" ] && break
    sleep 0.1
done
[ -n "$BOX" ] || fail "the second instance showed no message box"
[ "$(xdotool getwindowname "$BOX")" = "Velmora" ] || fail "message box caption: $(xdotool getwindowname "$BOX")"
# OK, the box's default button, is at its lower right.
eval "$(xdotool getwindowgeometry --shell "$BOX")"
xdotool mousemove --sync --window "$BOX" $((WIDTH - 50)) $((HEIGHT - 22)) click 1
e2e_wait_exit "$SECOND" 20
[ ! -e "$DATA/data.uxu" ] || fail "the second instance wrote the catalogue"
kill -0 "$FIRST" 2>/dev/null || fail "the first instance ended"
# The first instance's window has been called to the front.
MAIN=$(e2e_wait_window Velmora)
FOCUSED=""
for _ in $(seq 1 50); do
    FOCUSED=$(xdotool getwindowfocus 2>/dev/null || true)
    [ "$FOCUSED" = "$MAIN" ] && break
    sleep 0.1
done
[ "$FOCUSED" = "$MAIN" ] || fail "the first instance's window did not come to the front"

# The first instance still answers: close it from the keyboard through ファイル(&F) > 終了(&X).
e2e_close_from_menu "$FIRST"

printf 'UxU\x08\x0f\x00\x00\x00Velmora\x0a\x0d\x0bRPG\x0a\x0d\x02\x00\x00\x00\x1e\x1e' > "$E2E_ROOT/expected.uxu"
[ "$(stat -c %s "$DATA/data.uxu")" = 29 ] || fail "data.uxu is $(stat -c %s "$DATA/data.uxu") bytes"
cmp "$DATA/data.uxu" "$E2E_ROOT/expected.uxu" || fail "data.uxu differs from the default tree"
[ -f "$DATA/Velmora.ini" ] || fail "no Velmora.ini in the config folder"
# Nothing of the user's lands beside a program that is no portable copy (a build folder).
[ ! -e "$APP/data.uxu" ] && [ ! -e "$APP/Velmora.ini" ] || fail "files written beside the program"

# After the first has ended, a new start succeeds (the lock went with the process).
e2e_launch "$APP/velmora"
e2e_close_from_menu "$LAST_PID"

# A portable copy (the marker beside the program) keeps its files beside itself.
PORTABLE="$E2E_ROOT/portable"
e2e_install "$VELMORA" "$PORTABLE"
touch "$PORTABLE/portable.txt"
e2e_launch "$PORTABLE/velmora"
e2e_close_from_menu "$LAST_PID"
cmp "$PORTABLE/data.uxu" "$E2E_ROOT/expected.uxu" || fail "the portable copy's data.uxu"
[ -f "$PORTABLE/Velmora.ini" ] || fail "no Velmora.ini beside the portable copy"
echo "startup_close: ok"
