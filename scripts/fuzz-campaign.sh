#!/usr/bin/env bash
# Runs a fuzzing campaign: N executions of every fuzz target (or of the targets named), grows the
# corpora under fuzz/corpus/<target>/, minimises them again, and prints executions and coverage.
# Inputs kept in fuzz/regressions/<target>/ (reproducers of faults fixed) are replayed every time.
#
#   scripts/fuzz-campaign.sh                  a million executions of every target
#   scripts/fuzz-campaign.sh 200000 level_text string_table
#   FUZZ_JOBS=2 FUZZ_BUILD=build/fuzz scripts/fuzz-campaign.sh
#   FUZZ_MAX_SECONDS=900 scripts/fuzz-campaign.sh     stop each target after 15 minutes at most
#
# The machine is shared: at most FUZZ_JOBS targets (2 by default) run at once, under nice -n 19.
# A target that crashes, hangs (an input over FUZZ_TIMEOUT seconds, 60 by default) or goes past
# the memory limits fails the campaign; its reproducer is left in <build>/campaign/artifacts/.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

runs="${1:-1000000}"
shift || true
jobs="${FUZZ_JOBS:-2}"
build="${FUZZ_BUILD:-build/fuzz}"
rss_mb="${FUZZ_RSS_MB:-2048}"
malloc_mb="${FUZZ_MALLOC_MB:-1024}"
# Seconds one input may take; generous, as the campaign runs at the lowest priority on a shared
# machine, where wall time stretches far beyond the input's own cost.
timeout="${FUZZ_TIMEOUT:-60}"
# A time limit per target (0: none), for when the executions must fit a time slot.
max_seconds="${FUZZ_MAX_SECONDS:-0}"

case "$runs" in
    '' | *[!0-9]*) echo "usage: $0 [executions] [target...]" >&2; exit 2 ;;
esac

if [ "${FUZZ_SKIP_BUILD:-0}" != 1 ]; then
    CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DTARNWICK_FUZZ=ON -DTARNWICK_TESTS=OFF -DTARNWICK_BENCH=OFF -DTARNWICK_TOOLS=OFF >/dev/null
    nice -n 19 cmake --build "$build" -j "$jobs" >/dev/null
fi

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for exe in "$build"/fuzz_*; do
        [ -x "$exe" ] && targets+=("$(basename "${exe#"$build"/fuzz_}")")
    done
fi

work="$build/campaign"
mkdir -p "$work/artifacts"

# One target: run, then keep only the inputs that add coverage (the committed corpus is replaced
# by the minimised union of itself and what the run found), then measure the kept corpus.
campaign() {
    local name="$1" exe="$build/fuzz_$1" grown="$work/$1.grown" minimised="$work/$1.min"
    local corpus="fuzz/corpus/$1" log="$work/$1.log"
    rm -rf "$grown" "$minimised" && mkdir -p "$grown" "$minimised" "$corpus"
    cp -r "$corpus/." "$grown/"
    # Inputs that once made a reader fail stay in fuzz/regressions/<target>/, outside the
    # minimised corpus, and are replayed by every run.
    local replay=()
    if [ -d "fuzz/regressions/$1" ]; then replay=("fuzz/regressions/$1"); fi
    if ! nice -n 19 "$exe" "$grown" "${replay[@]}" -runs="$runs" -max_total_time="$max_seconds" -timeout="$timeout" -rss_limit_mb="$rss_mb" \
        -malloc_limit_mb="$malloc_mb" -print_final_stats=1 -artifact_prefix="$work/artifacts/$1-" \
        >"$log" 2>&1; then
        echo "FAIL $name (see $log)"
        return 1
    fi
    nice -n 19 "$exe" -merge=1 -timeout="$timeout" -rss_limit_mb="$rss_mb" "$minimised" "$corpus" "$grown" \
        >"$work/$1.merge.log" 2>&1
    rm -rf "$corpus" && mv "$minimised" "$corpus"
    nice -n 19 "$exe" "$corpus" -runs=0 -timeout="$timeout" -rss_limit_mb="$rss_mb" >"$work/$1.cov.log" 2>&1
    local execs cov ft files bytes
    execs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
    read -r cov ft < <(sed -n 's/.*INITED cov: \([0-9]*\) ft: \([0-9]*\).*/\1 \2/p' "$work/$1.cov.log" | tail -1)
    files="$(find "$corpus" -type f | wc -l)"
    bytes="$(du -sb "$corpus" | cut -f1)"
    printf '%-20s executions %9s  coverage %5s edges %6s features  corpus %4s files %8s bytes\n' \
        "$name" "$execs" "${cov:-?}" "${ft:-?}" "$files" "$bytes" | tee "$work/$1.summary"
}

running=0
failed=0
# Waits for whichever target finishes first, so a slow target never holds a free slot.
reap() {
    if ! wait -n; then failed=1; fi
    running=$((running - 1))
}
for name in "${targets[@]}"; do
    if [ ! -x "$build/fuzz_$name" ]; then
        echo "no fuzz target $name in $build" >&2
        failed=1
        continue
    fi
    campaign "$name" &
    running=$((running + 1))
    if [ "$running" -ge "$jobs" ]; then reap; fi
done
while [ "$running" -gt 0 ]; do reap; done

echo "corpora: $(du -sh --apparent-size fuzz/corpus | cut -f1) in all"
exit "$failed"
