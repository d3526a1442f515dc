#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a while over its seed corpus.
#
#   tests/fuzz/run_fuzzers.sh BUILD_DIR SECONDS
#
# BUILD_DIR is a build configured with -DMIRAVONE_FUZZ=ON (clang, ASan/UBSan); each target
# BUILD_DIR/tests/fuzz_<name> runs for SECONDS over the seeds in tests/fuzz/corpus/fuzz_<name>/
# (or corpus/<name>/). New inputs go to a scratch folder; the seed corpus is never changed. Exits
# non-zero on any crash, hang (10 s per input), memory blow-up (2 GB) or sanitizer report; the
# offending inputs are kept in the printed artifacts folder.
set -u

if [ $# -ne 2 ]; then
    echo "usage: $0 BUILD_DIR SECONDS" >&2
    exit 2
fi

build_dir=$(cd "$1" && pwd) || exit 2
seconds=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d /tmp/miravone-fuzz-XXXXXX)

# The targets make their scratch HOME folders under TMPDIR; they go with the work folder.
export TMPDIR="$work"
export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1:allocator_may_return_null=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

shopt -s nullglob
targets=("$build_dir"/tests/fuzz_*)
if [ ${#targets[@]} -eq 0 ]; then
    echo "no fuzz targets in $build_dir/tests (configure with -DMIRAVONE_FUZZ=ON and build them)" >&2
    exit 2
fi

failed=0

for target in "${targets[@]}"; do
    [ -f "$target" ] && [ -x "$target" ] || continue
    name=$(basename "$target")

    seeds="$here/corpus/$name"
    [ -d "$seeds" ] || seeds="$here/corpus/${name#fuzz_}"

    corpus="$work/$name/corpus"
    artifacts="$work/$name/artifacts"
    mkdir -p "$corpus" "$artifacts"

    args=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
          -artifact_prefix="$artifacts/" -dict="$here/xml.dict" "$corpus")
    [ -d "$seeds" ] && args+=("$seeds")

    echo "=== $name for ${seconds}s (seeds: $([ -d "$seeds" ] && echo "$seeds" || echo none))"
    "$target" "${args[@]}" > "$work/$name/log.txt" 2>&1
    status=$?

    found=("$artifacts"/*)
    if [ $status -ne 0 ] || [ ${#found[@]} -ne 0 ]; then
        echo "FAILED: $name (exit $status); log and inputs in $work/$name"
        tail -n 60 "$work/$name/log.txt"
        failed=1
    else
        grep -E "^stat::number_of_executed_units|^Done" "$work/$name/log.txt" | tr '\n' ' '
        echo
    fi
done

if [ $failed -eq 0 ]; then
    rm -rf "$work"
    echo "all fuzz targets ran clean"
fi

exit $failed
