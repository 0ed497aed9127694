#!/usr/bin/env bash
# Installs what building, testing and running the Kolt 9 Editor need (Debian 12), when missing.
set -euo pipefail

packages=(
    build-essential cmake ninja-build ccache pkg-config
    juce-modules-source fst-dev lv2-dev
    libasound2-dev libfreetype-dev libfontconfig1-dev libx11-dev libxrandr-dev libxinerama-dev
    libxcursor-dev libxcomposite-dev libxext-dev libgl-dev libcurl4-gnutls-dev
    libcpp-httplib-dev libssl-dev openssl python3-aiosmtpd
    libgtest-dev libgmock-dev googletest libbenchmark-dev
    clang libfuzzer-14-dev libclang-rt-14-dev
    xvfb xauth x11-utils xdotool imagemagick openbox
    fonts-dejavu-core fonts-lato fonts-jetbrains-mono
    python3
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo_cmd=()
    [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
