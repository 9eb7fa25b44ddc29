#!/usr/bin/env bash
# After every dialog and window the program shows, the keyboard is back in the main window,
# in the control that had it: the search options dialog, a search that ends by itself (the
# progress dialog), a message box, the About box, the preferences, (with a window manager)
# the help window, and the message that refuses an empty folder name (the reopened name
# editor has the keyboard).
# Run once on a bare X server, where nothing hands the focus back, and once under a window
# manager (openbox, which the test command installs). Each step is checked by what only the
# keyboard in the right control can do; the files written at close tell the rest.
. "$(dirname "$0")/e2e_lib.sh"
VELMORA=$1

# Waits until a visible window whose title matches the pattern is there (0) or, with "gone",
# is not (0); 1 else. A plain title matches only itself.
window_is() {
    local title=$1 want=$2
    case $title in ^*) ;; *) title="^${title}\$" ;; esac
    for _ in $(seq 1 50); do
        if xdotool search --onlyvisible --name "$title" >/dev/null 2>&1; then
            [ "$want" = there ] && return 0
        else
            [ "$want" = gone ] && return 0
        fi
        sleep 0.1
    done
    return 1
}

# Presses keys wherever the keyboard is now: nothing here chooses a window for them.
press() {
    for k in "$@"; do
        xdotool key --clearmodifiers "$k"
        sleep 0.3
    done
}

# F3 opens the search options only when the main window has the keyboard; Esc closes them.
expect_keyboard() {
    press F3
    window_is "RPGツクール2000検索" there || fail "$1: F3 does nothing"
    press Escape
    window_is "RPGツクール2000検索" gone || fail "$1: the search options did not close"
}

click_on() { # click_on <window> <x> <y>, relative to the window
    xdotool mousemove --window "$1" "$2" "$3" click 1
    sleep 0.3
}

run_pass() {
    local wm=$1 pass_root="$E2E_ROOT/$1"
    local APP="$pass_root/app" GAMES="$pass_root/games"
    mkdir -p "$GAMES/A"
    touch "$GAMES/A/RPG_RT.lmt"     # a project without its runtime: F5 says so in a box
    e2e_install "$VELMORA" "$APP"
    touch "$APP/portable.txt"       # the files beside the program, whatever the default
    e2e_launch "$APP/velmora"
    local PID=$LAST_PID W
    W=$(e2e_wait_window Velmora)
    xdotool windowfocus --sync "$W" 2>/dev/null || true
    sleep 0.5

    # The list has the keyboard (a click into it), then a search that ends by itself.
    click_on "$W" 400 200
    press F3
    window_is "RPGツクール2000検索" there || fail "$wm: F3 did not open the search options"
    sleep 0.3 # the start folder's edit takes the keyboard once the dialog is up
    xdotool type --delay 20 "$GAMES"
    press alt+s
    window_is "RPGSearch" gone || fail "$wm: the search did not end"
    sleep 0.5
    expect_keyboard "$wm: after a search"

    # A message box: F5 on the found project, whose RPG_RT.exe is missing.
    press Down F5
    window_is "ゲーム実行" there || fail "$wm: F5 on a project without its runtime told nothing"
    press Return
    window_is "ゲーム実行" gone || fail "$wm: the message box did not close"
    expect_keyboard "$wm: after a message box"

    # The About box.
    press alt+h a
    window_is "バージョン情報" there || fail "$wm: the About box did not open"
    press Escape
    window_is "バージョン情報" gone || fail "$wm: the About box did not close"
    expect_keyboard "$wm: after the About box"

    # The preferences, from the Edit menu (its last item), closed with OK.
    press alt+e Up Return
    window_is "環境設定" there || fail "$wm: 環境設定 did not open"
    press alt+o
    window_is "環境設定" gone || fail "$wm: 環境設定 did not close with OK"
    expect_keyboard "$wm: after the preferences"

    if [ "$wm" = openbox ]; then
        # The help window closes through the window manager (Alt+F4).
        press F1
        window_is "^Velmora ヘルプ|ヘルプ" there || fail "$wm: F1 did not open the help window"
        press alt+F4
        window_is "^Velmora ヘルプ|ヘルプ" gone || fail "$wm: the help window did not close"
        expect_keyboard "$wm: after the help window"
    fi

    # Still the list: Ctrl+A and Del (answered Yes) empty the folder.
    press ctrl+a Delete
    sleep 0.5
    press y                         # the question whether to delete them
    sleep 0.3

    # The tree has the keyboard (a click on its empty lower part, wherever the tool bars put
    # it), then a dialog, then Up selects the folder above RPG (Velmora), which the close
    # keeps as the tree's index.
    click_on "$W" 40 $(( $(xdotool getwindowgeometry "$W" | awk '/Geometry/ { split($2, g, "x"); print g[2] }') - 60 ))
    press alt+h a
    window_is "バージョン情報" there || fail "$wm: the About box did not open from the tree"
    press Escape
    window_is "バージョン情報" gone || fail "$wm: the About box did not close"
    # A refused folder name: after the message, the reopened editor has the keyboard, and
    # what is typed there names the folder.
    press F2 ctrl+a BackSpace Return
    window_is "名前の変更" there || fail "$wm: an empty folder name was not refused"
    press Return
    window_is "名前の変更" gone || fail "$wm: the refusal did not close"
    sleep 0.3
    xdotool type --delay 20 "Games"
    press Return
    press Up
    press alt+f x
    e2e_wait_exit "$PID" 20

    printf 'UxU\x08\x11\x00\x00\x00Velmora\x0a\x0d\x0bGames\x0a\x0d\x02\x00\x00\x00\x1e\x1e' > "$pass_root/expected.uxu"
    cmp "$APP/data.uxu" "$pass_root/expected.uxu" ||
        fail "$wm: Ctrl+A and Del after the dialogs did not empty the list, or the folder was not named after the refusal"
    tr -d '\r' < "$APP/Velmora.ini" | awk '/^\[/{s=$0} s=="[TreeView]" && $0=="Index=0"{f=1} END{exit !f}' ||
        fail "$wm: Up after the About box did not move in the tree ($(tr -d "\r" < "$APP/Velmora.ini" | grep -A2 TreeView | tr "\n" " "))"
    echo "focus_after_dialogs ($wm): ok"
}

e2e_start_display
run_pass bare
if command -v openbox >/dev/null 2>&1; then
    openbox >/dev/null 2>&1 &
    PIDS+=("$!")
    sleep 1
    run_pass openbox
else
    echo "focus_after_dialogs: openbox is not installed (scripts/install-deps.sh test installs it); the pass under a window manager was not run"
fi
