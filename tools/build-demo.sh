#!/usr/bin/env bash
# Builds MIRAVONE.vst3 and the test host against JUCE 8 (tools/juce8-lane.sh: Debian 13's JUCE 8.0.6,
# fetched into the build folder), then renders a short demo through the plug-in. This is the module
# users install: JUCE 7.0.5's VST3 wrapper allocates memory on every audio block, JUCE 8's does not.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${MIRAVONE_JUCE8_BUILD_DIR:-$root/build-juce8}"

"$root/tools/setup-debian.sh"

# The plug-in installs its factory presets under the user's application-data folder when it loads,
# and JUCE 8's build loads it once (to write the VST3 module's moduleinfo.json): the build and the
# demo get a scratch home folder, so the real one is left alone. ccache stays on the real cache.
if command -v ccache > /dev/null; then export CCACHE_DIR="${CCACHE_DIR:-$(ccache -k cache_dir)}"; fi
export HOME="${MIRAVONE_DEMO_HOME:-$(mktemp -d /tmp/miravone-demo-home-XXXXXX)}"

"$root/tools/juce8-lane.sh" "$build" MIRAVONE_VST3 miravone-host
build="$(cd "$build" && pwd)"

bundle="$build/MIRAVONE_artefacts/Release/VST3/MIRAVONE.vst3"
host="$build/tools/miravone-host"
out="$build/demo"
mkdir -p "$out"

# A plucked-string riff through a warm, mid-gain setting, dry and processed.
"$host" render "$bundle" --demo 3.5 --param globalMix=0 --out "$out/demo-dry.wav"
"$host" render "$bundle" --demo 3.5 \
    --param ts9DriveKnob=6.5 --param ts9ToneKnob=5.5 --param ts9BiteKnob=3 --param ts9LevelKnob=-4 \
    --param hpfHz=80 --param lpfHz=9000 --param limiterButton=Safe \
    --out "$out/demo-miravone.wav"

echo
echo "Plug-in: $bundle (JUCE 8)"
echo "Demo:    $out/demo-dry.wav and $out/demo-miravone.wav"
