#!/usr/bin/env bash
# Runs two independent validators on a built VST3 module:
#
#     tools/validate-module.sh MODULE.vst3 [LOG_DIR]
#
# Steinberg's VST3 validator in extensive mode (`validator -e`) and Tracktion's pluginval at
# strictness 10 with a fixed random seed, its GUI tests under a virtual X display. Both must pass;
# on a failure the failing tests' text is printed and the script exits non-zero. Full outputs go
# to LOG_DIR (default: a folder next to the bundle, MODULE.vst3-validation).
#
# The validators are taken from MIRAVONE_VALIDATORS, or else from ../shared/validators beside the
# repository (where CI has them; tools/setup-debian.sh installs their runtime packages). Where that
# default folder does not exist the step is skipped with one line; a folder named by
# MIRAVONE_VALIDATORS must hold both programs.
set -euo pipefail

die() {
    echo "validate-module: ERROR: $*" >&2
    exit 1
}

if [ $# -lt 1 ] || [ $# -gt 2 ] || [ -z "$1" ]; then
    echo "usage: $0 MODULE.vst3 [LOG_DIR]" >&2
    exit 2
fi

root="$(cd "$(dirname "$0")/.." && pwd)"
[ -d "$1" ] || die "no VST3 bundle at $1"
module="$(cd "$1" && pwd)"
logs="${2:-$module-validation}"

if [ -n "${MIRAVONE_VALIDATORS:-}" ]; then
    validators="$MIRAVONE_VALIDATORS"
    [ -d "$validators" ] || die "MIRAVONE_VALIDATORS names no folder: $validators"
else
    validators="$(realpath -m "$root/../shared/validators")"
    if [ ! -d "$validators" ]; then
        echo "validate-module: SKIPPED: no validators at $validators (set MIRAVONE_VALIDATORS to a folder holding validator and pluginval)"
        exit 0
    fi
fi
validators="$(cd "$validators" && pwd)"
for tool in validator pluginval; do
    [ -x "$validators/$tool" ] || die "$validators has no executable '$tool'"
done
command -v xvfb-run > /dev/null || die "xvfb-run is missing (package xvfb; tools/setup-debian.sh installs it)"

mkdir -p "$logs"
logs="$(cd "$logs" && pwd)"

# The plug-in installs its factory presets under ~/.config when it loads, and pluginval keeps its
# settings there: both get a scratch home folder.
scratch="$(mktemp -d /tmp/miravone-validate-XXXXXX)"
trap 'rm -rf "$scratch"' EXIT

failed=0
# Each validator takes well under a minute; a hung one is stopped (exit status 124) and fails.
limit=900

# --- Steinberg's VST3 validator ------------------------------------------------------------------
echo "validate-module: validator -e $module"
status=0
HOME="$scratch/validator-home" timeout --kill-after=30 "$limit" \
    "$validators/validator" -e "$module" > "$logs/validator.txt" 2>&1 || status=$?
summary="$(grep -E '^Result: [0-9]+ tests passed, [0-9]+ tests failed' "$logs/validator.txt" | tail -1 || true)"
if [ "$status" -eq 0 ] && [[ "$summary" == *", 0 tests failed" ]]; then
    echo "validate-module: validator PASSED: $summary"
else
    failed=1
    echo "validate-module: validator FAILED (exit status $status): ${summary:-no result line}"
    # Each test prints "[name]", its messages, then "[Succeeded]" or "[XXXXXXX Failed]".
    awk '/^\[/ && !/^\[(Succeeded|.*Failed)\]$/ { block = "" }
         { block = block $0 "\n" }
         /^\[.*Failed\]$/ { printf "%s", block; block = "" }' "$logs/validator.txt" | sed 's/^/    /'
    [ -n "$summary" ] || tail -n 20 "$logs/validator.txt" | sed 's/^/    /'
    echo "validate-module: full output in $logs/validator.txt"
fi

# --- pluginval -----------------------------------------------------------------------------------
echo "validate-module: pluginval --strictness-level 10 --random-seed 1 --validate $module"
status=0
HOME="$scratch/pluginval-home" timeout --kill-after=30 "$limit" xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$validators/pluginval" --strictness-level 10 --random-seed 1 --validate "$module" \
    > "$logs/pluginval.txt" 2>&1 || status=$?
groups="$(grep -c '^Completed tests in ' "$logs/pluginval.txt" || true)"
if [ "$status" -eq 0 ] && ! grep -qE '^!!! Test [0-9]+ failed|^FAILED!!|^\*\*\* FAILED' "$logs/pluginval.txt"; then
    echo "validate-module: pluginval PASSED: $groups test groups completed, no test failed"
else
    failed=1
    echo "validate-module: pluginval FAILED (exit status $status)"
    # A failing test group: its name, its first failure messages and pluginval's count.
    awk '/^Starting tests in: / { name = $0; shown = 0; more = 0 }
         /^!!! / { if (shown == 0) print name; if (shown < 12) { print; shown++ } else more++ }
         /^FAILED!!/ { if (more > 0) print "(" more " more lines starting with !!!)"; print }
         /^\*\*\* FAILED/ { print }' "$logs/pluginval.txt" | sed 's/^/    /'
    grep -q '^!!! ' "$logs/pluginval.txt" || tail -n 30 "$logs/pluginval.txt" | sed 's/^/    /'
    echo "validate-module: full output in $logs/pluginval.txt"
fi

[ "$failed" -eq 0 ] || die "the module failed validation: $module"
echo "validate-module: both validators passed on $module"
