#!/usr/bin/env bash
# Redraws the skin's pictures (Resources/images) and the sheet that shows them all (docs/gallery.png).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

bash "$root/scripts/setup.sh"
mkdir -p "$root/build"
dir="$root/build/tools"
configure_and_build "$dir" -DCMAKE_BUILD_TYPE=Release -DKOLT9_BUILD_TOOLS=ON -DKOLT9_BUILD_TESTS=OFF -DKOLT9_BUILD_PLUGINS=OFF -- kolt9_skingen
"$dir/tools/skingen/kolt9_skingen"
# The gallery embeds the pictures, so it is built after they are drawn.
cmake --build "$dir" -j "$jobs" --target kolt9_gallery
"$dir/tools/gallery/kolt9_gallery" "$root/docs/gallery.png"
