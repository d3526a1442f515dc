#!/usr/bin/env bash
# Builds the plug-in, the unit and integration tests and the test host against JUCE 8, in
# BUILD_DIR. Its MIRAVONE.vst3 is the module users install (tools/build-demo.sh builds it this way):
#
#     tools/juce8-lane.sh BUILD_DIR             # fetch JUCE 8 if needed, configure, build everything
#     tools/juce8-lane.sh BUILD_DIR TARGET...   # the same, building only the named targets
#     tools/juce8-lane.sh BUILD_DIR --prepare   # only fetch and unpack JUCE 8, print its CMake config
#
# Debian 12 ships JUCE 7.0.5; Debian 13 ships JUCE 8.0.6. Its two packages (juce-modules-source and
# juce-modules-source-data) are downloaded with a private apt configuration that lives entirely
# inside BUILD_DIR/juce-8.0.6/apt (its own sources list, lists, cache and status file; the system's
# apt configuration is neither read nor changed) and unpacked with dpkg-deb; nothing is installed.
# The 8.0.6 helper programs in the package need a newer C library than Debian 12's, so the unpacked
# CMake config is pointed at the unpacked modules and at the system's JUCE 7 juceaide, which has the
# same command line for what a Linux build asks of it. The VST3 manifest helper is built from the
# unpacked sources by JUCE's own CMake code.
#
# Environment: MIRAVONE_JOBS (parallel jobs), MIRAVONE_JUCE8_VERSION (upstream version, 8.0.6),
# MIRAVONE_JUCE8_SUITE (trixie), MIRAVONE_JUCE8_MIRROR (the Debian archive to fetch from; by default
# the mirror that this machine's own apt sources name for its release, tools/debian-mirror.sh; an
# address of Debian's snapshot archive works too), MIRAVONE_JUCE8_REFRESH=1 (fetch again). The
# system's apt proxy settings (Acquire::*::Proxy) and http_proxy are honoured.
set -euo pipefail

die() {
    echo "juce8-lane: ERROR: $*" >&2
    exit 1
}

if [ $# -lt 1 ] || [ -z "$1" ] || { [ "${2:-}" = "--prepare" ] && [ $# -gt 2 ]; }; then
    echo "usage: $0 BUILD_DIR [--prepare | TARGET...]" >&2
    exit 2
fi

root="$(cd "$(dirname "$0")/.." && pwd)"
mkdir -p "$1"
build="$(cd "$1" && pwd)"
mode=build
if [ "${2:-}" = "--prepare" ]; then
    mode=--prepare
fi
targets=("${@:2}")
jobs="${MIRAVONE_JOBS:-$(nproc)}"
version="${MIRAVONE_JUCE8_VERSION:-8.0.6}"
suite="${MIRAVONE_JUCE8_SUITE:-trixie}"
mirror="${MIRAVONE_JUCE8_MIRROR:-}"

juce="$build/juce-$version"
apt_dir="$juce/apt"
unpacked="$juce/root"
stamp="$juce/prepared"

arch="$(dpkg --print-architecture)"
multiarch="$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || gcc -print-multiarch)"
config_dir="$unpacked/usr/lib/$multiarch/cmake/JUCE-$version"
modules_dir="$unpacked/usr/share/juce/modules"
system_juceaide="/usr/lib/$multiarch/juce/juceaide"

apt_run() {
    APT_CONFIG="$apt_dir/apt.conf" "$@"
}

write_apt_config() {
    shopt -s nullglob
    local keys=(/usr/share/keyrings/debian-archive-"$suite"-*.gpg)
    shopt -u nullglob
    if [ ${#keys[@]} -eq 0 ]; then
        die "no Debian archive keys for '$suite' in /usr/share/keyrings (package debian-archive-keyring)"
    fi

    rm -rf "$apt_dir"
    mkdir -p "$apt_dir/etc/apt.conf.d" "$apt_dir/etc/preferences.d" "$apt_dir/etc/sources.list.d" \
             "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/state" "$apt_dir/log"
    : > "$apt_dir/status"

    cat > "$apt_dir/etc/sources.list.d/juce8.sources" <<EOF
Types: deb
URIs: $mirror
Suites: $suite
Components: main
Signed-By: ${keys[*]}
EOF

    # Dir::Etc points at the private folder, so the system's apt.conf.d (and its update hooks),
    # preferences and sources are not read.
    local sandbox=""
    if [ "$(id -u)" -eq 0 ]; then
        sandbox='APT::Sandbox::User "root";'
    fi
    # The system's proxy settings carry over: the private configuration replaces the rest.
    local proxies=""
    if command -v apt-config > /dev/null; then
        proxies="$(apt-config dump 2> /dev/null | grep -E '^Acquire::[^: ]+::Proxy' | grep -v ' "";$' || true)"
    fi
    cat > "$apt_dir/apt.conf" <<EOF
Dir::Etc "$apt_dir/etc";
Dir::Etc::main "apt.conf";
Dir::Etc::Parts "apt.conf.d";
Dir::Etc::sourcelist "/dev/null";
Dir::Etc::sourceparts "sources.list.d";
Dir::Etc::preferences "/dev/null";
Dir::Etc::preferencesparts "preferences.d";
Dir::State "$apt_dir/state";
Dir::State::lists "$apt_dir/lists";
Dir::State::status "$apt_dir/status";
Dir::Cache "$apt_dir/cache";
Dir::Log "$apt_dir/log";
APT::Architecture "$arch";
APT::Architectures { "$arch"; };
Acquire::Languages "none";
Acquire::Retries "3";
$sandbox
$proxies
EOF
}

prepare_juce8() {
    for tool in apt-get apt-cache dpkg-deb; do
        command -v "$tool" > /dev/null || die "'$tool' is needed to fetch JUCE $version"
    done
    [ -x "$system_juceaide" ] ||
        die "$system_juceaide is missing: install Debian's juce-modules-source (tools/setup-debian.sh)"
    if [ -z "$mirror" ]; then
        mirror="$("$root/tools/debian-mirror.sh")" ||
            die "this machine's apt sources name no Debian mirror for its release; set MIRAVONE_JUCE8_MIRROR to the address of a Debian archive that has '$suite'"
    fi

    echo "juce8-lane: fetching JUCE $version from Debian '$suite' ($mirror) into $juce"
    write_apt_config

    if ! apt_run apt-get update -q --error-on=any; then
        die "could not fetch the Debian '$suite' package index from $mirror; the JUCE $version lane cannot be built"
    fi

    # Any Debian revision of the wanted upstream version will do.
    local deb_version
    deb_version="$(apt_run apt-cache madison juce-modules-source |
        awk -F'|' -v v="$version" '{ gsub(/ /, "", $2); if (index($2, v "+") == 1 || index($2, v "-") == 1) { print $2; exit } }')"
    if [ -z "$deb_version" ]; then
        die "Debian '$suite' at $mirror has no juce-modules-source $version (it has: $(apt_run apt-cache madison juce-modules-source | awk -F'|' '{ printf "%s", $2 }')); set MIRAVONE_JUCE8_MIRROR to an address of Debian's snapshot archive that has it"
    fi

    local debs="$juce/debs"
    rm -rf "$debs"
    mkdir -p "$debs"
    if ! (cd "$debs" && apt_run apt-get download -q \
            "juce-modules-source=$deb_version" "juce-modules-source-data=$deb_version"); then
        die "could not download juce-modules-source $deb_version from $mirror"
    fi

    rm -rf "$unpacked"
    mkdir -p "$unpacked"
    for deb in "$debs"/*.deb; do
        dpkg-deb -x "$deb" "$unpacked" || die "could not unpack $deb"
    done
    [ -f "$config_dir/JUCEConfig.cmake" ] || die "the package has no $config_dir/JUCEConfig.cmake"
    [ -d "$modules_dir/juce_core" ] || die "the package has no JUCE modules in $modules_dir"

    # The config names absolute /usr paths: move them to the unpacked tree, and use the system's
    # JUCE 7 juceaide (the package's own needs a newer C library). The imported LV2/VST3 helpers are
    # only checked for existence; the VST3 manifest step builds its helper from the module sources.
    local usr_lib="/usr/lib/$multiarch"
    sed -i \
        -e "s|\"$usr_lib/juce/juceaide\"|\"$system_juceaide\"|g" \
        -e "s|/usr/share/juce/modules|$modules_dir|g" \
        -e "s|$usr_lib/cmake/JUCE-$version|$config_dir|g" \
        -e "s|set(PACKAGE_PREFIX_DIR \"/usr\")|set(PACKAGE_PREFIX_DIR \"$unpacked/usr\")|" \
        "$config_dir/JUCEConfig.cmake"
    sed -i -e "s|\"$usr_lib/juce/|\"$unpacked$usr_lib/juce/|g" \
        "$config_dir"/LV2_HELPER-*.cmake "$config_dir"/VST3_HELPER-*.cmake

    # Nothing may still point at the system's JUCE (except the JUCE 7 juceaide).
    local leftover
    leftover="$(grep -nE "\"/usr/(share/juce|lib/$multiarch/)" "$config_dir"/*.cmake |
        grep -v "\"$system_juceaide\"" || true)"
    if [ -n "$leftover" ]; then
        die "unexpected system paths left in the JUCE $version config:"$'\n'"$leftover"
    fi
    grep -q "IMPORTED_LOCATION \"$system_juceaide\"" "$config_dir/JUCEConfig.cmake" ||
        die "could not point the JUCE $version config at $system_juceaide"

    echo "$deb_version" > "$stamp"
    echo "juce8-lane: JUCE $deb_version unpacked; CMake config in $config_dir"
}

# The patched config holds absolute paths: a moved build folder prepares the tree again.
if [ "${MIRAVONE_JUCE8_REFRESH:-0}" = 1 ] || [ ! -f "$stamp" ] ||
   ! grep -qF "\"$modules_dir/" "$config_dir/JUCEConfig.cmake" 2> /dev/null; then
    prepare_juce8
else
    echo "juce8-lane: using JUCE $(cat "$stamp") from $juce"
fi

if [ "$mode" = "--prepare" ]; then
    echo "$config_dir"
    exit 0
fi

# Benchmarks and the control gallery are left to the JUCE 7 build; this lane builds the module, the
# test host and the tests (the test host is built with the tests).
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DJUCE_DIR="$config_dir" -DMIRAVONE_JUCE_DIR= \
    -DMIRAVONE_BUILD_TESTS=ON -DMIRAVONE_BUILD_TOOLS=OFF -DMIRAVONE_BUILD_BENCHMARKS=OFF

found="$(sed -n 's/^JUCE_MODULES_DIR:INTERNAL=//p' "$build/CMakeCache.txt")"
[ "$found" = "$modules_dir" ] || die "CMake took the JUCE modules from '$found', not from $modules_dir"

if [ ${#targets[@]} -gt 0 ]; then
    cmake --build "$build" -j "$jobs" --target "${targets[@]}"
else
    cmake --build "$build" -j "$jobs"
fi
echo "juce8-lane: built ${targets[*]:-everything} against JUCE $(cat "$stamp") in $build"
