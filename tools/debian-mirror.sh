#!/usr/bin/env bash
# Prints the Debian mirror that this machine's apt configuration uses: the URI of the first enabled
# binary ("deb") source that serves the system's own release (its suite is exactly the release's
# code name and its components include "main"). Vendor repositories, security and update suites,
# source-package entries, disabled stanzas and commented-out lines are passed over.
#
#     tools/debian-mirror.sh                                # the system's sources, the system's release
#     tools/debian-mirror.sh [--release NAME] PATH...       # the given sources files or folders
#
# Files are read in apt's order: the main sources list, then a folder's "*.list" and "*.sources"
# files sorted by name. Both formats are understood: one-line entries ("deb [options] URI suite
# components...") and deb822 stanzas (Types, URIs, Suites, Components, Enabled; folded lines too).
# A "mirror+file:" URI is replaced by the first address its mirror list names. The URI is printed
# without a trailing "/". Exits with 1, printing nothing, when no such source is configured.
set -euo pipefail

debian_mirror_usage() {
    echo "usage: $0 [--release CODENAME] [SOURCES_FILE_OR_FOLDER...]" >&2
    exit 2
}

# The release's code name from os-release, as apt's own sources name it ("bookworm").
debian_mirror_system_release() {
    local release=""
    if [ -r /etc/os-release ]; then
        release="$(sed -n 's/^VERSION_CODENAME=["'\'']\{0,1\}\([^"'\'']*\).*/\1/p' /etc/os-release | head -n 1)"
    fi
    printf '%s' "$release"
}

# The sources files of the system, in the order apt reads them.
debian_mirror_system_sources() {
    local list="/etc/apt/sources.list" parts="/etc/apt/sources.list.d/"
    if command -v apt-config > /dev/null; then
        eval "$(apt-config shell list Dir::Etc::sourcelist/f parts Dir::Etc::sourceparts/d)"
    fi
    printf '%s\n' "$list" "$parts"
}

# Every sources file below PATH (a file, or a folder's .list and .sources files sorted by name).
debian_mirror_expand() {
    local path="$1"
    if [ -d "$path" ]; then
        (cd "$path" && LC_ALL=C ls -1 2> /dev/null) | while IFS= read -r name; do
            case "$name" in
                *.list | *.sources) [ -f "$path/$name" ] && printf '%s\n' "${path%/}/$name" ;;
            esac
        done
    elif [ -f "$path" ]; then
        printf '%s\n' "$path"
    fi
}

# The candidate URIs of one sources file, in the order they appear.
debian_mirror_candidates() {
    local file="$1" release="$2" format=oneline
    case "$file" in *.sources) format=deb822 ;; esac

    awk -v release="$release" -v format="$format" '
        function has(list, word,    n, i, items) {
            n = split(list, items, /[ \t]+/)
            for (i = 1; i <= n; ++i)
                if (items[i] == word)
                    return 1
            return 0
        }
        function emit(uris,    n, i, items) {
            n = split(uris, items, /[ \t]+/)
            for (i = 1; i <= n; ++i)
                if (items[i] != "")
                    print items[i]
        }
        function flush() {
            if (has(types, "deb") && has(suites, release) && has(components, "main") && tolower(enabled) != "no")
                emit(uris)
            types = uris = suites = components = enabled = ""
            field = ""
        }
        {
            sub(/\r$/, "")
        }
        format == "oneline" {
            line = $0
            sub(/#.*/, "", line)
            # Options in square brackets may hold blanks; drop them before splitting.
            gsub(/\[[^]]*\]/, " ", line)
            n = split(line, f, /[ \t]+/)
            k = 0
            for (i = 1; i <= n; ++i)
                if (f[i] != "")
                    w[++k] = f[i]
            if (k >= 4 && w[1] == "deb" && w[3] == release) {
                for (i = 4; i <= k; ++i)
                    if (w[i] == "main") {
                        print w[2]
                        break
                    }
            }
            next
        }
        /^[ \t]*#/ { next }
        /^[ \t]*$/ { flush(); next }
        /^[ \t]/ {
            # A folded line continues the field before it.
            value = $0
            gsub(/^[ \t]+|[ \t]+$/, "", value)
            if (field == "types") types = types " " value
            else if (field == "uris") uris = uris " " value
            else if (field == "suites") suites = suites " " value
            else if (field == "components") components = components " " value
            next
        }
        {
            colon = index($0, ":")
            if (colon == 0) { field = ""; next }
            field = tolower(substr($0, 1, colon - 1))
            gsub(/[ \t]+$/, "", field)
            value = substr($0, colon + 1)
            gsub(/^[ \t]+|[ \t]+$/, "", value)
            if (field == "types") types = value
            else if (field == "uris") uris = value
            else if (field == "suites") suites = value
            else if (field == "components") components = value
            else if (field == "enabled") enabled = value
        }
        END {
            if (format == "deb822")
                flush()
        }
    ' "$file"
}

# A usable address for a candidate URI, or nothing: http(s) and ftp as they are, a local mirror list
# through its first address; anything else (cdrom:, file:, remote mirror lists) cannot serve the lane.
debian_mirror_resolve() {
    local uri="$1" list
    case "$uri" in
        http://* | https://* | ftp://*)
            printf '%s\n' "${uri%/}"
            ;;
        mirror+file:*)
            list="${uri#mirror+file:}"
            list="/${list#"${list%%[!/]*}"}"
            [ -r "$list" ] || return 0
            sed -e 's/#.*//' "$list" | awk '{ for (i = 1; i <= NF; ++i) if ($i ~ /^(https?|ftp):\/\//) { print $i; exit } }' |
                sed -e 's|/*$||'
            ;;
    esac
}

debian_mirror_from_sources() {
    local release="$1"
    shift
    local path file uri resolved
    [ -n "$release" ] || return 1
    for path in "$@"; do
        while IFS= read -r file; do
            while IFS= read -r uri; do
                resolved="$(debian_mirror_resolve "$uri")"
                if [ -n "$resolved" ]; then
                    printf '%s\n' "$resolved"
                    return 0
                fi
            done < <(debian_mirror_candidates "$file" "$release")
        done < <(debian_mirror_expand "$path")
    done
    return 1
}

debian_mirror_main() {
    local release="" paths=()
    while [ $# -gt 0 ]; do
        case "$1" in
            --release)
                [ $# -ge 2 ] || debian_mirror_usage
                release="$2"
                shift 2
                ;;
            -h | --help) debian_mirror_usage ;;
            *)
                paths+=("$1")
                shift
                ;;
        esac
    done
    [ -n "$release" ] || release="$(debian_mirror_system_release)"
    if [ ${#paths[@]} -eq 0 ]; then
        mapfile -t paths < <(debian_mirror_system_sources)
    fi
    debian_mirror_from_sources "$release" "${paths[@]}"
}

debian_mirror_main "$@"
