#!/usr/bin/env bash
# Installs the Debian 12 packages the build and the tests need, where missing.
set -euo pipefail

packages=(
    cmake ninja-build pkg-config g++ ccache
    juce-modules-source
    libgtest-dev libbenchmark-dev
    clang libclang-rt-14-dev
    xvfb xauth
    libx11-dev libxtst-dev libxext-dev libxinerama-dev libxrandr-dev libxcursor-dev libxcomposite-dev
    libfreetype-dev libasound2-dev libpng-dev libjpeg-dev
    # The prebuilt validators in ../shared/validators (tools/validate-module.sh): pluginval's
    # runtime libraries (and xvfb, above); Steinberg's validator needs only the C++ runtime.
    libasound2 libfreetype6 zlib1g libflac12 libvorbis0a libvorbisenc2 libvorbisfile3 libogg0
    libpng16-16 libjpeg62-turbo libbrotli1
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
