#!/usr/bin/env bash
# The main window's place under a real window manager, whose frames have a title bar: the
# saved corner is the frame's and stays put over starts that show a message before the
# window (a catalogue that cannot be read); a window closed maximised comes back maximised
# and restores to its place; the dialogs of one size offer no maximise action; a place saved on
# a larger screen comes back within this one.
# Usage: window_frame.sh <velmora> <catalogue that cannot be read>
. "$(dirname "$0")/e2e_lib.sh"
VELMORA=$1
BAD_CATALOGUE=$2
e2e_start_display
e2e_launch openbox
for _ in $(seq 1 50); do
    wmctrl -m >/dev/null 2>&1 && break
    sleep 0.1
done
wmctrl -m >/dev/null 2>&1 || fail "the window manager did not start"
APP="$E2E_ROOT/app"
e2e_install "$VELMORA" "$APP"
INI="$APP/Velmora.ini"
printf '[Position]\r\ndisx=100\r\ndisy=50\r\nwinx=600\r\nwiny=300\r\n' > "$INI"

is_dialog() {
    xprop -id "$1" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_DIALOG
}

# Answers every message box of the process with Enter and prints the main window's id.
main_window() {
    local pid=$1 main="" id
    for _ in $(seq 1 150); do
        main=""
        for id in $(xdotool search --all --onlyvisible --pid "$pid" --name '^Velmora$' 2>/dev/null || true); do
            if is_dialog "$id"; then
                xdotool windowactivate --sync "$id" >/dev/null 2>&1 || true
                xdotool key --clearmodifiers Return
                sleep 0.3
                main=""
                continue 2
            fi
            main=$id
        done
        if [ -n "$main" ]; then
            echo "$main"
            return 0
        fi
        sleep 0.1
    done
    fail "the main window did not appear"
}

# The frame's left, top and the client area's width, height: "x y w h".
frame_of() {
    local id=$1 extents x y w h
    for _ in $(seq 1 50); do
        extents=$(xprop -id "$id" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ' ')
        [ -n "$extents" ] && break
        sleep 0.1
    done
    [ -n "$extents" ] || fail "no frame extents"
    eval "$(xwininfo -id "$id" | awk '/Absolute upper-left X/ {print "x=" $4} /Absolute upper-left Y/ {print "y=" $4} /Width:/ {print "w=" $2} /Height:/ {print "h=" $2}')"
    IFS=, read -r left _ top _ <<<"$extents"
    echo "$((x - left)) $((y - top)) $w $h"
}

# Waits until the window's frame and size are "x y w h".
wait_frame() {
    local id=$1 want=$2 now=""
    for _ in $(seq 1 50); do
        now=$(frame_of "$id")
        [ "$now" = "$want" ] && return 0
        sleep 0.1
    done
    fail "frame is '$now', not '$want'"
}

ini_value() {
    sed -n "/^\[$1\]/,/^\[/p" "$INI" | tr -d '\r' | sed -n "s/^$2=//p" | head -n 1
}

close_window() {
    local pid=$1 id=$2
    xdotool windowactivate --sync "$id" >/dev/null 2>&1 || true
    sleep 0.2
    xdotool key --clearmodifiers alt+f
    sleep 0.3
    xdotool key --clearmodifiers x
    e2e_wait_exit "$pid" 20
}

# Two starts, each showing the catalogue's messages before the window.
for start in 1 2; do
    cp "$BAD_CATALOGUE" "$APP/data.uxu"
    rm -f "$APP"/data.uxu.rejected*
    e2e_launch "$APP/velmora"
    W=$(main_window "$LAST_PID")
    wait_frame "$W" "50 100 600 300"
    close_window "$LAST_PID" "$W"
    [ "$(ini_value Position disx)" = 100 ] || fail "start $start saved disx=$(ini_value Position disx)"
    [ "$(ini_value Position disy)" = 50 ] || fail "start $start saved disy=$(ini_value Position disy)"
done

# Maximised by the user, then closed.
rm -f "$APP/data.uxu" "$APP"/data.uxu.rejected*
e2e_launch "$APP/velmora"
W=$(main_window "$LAST_PID")
wait_frame "$W" "50 100 600 300"
wmctrl -i -r "$W" -b add,maximized_vert,maximized_horz
for _ in $(seq 1 50); do
    xprop -id "$W" _NET_WM_STATE | grep -q MAXIMIZED_HORZ && break
    sleep 0.1
done
sleep 0.3
close_window "$LAST_PID" "$W"
[ "$(ini_value Velmora Maximized)" = 1 ] || fail "Maximized=$(ini_value Velmora Maximized)"
for key in disx=100 disy=50 winx=600 winy=300; do
    [ "$(ini_value Position "${key%=*}")" = "${key#*=}" ] || fail "maximised: ${key%=*}=$(ini_value Position "${key%=*}")"
done

# It comes back maximised and, restored, takes its place again.
e2e_launch "$APP/velmora"
W=$(main_window "$LAST_PID")
for _ in $(seq 1 50); do
    xprop -id "$W" _NET_WM_STATE | grep -q MAXIMIZED_HORZ && break
    sleep 0.1
done
xprop -id "$W" _NET_WM_STATE | grep -q MAXIMIZED_VERT || fail "the window did not come back maximised"
wmctrl -i -r "$W" -b remove,maximized_vert,maximized_horz
wait_frame "$W" "50 100 600 300"

# The About box, the search options and the preferences (the Edit menu's last item): one
# size, no maximise action.
for dialog in "alt+h a:バージョン情報:Return" "F3:RPGツクール2000検索:Escape" \
    "alt+e Up Return:環境設定:Escape"; do
    IFS=: read -r keys title closer <<<"$dialog"
    xdotool windowactivate --sync "$W" >/dev/null 2>&1 || true
    sleep 0.2
    for k in $keys; do
        xdotool key --clearmodifiers "$k"
        sleep 0.3
    done
    D=$(e2e_wait_window "$title")
    actions=$(xprop -id "$D" _NET_WM_ALLOWED_ACTIONS)
    echo "$actions" | grep -q _NET_WM_ACTION_CLOSE || fail "$title: $actions"
    if echo "$actions" | grep -q -e MAXIMIZE -e _NET_WM_ACTION_RESIZE; then
        fail "$title can be maximised or resized: $actions"
    fi
    xdotool windowactivate --sync "$D" >/dev/null 2>&1 || true
    xdotool key --clearmodifiers "$closer"
    sleep 0.3
done
close_window "$LAST_PID" "$W"
[ "$(ini_value Velmora Maximized)" = 0 ] || fail "restored, yet Maximized=$(ini_value Velmora Maximized)"

# A place saved on a larger screen (1280 x 800) comes back with the whole frame, title bar and
# borders included, on this one (1024 x 768).
printf '[Position]\r\ndisx=100\r\ndisy=101\r\nwinx=1000\r\nwiny=700\r\n' > "$INI"
e2e_launch "$APP/velmora"
W=$(main_window "$LAST_PID")
inside=""
for _ in $(seq 1 50); do
    extents=$(xprop -id "$W" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ' ')
    IFS=, read -r left right top bottom <<<"$extents"
    read -r fx fy cw ch <<<"$(frame_of "$W")"
    if [ -n "$bottom" ] && [ "$fx" -ge 0 ] && [ "$fy" -ge 0 ] &&
        [ $((fx + left + cw + right)) -le 1024 ] && [ $((fy + top + ch + bottom)) -le 768 ]; then
        inside=yes
        break
    fi
    sleep 0.1
done
[ -n "$inside" ] || fail "the frame is not on the screen: $fx $fy ${cw}x$ch, borders $extents"
[ "$(ini_value Position winx)" = 1000 ] || fail "the stored place changed before the close"
close_window "$LAST_PID" "$W"
[ "$(ini_value Position winx)" -le 1024 ] || fail "the close kept winx=$(ini_value Position winx)"
echo "window_frame: ok"
