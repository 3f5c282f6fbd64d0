#!/usr/bin/env bash
# CI stage: each fuzzer of fuzz/ for a bounded time (TESSALINE_FUZZ_SECONDS each, 45 by default),
# from its seeds and kept findings, with its format's dictionary, in the sanitizer build that
# scripts/ci-sanitize.sh made. New corpus entries stay in the build folder; a crash leaves its
# input in <build>/fuzz-findings/ and fails the stage. Keep such an input in
# fuzz/regressions/<fuzzer>/ once the fault is fixed.
#
# Long campaigns (README, "Sanitizers, fuzzing and the validation battery"):
#   TESSALINE_FUZZ_SECONDS=900      seconds per fuzzer, by the clock
#   TESSALINE_FUZZ_CPU_SECONDS=3600 instead: each fuzzer runs until its process has used this
#                                   much processor time, so a campaign on a busy machine still
#                                   gets its full depth (then it is asked to stop with SIGUSR1,
#                                   libFuzzer's graceful exit, and prints its final statistics);
#                                   an input may then wait its turn behind other work, so one
#                                   counts as hanging only after 600 s instead of 20
#   TESSALINE_FUZZ_JOBS=2           this many fuzzers at once (one process each; 1 by default)
#   TESSALINE_FUZZ_ONLY="A B"       only these fuzzers, in this order (by default every fuzzer
#                                   fuzz/CMakeLists.txt declares, as CTest lists them)
#   TESSALINE_FUZZ_GROW=1           after a run without a finding, merge (-merge=1) what it found
#                                   into fuzz/corpus/<fuzzer>/: only inputs that reach code the
#                                   folder does not go in (edges, not hit counts, so that it stays
#                                   at a few hundred small files); commit them
# Run the script under `nice` on a shared machine.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TESSALINE_ASAN_BUILD_DIR:-$root/build-asan}"
seconds="${TESSALINE_FUZZ_SECONDS:-45}"
cpuSeconds="${TESSALINE_FUZZ_CPU_SECONDS:-}"
jobs="${TESSALINE_FUZZ_JOBS:-1}"
grow="${TESSALINE_FUZZ_GROW:-0}"

# 0 runs every seed and kept finding once, without fuzzing (libFuzzer would read 0 as no limit).
if [ "$seconds" = 0 ] && [ -z "$cpuSeconds" ]; then
    cmake --build "$build" --parallel "$(nproc)" --target TessalineFuzzers
    cd "$build" && exec ctest --output-on-failure -L fuzz
fi

cmake --build "$build" --parallel "$(nproc)" --target TessalineFuzzers
# Each fuzzer has one regression test, fuzz.<fuzzer>.regressions.
fuzzers="${TESSALINE_FUZZ_ONLY:-$(cd "$build" && ctest -N -L fuzz | sed -n 's/^ *Test *#[0-9]*: fuzz\.\(.*\)\.regressions$/\1/p')}"
[ -n "$fuzzers" ] || { echo "no fuzzers in $build (configured with -DTESSALINE_FUZZ=ON?)" >&2; exit 1; }
source "$root/scripts/sanitizer-options.sh"
mkdir -p "$build/fuzz-findings"
timeout=20
[ -n "$cpuSeconds" ] && timeout=600
options=(-timeout="$timeout" -rss_limit_mb=3072 -max_len=65536)

# Processor time (user + system) a process has used, in whole seconds.
cpuSecondsOf()
{
    local fields
    read -ra fields < <(sed 's/^.*) //' "/proc/$1/stat" 2>/dev/null) || { echo 0; return; }
    # after the command's name: utime and stime are the 12th and 13th fields
    echo $(( (fields[11] + fields[12]) / $(getconf CLK_TCK) ))
}

# Runs one fuzzer for the clock's seconds, or until it has used cpuSeconds of processor time.
runUntilDone()
{
    local log="$1"
    shift

    if [ -z "$cpuSeconds" ]; then
        "$@" -max_total_time="$seconds" > "$log" 2>&1
        return
    fi

    "$@" > "$log" 2>&1 &
    local pid=$!

    while kill -0 "$pid" 2>/dev/null && [ "$(cpuSecondsOf "$pid")" -lt "$cpuSeconds" ]; do
        sleep 5
    done

    kill -USR1 "$pid" 2>/dev/null || true
    wait "$pid"
}

# Fuzzes one fuzzer, prints what it did and, with grow, merges its finds; fails on a finding.
fuzzOne()
{
    local fuzzer="$1"
    local work="$build/fuzz-corpus/$fuzzer"
    local seeds="$root/fuzz/corpus/$fuzzer"
    local log="$build/fuzz-findings/$fuzzer.log"
    local limit="${seconds} s"
    [ -n "$cpuSeconds" ] && limit="${cpuSeconds} s of processor time"
    mkdir -p "$work"
    local inputs=("$work" "$seeds")
    [ -d "$root/fuzz/regressions/$fuzzer" ] && inputs+=("$root/fuzz/regressions/$fuzzer")

    if ! runUntilDone "$log" "$build/fuzz/$fuzzer" "${options[@]}" -print_final_stats=1 \
            -dict="$root/fuzz/dictionaries/$fuzzer.dict" \
            -artifact_prefix="$build/fuzz-findings/$fuzzer-" "${inputs[@]}"; then
        echo "== $fuzzer: $limit: FOUND A FAULT"
        tail -n 60 "$log"
        return 1
    fi

    echo "== $fuzzer: $limit"
    grep -E "^stat::number_of_executed_units|^stat::new_units_added|cov: " "$log" | tail -n 3

    if [ "$grow" = 1 ]; then
        local before
        before=$(find "$seeds" -type f | wc -l)
        "$build/fuzz/$fuzzer" "${options[@]}" -merge=1 -use_counters=0 "$seeds" "$work" > "$log.merge" 2>&1
        echo "   kept in fuzz/corpus/$fuzzer: $before -> $(find "$seeds" -type f | wc -l) files"
    fi
}

status=0
running=0

for fuzzer in $fuzzers; do
    if [ "$jobs" -le 1 ]; then
        fuzzOne "$fuzzer" || status=1
        continue
    fi

    if [ "$running" -ge "$jobs" ]; then
        wait -n || status=1
        running=$((running - 1))
    fi

    fuzzOne "$fuzzer" &
    running=$((running + 1))
done

while [ "$running" -gt 0 ]; do
    wait -n || status=1
    running=$((running - 1))
done

exit $status
