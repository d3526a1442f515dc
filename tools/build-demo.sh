#!/usr/bin/env bash
# Builds MIRAVONE.vst3 and the test host, then renders a short demo through the plug-in.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${MIRAVONE_BUILD_DIR:-$root/build}"

"$root/tools/setup-debian.sh"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" --target MIRAVONE_VST3 miravone-host

bundle="$build/MIRAVONE_artefacts/Release/VST3/MIRAVONE.vst3"
host="$build/tools/miravone-host"
out="$build/demo"
mkdir -p "$out"

# A plucked-string riff through a warm, mid-gain setting, dry and processed. The plug-in installs
# its factory presets under the user's application-data folder when it loads; the demo gives it a
# scratch one, so rendering leaves the real one alone.
export HOME="${MIRAVONE_DEMO_HOME:-$(mktemp -d /tmp/miravone-demo-home-XXXXXX)}"
"$host" render "$bundle" --demo 3.5 --param globalMix=0 --out "$out/demo-dry.wav"
"$host" render "$bundle" --demo 3.5 \
    --param ts9DriveKnob=6.5 --param ts9ToneKnob=5.5 --param ts9BiteKnob=3 --param ts9LevelKnob=-4 \
    --param hpfHz=80 --param lpfHz=9000 --param limiterButton=Safe \
    --out "$out/demo-miravone.wav"

echo
echo "Plug-in: $bundle"
echo "Demo:    $out/demo-dry.wav and $out/demo-miravone.wav"
