#!/bin/sh
# Runs every fuzz target of a fuzzing build for the given number of seconds and reports
# executions and findings. Usage: fuzz/run-fuzzers.sh BUILD_DIR SECONDS [JOBS]
# With JOBS above 1 that many targets run side by side.
set -u
build=$1
seconds=$2
jobs=${3:-1}
here=$(cd "$(dirname "$0")" && pwd)

run_target() {
    target=$1
    name=$(basename "$target" | sed 's/^fuzz_//')
    work="$build/fuzz-work/$name"
    findings="$build/fuzz-findings/$name"
    mkdir -p "$work" "$findings"
    dict=""
    [ -f "$here/dict/$name.dict" ] && dict="-dict=$here/dict/$name.dict"
    log="$build/fuzz-work/$name.log"
    # shellcheck disable=SC2086
    "$target" "$work" "$here/corpus/$name" $dict -max_total_time="$seconds" -timeout=20 \
        -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 -close_fd_mask=3 \
        -artifact_prefix="$findings/" >"$log" 2>&1
}

running=0
for target in "$build"/fuzz/fuzz_*; do
    [ -f "$target" ] && [ -x "$target" ] || continue
    run_target "$target" &
    running=$((running + 1))
    if [ "$running" -ge "$jobs" ]; then
        wait
        running=0
    fi
done
wait

status=0
for target in "$build"/fuzz/fuzz_*; do
    [ -f "$target" ] && [ -x "$target" ] || continue
    name=$(basename "$target" | sed 's/^fuzz_//')
    findings="$build/fuzz-findings/$name"
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/fuzz-work/$name.log")
    found=$(find "$findings" -type f | wc -l)
    printf '%-14s %12s executions  %s findings\n' "$name" "${runs:-?}" "$found"
    if [ "$found" -gt 0 ]; then
        status=1
        find "$findings" -type f | sed 's/^/    /'
    fi
done
exit $status
