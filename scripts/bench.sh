#!/usr/bin/env bash
# Builds and runs the benchmarks (not part of the test run).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
bash "$root/scripts/setup.sh"
mkdir -p "$root/build"
configure_and_build "$root/build/release" "${release_options[@]}" -- kolt9_benchmarks
bash "$root/scripts/with-display.sh" "$root/build/release/benchmarks/kolt9_benchmarks" "$@"
