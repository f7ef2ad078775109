#!/usr/bin/env bash
# Runs a test program on a desktop of its own, as a shop's computer has one: a private X server
# (Xvfb, on a display number nobody else holds) with a window manager (openbox) running on it.
# Both are stopped when the program ends, however it ends.
#
# Without Xvfb, openbox or xdotool the program is skipped (exit 77, which ctest reports as skipped)
# with the reason, except under CI (CI or VANTORY_CI set), where a missing tool is a failure:
# scripts/install-deps.sh installs them.
#
# Usage: x-desktop.sh PROGRAM [ARGS...]
set -uo pipefail

for tool in Xvfb openbox xdotool; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        if [ -n "${VANTORY_CI:-}" ] || { [ -n "${CI:-}" ] && [ "${CI}" != false ]; }; then
            echo "x-desktop: $tool is not installed; CI must run the desktop tests (scripts/install-deps.sh installs it)" >&2
            exit 1
        fi
        echo "x-desktop: skipped, $tool is not installed (scripts/install-deps.sh installs it)"
        exit 77
    fi
done

work=$(mktemp -d)
xvfb=""
wm=""
cleanup() {
    [ -n "$wm" ] && kill "$wm" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

fail() {
    echo "x-desktop: $1" >&2
    for log in "$work"/*.log; do
        [ -s "$log" ] && { echo "--- $(basename "$log")" >&2; cat "$log" >&2; }
    done
    exit 1
}

# Xvfb chooses a free display number itself and writes it once it takes connections.
# (The pipes are held open for reading and writing here, so no open waits for the other side.)
mkfifo "$work/display" "$work/wm-ready"
exec 4<>"$work/display" 5<>"$work/wm-ready"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
read -r -t 60 -u 4 number || fail "Xvfb did not start within 60 s"
export DISPLAY=":$number"

# openbox runs its start-up command once it manages the screen.
openbox --sm-disable --startup "sh -c 'echo ready >\"$work/wm-ready\"'" >"$work/openbox.log" 2>&1 &
wm=$!
read -r -t 60 -u 5 _ || fail "openbox did not start within 60 s"
exec 4>&- 5>&-

QT_QPA_PLATFORM=xcb "$@"
status=$?
kill -0 "$wm" 2>/dev/null || fail "openbox ended while the program ran"
exit "$status"
