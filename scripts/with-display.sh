#!/usr/bin/env bash
# Runs a command on a virtual display (Xvfb, 1920 x 1080) with a window manager, as a desktop
# has one: JUCE's windows rely on the atoms and frames a window manager provides.
set -euo pipefail

for display in $(seq 90 140); do
    [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ] || break
done

Xvfb ":$display" -screen 0 1920x1080x24 -nolisten tcp > /dev/null 2>&1 &
xvfb_pid=$!
cleanup() { kill "$wm_pid" "$xvfb_pid" 2> /dev/null || true; wait 2> /dev/null || true; }
trap cleanup EXIT

export DISPLAY=":$display"
for _ in $(seq 1 50); do
    xdpyinfo > /dev/null 2>&1 && break
    sleep 0.1
done

openbox > /dev/null 2>&1 &
wm_pid=$!
# Wait until the window manager has announced itself on the root window.
for _ in $(seq 1 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q "window id" && break
    sleep 0.1
done

"$@"
