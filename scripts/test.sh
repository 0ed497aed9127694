#!/usr/bin/env bash
# Sets everything up, builds every deliverable and runs the whole test suite:
#   1. release build: engine, unit, display (under Xvfb) and plug-in hosting tests;
#   2. the same tests but the plug-in hosting ones (this stage builds no plug-ins), with our own
#      code built with AddressSanitizer and UndefinedBehaviorSanitizer (JUCE's modules as the
#      release build has them, shared through the compiler cache);
#   3. the libFuzzer targets on the engine, for a fixed number of runs with a fixed seed.
# Each stage prints how long it took.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

bash "$root/scripts/setup.sh"
mkdir -p "$root/build"

run_start=$SECONDS
stage_start=$SECONDS
step_start=$SECONDS
stage() { stage_start=$SECONDS; step_start=$SECONDS; echo "== $1"; }
step() { echo "   $1: $(elapsed $((SECONDS - step_start)))"; step_start=$SECONDS; }
stage_done() { echo "== $1 took $(elapsed $((SECONDS - stage_start)))"; }
elapsed() { printf '%dm%02ds' $(($1 / 60)) $(($1 % 60)); }

stage "Release build and tests"
configure_and_build "$root/build/release" "${release_options[@]}"
step "build"
bash "$root/scripts/stage-tests.sh" release
step "tests"
stage_done "Release stage"

stage "Sanitizer build and tests"
# The release build type, so that JUCE's modules are compiled exactly as in the release stage;
# our own code gets the sanitizers (KOLT9_SANITIZE).
configure_and_build "$root/build/sanitize" -DCMAKE_BUILD_TYPE=Release -DKOLT9_SANITIZE=ON -DKOLT9_BUILD_PLUGINS=OFF \
    -DKOLT9_BUILD_TESTS=ON -DKOLT9_BUILD_BENCHMARKS=OFF -DKOLT9_BUILD_SHARE_SERVICE=ON -DKOLT9_BUILD_FUZZERS=OFF -DKOLT9_BUILD_TOOLS=OFF
step "build"
bash "$root/scripts/stage-tests.sh" sanitize
step "tests"
stage_done "Sanitizer stage"

stage "Fuzzers"
# The engine and JUCE's non-GUI modules only, all of it instrumented.
CC=clang CXX=clang++ configure_and_build "$root/build/fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKOLT9_BUILD_FUZZERS=ON -DKOLT9_BUILD_PLUGINS=OFF -DKOLT9_BUILD_TESTS=OFF \
    -DKOLT9_BUILD_BENCHMARKS=OFF -DKOLT9_BUILD_TOOLS=OFF -DKOLT9_SANITIZE=OFF -- kolt9_fuzzers
step "build"
bash "$root/scripts/fuzz.sh" "$root/build/fuzz"
step "runs"
stage_done "Fuzzer stage"

echo "== All test stages passed in $(elapsed $((SECONDS - run_start)))"
