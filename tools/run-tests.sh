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

# Tests must never write into the real home folder.
export HOME="$(mktemp -d /tmp/miravone-ctest-home-XXXXXX)"
trap 'rm -rf "$HOME"' EXIT

cd "$build"
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j "$jobs"
