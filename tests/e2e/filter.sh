#!/usr/bin/env bash
# The filter box as a user drives it: Ctrl+F, a word typed in hiragana that finds a title in
# katakana and one in half-width katakana, Down into the list, Shift+Down, Del and Enter on
# the question: exactly the two entries shown leave the catalogue written at close, and the
# first entry of the folder, which the filter hid, stays.
. "$(dirname "$0")/e2e_lib.sh"
VELMORA=$1
e2e_start_display
APP="$E2E_ROOT/app"
DATA="$XDG_CONFIG_HOME/velmora"
e2e_install "$VELMORA" "$APP"
mkdir -p "$DATA"

# Velmora > RPG with /g/b/ Moon, /g/a/ ユウシャ and /g/c/ ﾕｳｼｬ (CP932).
entries() {
    printf '\x1e/g/b/\x1cMoon\x1d/g/a/\x1c\x83\x86\x83\x45\x83\x56\x83\x83\x1d'
    printf '/g/c/\x1c\xd5\xb3\xbc\xac\x1d\x1e'
}
catalogue() { # catalogue <entry bytes file>
    local len
    len=$(stat -c %s "$1")
    printf 'UxU\x08\x0f\x00\x00\x00Velmora\x0a\x0d\x0bRPG\x0a\x0d'
    printf "$(printf '\\x%02x\\x%02x\\x%02x\\x%02x' $((len & 255)) $(((len >> 8) & 255)) \
        $(((len >> 16) & 255)) $(((len >> 24) & 255)))"
    cat "$1"
}
entries > "$E2E_ROOT/entries"
catalogue "$E2E_ROOT/entries" > "$DATA/data.uxu"
printf '\x1e/g/b/\x1cMoon\x1d\x1e' > "$E2E_ROOT/left"
catalogue "$E2E_ROOT/left" > "$E2E_ROOT/expected.uxu"

e2e_launch "$APP/velmora"
PID=$LAST_PID
W=$(e2e_wait_window Velmora)
e2e_keys "$W" ctrl+f
xdotool type --delay 150 "ゆうしゃ"
sleep 0.5
e2e_keys "$W" Down shift+Down Delete
# The question of the deletion ("確認"): Enter answers Yes.
BOX=""
for _ in $(seq 1 50); do
    BOX=$(xdotool search --onlyvisible --name "^確認\$" 2>/dev/null | head -n 1 || true)
    [ -n "$BOX" ] && break
    sleep 0.1
done
[ -n "$BOX" ] || fail "Del among the filtered rows asked nothing"
e2e_keys "$BOX" Return
e2e_close_from_menu "$PID"
cmp "$DATA/data.uxu" "$E2E_ROOT/expected.uxu" || fail "data.uxu: $(od -An -c "$DATA/data.uxu")"
echo "filter: ok"
