#!/usr/bin/env bash
# Sets everything up, builds the standalone editor and starts it.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

bash "$root/scripts/setup.sh"
mkdir -p "$root/build"
configure_and_build "$root/build/release" "${release_options[@]}" -- Kolt9EditorStandalone

app="$root/build/release/standalone/Kolt9EditorStandalone_artefacts/Release/Kolt 9 Editor Standalone"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec "$app" "$@"
else
    echo "No display found: starting the editor on a virtual display (Xvfb)."
    exec bash "$root/scripts/with-display.sh" "$app" "$@"
fi
