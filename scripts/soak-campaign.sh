#!/usr/bin/env bash
# A long soak of the whole game by the random player, at the lowest priority, parallel over seeds.
#   scripts/soak-campaign.sh [steps] [seeds]
# steps: all the steps of the campaign (default 10000000), shared evenly by the seeds (default 100).
# Environment: SOAK_BUILD (default build/release; its soak_runner is built when missing), SOAK_JOBS
# (parallel runners, default 4), SOAK_CPUS (a taskset list, e.g. 2-5; default any), SOAK_FIRST_SEED
# (default 1), SOAK_KEEP=1 keeps the files of failing seeds, SOAK_LOGS=<dir> keeps the runners' own
# output there (a campaign stopped early can still be counted from it), SOAK_PLANT=<fault> plants a
# fault in every seed (soak_runner --plant: to see on how many seeds its check fires; its faults
# are not shrunk).
# Prints the steps, seeds, states reached (rooms, worlds, menus, endings, forms, starts, restarts),
# on how many steps each check compared something (added up from the runners' PLAYED lines, one a
# seed) and every fault with its shrunk action list, which `soak_runner --replay` plays again.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

steps=${1:-10000000}
seeds=${2:-100}
build=${SOAK_BUILD:-build/release}
jobs=${SOAK_JOBS:-4}
first=${SOAK_FIRST_SEED:-1}
runner=$build/tests/soak/soak_runner

if [ ! -x "$runner" ]; then
    [ -f "$build/build.ninja" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
    cmake --build "$build" --target soak_runner -j"$jobs"
fi

per_seed=$(( (steps + seeds - 1) / seeds ))
[ "$jobs" -le "$seeds" ] || jobs=$seeds
if [ -n "${SOAK_LOGS:-}" ]; then
    logs=$SOAK_LOGS
    mkdir -p "$logs"
else
    logs=$(mktemp -d /tmp/tarnwick-soak-campaign-XXXXXX)
    trap 'rm -rf "$logs"' EXIT
fi

pin=()
[ -z "${SOAK_CPUS:-}" ] || pin=(taskset -c "$SOAK_CPUS")
keep=()
[ "${SOAK_KEEP:-0}" != 1 ] || keep=(--keep)
plant=()
[ -z "${SOAK_PLANT:-}" ] || plant=(--plant "$SOAK_PLANT" --no-shrink)

export ALSOFT_DRIVERS=null
start=$(date +%s)
echo "soak campaign: $seeds seeds from $first, $per_seed steps each, $jobs runners, build $build${SOAK_PLANT:+, fault planted: $SOAK_PLANT}"
pids=()
for ((j = 0; j < jobs; j++)); do
    from=$(( first + j * seeds / jobs ))
    to=$(( first + (j + 1) * seeds / jobs ))
    [ "$to" -gt "$from" ] || continue
    nice -n 19 "${pin[@]}" "$runner" --seeds "$from:$(( to - from ))" --steps "$per_seed" "${keep[@]}" "${plant[@]}" \
        >"$logs/runner-$j.txt" 2>&1 &
    pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid" || true; done
seconds=$(( $(date +%s) - start ))

echo
echo "faults:"
# Each fault with the indented lines after it (its kept files, its shrunk list).
awk '/^seed [0-9]+: FAULT/ { print; indent = 1; next } indent && /^  / { print; next } { indent = 0 }' \
    "$logs"/runner-*.txt | grep . || echo "  none"
echo
"$runner" --merge "$logs"/runner-*.txt | tee "$logs/merged.txt"
total=$(awk '/^steps:/ {print $2}' "$logs/merged.txt")
echo "time: ${seconds} s ($(( total / (seconds > 0 ? seconds : 1) )) steps a second)"
