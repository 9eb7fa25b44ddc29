#!/usr/bin/env bash
# A first start and close write every settings key with its first-start value; then F3, a
# typed start folder and 検索開始(&S) find the projects, and the close stores them in the
# catalogue in the walk's order with their titles.
. "$(dirname "$0")/e2e_lib.sh"
VELMORA=$1
e2e_start_display
APP="$E2E_ROOT/app"
e2e_install "$VELMORA" "$APP"

e2e_launch "$APP/velmora"
e2e_close_from_menu "$LAST_PID"

DATA="$XDG_CONFIG_HOME/velmora"
INI="$DATA/Velmora.ini"
[ -f "$INI" ] || fail "no Velmora.ini after the first close"
# Every key of the record and of the layout, with the first-start values.
expect_key() {
    local section=$1 line=$2
    awk -v s="[$section]" -v l="$line" '
        { sub(/\r$/, "") }
        /^\[/ { inside = ($0 == s); next }
        inside && $0 == l { found = 1 }
        END { exit found ? 0 : 1 }' "$INI" || fail "[$section] $line missing from Velmora.ini"
}
expect_present() {
    local section=$1 key=$2
    awk -v s="[$section]" -v k="$key" '
        { sub(/\r$/, "") }
        /^\[/ { inside = ($0 == s); next }
        inside && index($0, k "=") == 1 { found = 1 }
        END { exit found ? 0 : 1 }' "$INI" || fail "[$section] $key missing from Velmora.ini"
}
for kv in position=1 startsize=0 dblclick=0; do expect_key B_Setting "$kv"; done
for kv in rowselect=1 gridline=1 hottrack=0 bgcolor=0; do expect_key L_Setting "$kv"; done
for kv in use=0 path=; do expect_key Try_Setting "$kv"; done
for kv in colum1=360 colum2=150; do expect_key Columns "$kv"; done
for kv in Fpath= Insert=1 DupChk=0; do expect_key RPGSearch "$kv"; done
for kv in Nml=1 Apl=0 Kem=0; do expect_key ToolBar "$kv"; done
for n in 1 2 3 4 5 6 7 8; do expect_key AplBar "AplButton$n="; expect_key AplBar "AplChk$n=0"; done
for kv in pon_Path= har_Path= tam_Path= sor_Path=; do expect_key KemBar "$kv"; done
for k in disx disy winx winy; do expect_present Position "$k"; done
expect_key Position winx=713
expect_key Position winy=367
for k in NmlPosx NmlPosy AplPosx AplPosy KemPosx KemPosy; do expect_present ToolBarPos "$k"; done
for kv in BGColor=16777215 FontColor=-2147483640 FontSize=10; do expect_key ListView "$kv"; done
expect_key ListView "FontName=$(printf '\x82\x6c\x82\x72 \x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e')"
for kv in Index=1 Width=165; do expect_key TreeView "$kv"; done
for kv in Command=wine Locale=ja_JP.UTF-8 Prefix= Runtime=0 NativeCommand=easyrpg-player; do
    expect_key Wine "$kv"
done
expect_key Archive "LibraryFolder=~/Games/RPG2000"

# Projects on disk: A holds the nested project Inner; B has no title file.
GAMES="$E2E_ROOT/games"
mkdir -p "$GAMES/A/Inner" "$GAMES/B" "$GAMES/C"
touch "$GAMES/A/RPG_RT.lmt" "$GAMES/A/Inner/RPG_RT.lmt" "$GAMES/B/RPG_RT.lmt"
printf '[RPG_RT]\r\nGameTitle=Alpha\r\n' > "$GAMES/A/RPG_RT.ini"
printf '[RPG_RT]\r\nGameTitle=\x93\xe0\x91\xa4\r\n' > "$GAMES/A/Inner/RPG_RT.ini"   # 内側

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
# The progress dialog closes by itself when the walk has ended.
for _ in $(seq 1 100); do
    if ! xdotool search --onlyvisible --name '^RPGSearch$' >/dev/null 2>&1 &&
       ! xdotool search --onlyvisible --name '^RPGツクール2000検索$' >/dev/null 2>&1; then
        break
    fi
    sleep 0.1
done
sleep 0.5
e2e_close_from_menu "$PID"

# The catalogue: Velmora (no entries), RPG with the three projects in the walk's order.
{
    printf 'UxU\x08\x0f\x00\x00\x00Velmora\x0a\x0d\x0bRPG\x0a\x0d'
    ENTRIES=$(printf '\x1e%s\x1c\x93\xe0\x91\xa4\x1d%s\x1cAlpha\x1d%s\x1c\x90\xdd\x92\xe8\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1\x1d\x1e' \
        "$GAMES/A/Inner/" "$GAMES/A/" "$GAMES/B/" | od -An -tx1 | tr -d ' \n')
    LEN=$(( ${#ENTRIES} / 2 ))
    printf "$(printf '\\x%02x\\x%02x\\x%02x\\x%02x' $((LEN & 255)) $(((LEN >> 8) & 255)) $(((LEN >> 16) & 255)) $(((LEN >> 24) & 255)))"
    printf "$(echo "$ENTRIES" | sed 's/../\\x&/g')"
} > "$E2E_ROOT/expected.uxu"
if ! cmp "$DATA/data.uxu" "$E2E_ROOT/expected.uxu"; then
    od -c "$DATA/data.uxu" | head -20 >&2
    fail "data.uxu does not hold the found projects"
fi
grep -q '^Fpath=' "$INI" || fail "the search options were not kept"
tr -d '\r' < "$INI" | grep -qx "Fpath=$GAMES" || fail "Fpath is not the typed start folder"
echo "settings_search: ok"
