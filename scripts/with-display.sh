#!/usr/bin/env bash
# Runs a command on a virtual display of its own (Xvfb, 1920 x 1080) with a window manager, as a
# desktop has one: JUCE's windows rely on the atoms and frames a window manager provides.
#
# JUCE looks the window manager's atoms up (WM_PROTOCOLS among them) only where they already
# exist, and sets them on every window it opens: on a server where no window manager has made
# them, the atom is 0 and the window's first property is an X error that ends a test program.
# So the display is never shared and never loses its atoms:
# - the server picks a free display number itself (-displayfd), so two runs that start at once
#   never share a display, and one run's end never takes another's window manager away;
# - the server never resets (-noreset): a reset, when its last client leaves, drops every atom;
# - the command starts only once the window manager has announced itself on the root window, and
#   the run fails if it cannot start.
set -euo pipefail

work="$(mktemp -d)"
xvfb_pid="" wm_pid=""
cleanup() {
    [ -n "$wm_pid" ] && kill "$wm_pid" 2> /dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2> /dev/null || true
    wait 2> /dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# Waits up to a minute (a loaded machine can be slow) for a condition; false when it never came.
wait_for() {
    for _ in $(seq 1 600); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

# For the tests (KOLT9_TEST_DISPLAY=1), without shared-memory images (MIT-SHM): the framework
# draws through them where the server offers them, and a program that a test kills leaves its
# segments behind for good, while the server's attach of a segment whose program has gone is an
# X error (BadAccess) that ends a test program.
server_options=()
[ "${KOLT9_TEST_DISPLAY:-0}" = 1 ] && server_options+=(-extension MIT-SHM)
exec {display_fd}> "$work/display"
Xvfb -displayfd "$display_fd" -noreset -screen 0 1920x1080x24 -nolisten tcp "${server_options[@]}" > "$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec {display_fd}>&-

server_ready() { [ -s "$work/display" ] || ! kill -0 "$xvfb_pid" 2> /dev/null; }
if ! wait_for server_ready || [ ! -s "$work/display" ]; then
    echo "with-display: the virtual display did not start" >&2
    cat "$work/xvfb.log" >&2
    exit 1
fi
export DISPLAY=":$(head -1 "$work/display" | tr -d '[:space:]')"

openbox > "$work/openbox.log" 2>&1 &
wm_pid=$!
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q "window id" || ! kill -0 "$wm_pid" 2> /dev/null; }
if ! wait_for wm_ready || ! kill -0 "$wm_pid" 2> /dev/null; then
    echo "with-display: the window manager did not start on $DISPLAY" >&2
    cat "$work/openbox.log" >&2
    exit 1
fi

"$@"
