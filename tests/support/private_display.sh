# A private X server for one test, sourced by the tests that need a display. Xvfb is started on
# the first display from 90 up whose lock file is not there and tells on -displayfd once it
# holds the display; one that finds the display taken after all (by a test started at the same
# time, here or in another build folder) ends instead, and the next number is tried, so no two
# tests ever share a server. -noreset: by default the server resets whenever its last client
# leaves, and a program that connects in that moment (the next start of a test, once the one
# before has ended) finds no server.
#
# private_display_start <number file> [Xvfb options...]: exports DISPLAY and sets XVFB_PID;
# returns 1 when no server could be started.
private_display_start() {
    local n numberfile=$1
    shift
    for n in $(seq 90 160); do
        [ -e "/tmp/.X$n-lock" ] && continue
        : >"$numberfile"
        Xvfb ":$n" -displayfd 3 -nolisten tcp -noreset "$@" 3>"$numberfile" >/dev/null 2>&1 &
        XVFB_PID=$!
        for _ in $(seq 1 100); do
            if [ -s "$numberfile" ]; then
                export DISPLAY=":$n"
                return 0
            fi
            kill -0 "$XVFB_PID" 2>/dev/null || continue 2
            sleep 0.1
        done
        kill "$XVFB_PID" 2>/dev/null || true
    done
    return 1
}
