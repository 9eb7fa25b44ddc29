#!/usr/bin/env bash
# The built program with large catalogues, measured from outside on a private X server, each
# figure against its reference in the same run (medians of the rounds):
#   - start-up to the window shown, at 100,000 and 1,000,000 entries, against an empty
#     catalogue: goal at most 3x;
#   - the CPU the program used until it went idle (below 5% of a core over half a second),
#     against its own time to the window shown: goal at most 2x;
#   - resident memory per entry once idle, above the empty catalogue's, against the file's
#     bytes per entry: goal at most 3x;
#   - close (ファイル > 終了 until the process has ended, the catalogue written) at 1,000,000
#     entries, against cp + sync -f of the same file: goal at most 5x.
# The catalogues come from make_catalogue (folders of 10,000 entries; the first is shown).
#
#   startup_bench.sh VELMORA MAKE_CATALOGUE [--quick]
#
# Each size is measured twice: in folders of 10,000 entries, and all in the folder shown at
# start (whose whole list is then checked in the background).
# --quick: one round with 10,000 and 100,000 entries in folders of 10,000, to show that it
# still runs.
. "$(dirname "$0")/../../tests/e2e/e2e_lib.sh"
VELMORA=$1
MAKE=$2
QUICK=${3:-}
sizes=(100000 1000000)
layouts=(10000 all)
rounds=3
if [ "$QUICK" = --quick ]; then
    sizes=(10000 100000)
    layouts=(10000)
    rounds=1
fi
e2e_start_display

now() { date +%s.%N; }
# utime + stime of a process, in seconds.
cpu_of() {
    awk -v hz="$(getconf CLK_TCK)" '{ sub(/^.*\) /, ""); print ($12 + $13) / hz }' "/proc/$1/stat"
}
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
low() { printf '%s\n' "$@" | sort -g | head -n 1; }
high() { printf '%s\n' "$@" | sort -g | tail -n 1; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.4f", (b > 0) ? a / b : 0 }'; }

# One start and close of a portable copy holding a catalogue (none for the empty one). Sets
# SHOWN (s), IDLE_CPU (s), RSS (kB), CLOSE (s).
run_once() {
    local catalogue=$1 app="$E2E_ROOT/app" start pid w cpu last idle_since t
    rm -rf "$app"
    e2e_install "$VELMORA" "$app"
    touch "$app/portable.txt"
    if [ -n "$catalogue" ]; then cp "$catalogue" "$app/data.uxu"; fi
    start=$(now)
    "$app/velmora" &
    pid=$!
    PIDS+=("$pid")
    w=""
    for _ in $(seq 1 3000); do
        w=$(xdotool search --onlyvisible --pid "$pid" --name '^Velmora$' 2>/dev/null | head -n 1 || true)
        [ -n "$w" ] && break
        sleep 0.01
    done
    [ -n "$w" ] || fail "the window did not appear"
    SHOWN=$(awk -v a="$(now)" -v b="$start" 'BEGIN { print a - b }')
    # Idle: less than 25 ms of CPU over the last half second.
    last=$(cpu_of "$pid")
    idle_since=""
    for _ in $(seq 1 1200); do
        sleep 0.5
        cpu=$(cpu_of "$pid")
        if awk -v a="$cpu" -v b="$last" 'BEGIN { exit !(a - b < 0.025) }'; then
            idle_since=$last
            break
        fi
        last=$cpu
    done
    [ -n "$idle_since" ] || fail "the program did not go idle"
    IDLE_CPU=$idle_since
    RSS=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status")
    xdotool windowfocus --sync "$w" 2>/dev/null || true
    xdotool key --clearmodifiers alt+f
    sleep 0.5
    t=$(now)
    xdotool key --clearmodifiers x
    e2e_wait_exit "$pid" 120
    CLOSE=$(awk -v a="$(now)" -v b="$t" 'BEGIN { print a - b }')
}

copy_sync() {
    local t
    t=$(now)
    cp "$1" "$E2E_ROOT/copy.uxu"
    sync -f "$E2E_ROOT/copy.uxu"
    awk -v a="$(now)" -v b="$t" 'BEGIN { print a - b }'
    rm -f "$E2E_ROOT/copy.uxu"
}

empty_shown=()
empty_rss=()
for round in $(seq 1 "$rounds"); do
    run_once ""
    empty_shown+=("$SHOWN")
    empty_rss+=("$RSS")
done
lines=()
for layout in "${layouts[@]}"; do
for n in "${sizes[@]}"; do
    file="$E2E_ROOT/catalogue-$n.uxu"
    if [ "$layout" = all ]; then
        per_folder=$n
        what="$n entries in the folder shown"
    else
        per_folder=$layout
        what="$n entries in folders of $layout"
    fi
    "$MAKE" "$n" "$file" "$per_folder" || fail "make_catalogue $n"
    bytes=$(stat -c %s "$file")
    shown=() cpu_ratio=() shown_ratio=() mem_ratio=() close_ratio=()
    for round in $(seq 1 "$rounds"); do
        run_once "$file"
        shown_ratio+=("$(ratio "$SHOWN" "$(median "${empty_shown[@]}")")")
        cpu_ratio+=("$(ratio "$IDLE_CPU" "$SHOWN")")
        per_entry=$(awk -v r="$RSS" -v e="$(median "${empty_rss[@]}")" -v n="$n" 'BEGIN { print (r - e) * 1024 / n }')
        mem_ratio+=("$(ratio "$per_entry" "$(awk -v b="$bytes" -v n="$n" 'BEGIN { print b / n }')")")
        close_ratio+=("$(ratio "$CLOSE" "$(copy_sync "$file")")")
        echo "$what, round $round: shown ${SHOWN}s, CPU until idle ${IDLE_CPU}s, RSS ${RSS} kB ($per_entry bytes per entry, file $((bytes / n)) bytes per entry), close ${CLOSE}s"
    done
    fmt() { # measure, ratios name, reference, limit
        local -n values=$2
        printf 'GOAL | %s | %.2fx (%.2f-%.2f, %d rounds) | %s | at most %.2fx | %s\n' "$1" \
            "$(median "${values[@]}")" "$(low "${values[@]}")" "$(high "${values[@]}")" \
            "${#values[@]}" "$3" "$4" \
            "$(awk -v m="$(median "${values[@]}")" -v l="$4" 'BEGIN { print (m <= l) ? "holds" : "MISSED" }')"
    }
    lines+=("$(fmt "start-up to the window shown, $what" shown_ratio "the same with an empty catalogue" 3)")
    lines+=("$(fmt "CPU until idle after start, $what" cpu_ratio "its own time to the window shown" 2)")
    lines+=("$(fmt "resident memory per entry once idle, $what" mem_ratio "the catalogue file's bytes per entry" 3)")
    lines+=("$(fmt "close (the catalogue written), $what" close_ratio "cp + sync -f of the same file" 5)")
    rm -f "$file"
done
done
echo
printf '%s\n' "${lines[@]}"
