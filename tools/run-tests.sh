#!/usr/bin/env bash
# Builds everything and runs the whole test suite: unit and integration tests (under a virtual X
# display), then the fuzz targets for a bounded time.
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

# The same suite against JUCE 8: Debian 13's JUCE 8.0.6, fetched into the lane's own build folder.
juce8_build="${MIRAVONE_JUCE8_BUILD_DIR:-$root/build-juce8}"
MIRAVONE_JOBS="$jobs" "$root/tools/juce8-lane.sh" "$juce8_build"
cd "$juce8_build"
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j "$jobs"
