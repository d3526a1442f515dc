#!/usr/bin/env bash
# Builds everything and runs the whole test suite: unit and integration tests (under a virtual X
# display); the state, slot and chain robustness tests under AddressSanitizer and UBSan with the
# fuzz targets for a bounded time; then the unit and integration tests again against JUCE 8, and
# two independent validators on the JUCE 8 module, the one users install (tools/validate-module.sh).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${MIRAVONE_BUILD_DIR:-$root/build}"
jobs="${MIRAVONE_JOBS:-$(nproc)}"

"$root/tools/setup-debian.sh"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" -j "$jobs"

# The JUCE 8 lane below still compiles after HOME moves: keep ccache on the real cache folder.
if command -v ccache > /dev/null; then export CCACHE_DIR="${CCACHE_DIR:-$(ccache -k cache_dir)}"; fi

# Tests must never write into the real home folder.
export HOME="$(mktemp -d /tmp/miravone-ctest-home-XXXXXX)"
trap 'rm -rf "$HOME"' EXIT

cd "$build"
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j "$jobs"

# Sanitizer lane: clang with ASan and UBSan. The tests that read outside bytes or restore state
# while audio runs, then every fuzz target for a bounded time over its seed corpus.
fuzz_build="${MIRAVONE_FUZZ_BUILD_DIR:-$root/build-fuzz}"
sanitize="-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=undefined -O1 -g"
CC=clang CXX=clang++ cmake -S "$root" -B "$fuzz_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_FLAGS="$sanitize" -DCMAKE_CXX_FLAGS="$sanitize" \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-g -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-g -DNDEBUG" \
    -DMIRAVONE_FUZZ=ON -DMIRAVONE_BUILD_BENCHMARKS=OFF
cmake --build "$fuzz_build" -j "$jobs" --target miravone_sanitizer_tests \
    fuzz_state fuzz_slot_blob fuzz_untrusted_xml fuzz_preset_file
(cd "$fuzz_build" && UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 xvfb-run -a \
    ctest -L sanitizer --output-on-failure -j "$jobs")
"$root/tests/fuzz/run_fuzzers.sh" "$fuzz_build" "${MIRAVONE_FUZZ_SECONDS:-60}"

# The same suite against JUCE 8: Debian 13's JUCE 8.0.6, fetched into the lane's own build folder.
juce8_build="${MIRAVONE_JUCE8_BUILD_DIR:-$root/build-juce8}"
MIRAVONE_JOBS="$jobs" "$root/tools/juce8-lane.sh" "$juce8_build"
juce8_build="$(cd "$juce8_build" && pwd)"
cd "$juce8_build"
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j "$jobs"

# Steinberg's VST3 validator and pluginval on the JUCE 8 module (skipped, with a line saying so,
# where ../shared/validators does not exist and MIRAVONE_VALIDATORS is not set).
"$root/tools/validate-module.sh" "$juce8_build/MIRAVONE_artefacts/Release/VST3/MIRAVONE.vst3" \
    "$juce8_build/validation"
