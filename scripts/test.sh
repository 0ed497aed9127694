#!/usr/bin/env bash
# Sets everything up, builds every deliverable and runs the whole test suite:
#   1. release build: unit, display (under Xvfb) and plug-in hosting tests;
#   2. the same tests built with AddressSanitizer and UndefinedBehaviorSanitizer;
#   3. the libFuzzer targets for a fixed number of runs with a fixed seed.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

bash "$root/scripts/setup.sh"
mkdir -p "$root/build"
xvfb=(bash "$root/scripts/with-display.sh")

echo "== Release build and tests"
configure_and_build "$root/build/release" -DCMAKE_BUILD_TYPE=Release -DKOLT9_BUILD_BENCHMARKS=ON
"${xvfb[@]}" ctest --test-dir "$root/build/release" -j "$jobs" --output-on-failure --timeout 300

echo "== Sanitizer build and tests"
configure_and_build "$root/build/sanitize" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKOLT9_SANITIZE=ON -DKOLT9_BUILD_PLUGINS=OFF
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" \
    ctest --test-dir "$root/build/sanitize" -LE display -j "$jobs" --output-on-failure --timeout 600
# The X11 and font libraries that JUCE loads and unloads at run time leave allocations that no
# longer have a module to blame: leak checking stays on for everything but the windows.
ASAN_OPTIONS="detect_leaks=0:abort_on_error=1" \
    "${xvfb[@]}" ctest --test-dir "$root/build/sanitize" -L display -j "$jobs" --output-on-failure --timeout 600

echo "== Fuzzers"
CC=clang CXX=clang++ configure_and_build "$root/build/fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKOLT9_BUILD_FUZZERS=ON -DKOLT9_BUILD_PLUGINS=OFF -DKOLT9_BUILD_TESTS=OFF
bash "$root/scripts/fuzz.sh" "$root/build/fuzz"

echo "== All test stages passed"
