#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test, in four stages, each closed by a line
# "== stage <name> (<seconds> s)":
#
#   source format  clang-format over the sources, then the floors of the includes
#                  (scripts/check-floors.sh).
#   release     the release build (gcc, warnings are errors): the game, every test program, the
#               tools and the benchmarks (built, so they keep compiling, but not run: their figures
#               mean something only on a quiet machine); then every test, in virtual X servers.
#   sanitizer   one debug build with clang, AddressSanitizer and UndefinedBehaviorSanitizer (no
#               benchmarks); every test again, then every fuzz target from the same build tree:
#               its known faults (fuzz/regressions/) replayed and a short run from its corpus.
#   thread      the test programs whose tests start the game's worker threads (`thread_tests`
#               below), built with ThreadSanitizer (gcc), and their tests.
#
# How the tests of a stage run (run_ctest): first every test that may share a display, as many at
# once as there are cores, on one virtual X server; then each window test that must have a display
# to itself (`serial_tests` below: the ones that send real keys, which need its keyboard focus,
# and the ones that read back what the window shows, which must not be covered), on a virtual X
# server of its own, half as many at once as there are cores (at least one). Mesa's software
# renderer draws with two threads of its own per program in the release stage (LP_NUM_THREADS=2;
# left to itself it starts one per core in every program that draws), and on the drawing thread
# in the sanitizer stages (LP_NUM_THREADS=0: the sanitizers cannot see into its threads). Every
# test runs once: a test that fails fails its stage; none gets a second run. A test that is
# skipped fails its stage too (this script installs everything a test needs, and
# TARNWICK_NO_SKIP=1 makes a test that would skip fail with its reason), as does a run that
# matches no test. The output of each test that must
# have a display to itself is kept in <build folder>/serial-logs/.
#
#   ./test.sh                   everything (what CI runs)
#   ./test.sh --quick           the source format check, the release build and its tests only
#   FUZZ_SECONDS=60 ./test.sh   run each fuzz target longer (long runs: scripts/fuzz-campaign.sh)
#
# The sanitizer builds carry only line tables for debugging (-gline-tables-only, -g1): enough for
# the sanitizers' reports to name files and lines, at a fraction of the cost of full debug data.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"

quick=0
for arg in "$@"; do
    case "$arg" in
        --quick) quick=1 ;;
        *) echo "unknown option: $arg" >&2; exit 2 ;;
    esac
done

./scripts/install-deps.sh

jobs="$(nproc)"
# The tests that have a display to themselves run half as many at once: each is a game and an X
# server of its own. As many as there are cores (8) doubled the share of their frames shown over
# 100 ms late and the time to the first frame, on an otherwise quiet machine.
serial_jobs=$((jobs / 2 > 0 ? jobs / 2 : 1))
# A short run per target, to catch a reader broken outright; the campaigns look deeper.
fuzz_seconds="${FUZZ_SECONDS:-5}"
export ALSOFT_DRIVERS=null          # OpenAL Soft's null device: sound without a sound card
export LIBGL_ALWAYS_SOFTWARE=1      # Mesa's software renderer under Xvfb
# Mesa's software renderer: left to itself it starts a rasterizer thread per core in every program
# that draws, as many programs at once as there are cores. Two per program draw the tests' frames
# as soon (with none, on the drawing thread itself, frames came later on a busy machine).
export LP_NUM_THREADS=2
export CTEST_OUTPUT_ON_FAILURE=1
# Everything a test needs is installed above: a test that would skip for want of something fails
# (tests/support/SkipOrFail.h).
export TARNWICK_NO_SKIP=1

# Window tests that need the display to themselves: the ones that send real key presses (they need
# its keyboard focus) and the ones that read back what the window shows (it must not be covered).
serial_tests='RealKeyPresses|Serial|GameWindow'

# Test programs whose tests start the game's worker threads: the saving queue (storage, and every
# start-up of the game in shell), the sound loaders (audio), the platform's thread queues and
# messages (platform), atlases read side by side and handed to the main thread (render), start-up's
# load processes (shell), the checks that the HUD and bubbles refuse to be built off the main thread
# (hud, menus). Each is a folder name under tests/. The garden tests of the other folders start only
# the reads of the world's sheets side by side, which finish before the read returns: render's
# atlas tests and every game start in shell run that same code.
thread_tests=(storage audio platform render shell hud menus)

stage_name=""
stage_start=0
stage_times=()
stage() {
    local now
    now="$(date +%s)"
    if [ -n "$stage_name" ]; then
        echo "== stage $stage_name ($((now - stage_start)) s)"
        stage_times+=("$stage_name $((now - stage_start)) s")
    fi
    stage_name="${1:-}"
    stage_start="$now"
    if [ -n "$stage_name" ]; then echo "== $stage_name: ${2:-}"; fi
}
script_start="$(date +%s)"

# Runs a command with DISPLAY set to a virtual X server of its own, started for it and ended after.
# The server picks a free display number itself (-displayfd), so servers started side by side do
# not race for one.
with_display() {
    local numfile xvfb display="" status=0
    numfile="$(mktemp)"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$numfile" 2>/dev/null &
    xvfb=$!
    for _ in $(seq 300); do
        display="$(cat "$numfile")"
        [ -n "$display" ] && break
        sleep 0.1
    done
    rm -f "$numfile"
    if [ -z "$display" ]; then
        echo "the virtual X server did not start" >&2
        kill "$xvfb" 2>/dev/null || true
        return 1
    fi
    DISPLAY=":$display" "$@" || status=$?
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
    return "$status"
}

# The ctest regular expression that matches the test named $1 and no other: anchored, and every
# character a regular expression reads as more than itself escaped (names of parameterized tests
# carry spaces, brackets and "#" in ctest's list).
exactly() {
    printf '^%s$' "$(printf '%s' "$1" | sed 's/[][\\.*^$+?(){}|]/\\&/g')"
}

# Runs ctest with the arguments after the first, its output kept in the file named first. Fails
# when a test fails, when the arguments match no test, and when a test was skipped (a test that
# would skip fails itself here, through TARNWICK_NO_SKIP; this catches one that skips another way).
ctest_kept() {
    local log="$1" status=0
    shift
    ctest --no-tests=error "$@" >"$log" 2>&1 || status=$?
    if grep -q '\*\*\*Skipped' "$log"; then
        echo "skipped, where every test must run:"
        grep '\*\*\*Skipped' "$log"
        [ "$status" -ne 0 ] || status=1
    fi
    return "$status"
}

# Every test of a build folder (extra arguments narrow them by label, -L; not by name, -R, which
# would take the place of the -R that picks the serial tests, and of the one that runs each alone,
# so that the tests it names would run twice over): the ones that may share a display, side by side
# on one virtual X server; then each of the serial ones on a virtual X server of its own,
# `serial_jobs` at once. Each test runs once, and any failure fails the run, after
# every test has run. A test still running after `timeout` seconds has hung: the work of every test
# is bounded, the limit only scaled for the slower sanitizer builds.
run_ctest() {
    local dir="$1" timeout="$2"
    shift 2
    local logs="$dir/serial-logs" failed=() pids=() running=() name status=0
    rm -rf "$logs" && mkdir -p "$logs"
    with_display ctest_kept "$logs/shared-display.log" --test-dir "$dir" -j "$jobs" --timeout "$timeout" \
        -E "$serial_tests" "$@" || status=$?
    cat "$logs/shared-display.log"
    if [ "$status" -ne 0 ]; then failed+=("(of the tests sharing a display, above)"); fi
    local names=()
    mapfile -t names < <(ctest --test-dir "$dir" -N -R "$serial_tests" "$@" | sed -n 's/^ *Test *#[0-9]*: //p')
    echo "-- ${#names[@]} tests, each on a display of its own, $serial_jobs at once"
    finish_one() {
        local name="${running[0]}"
        if wait "${pids[0]}"; then
            echo "   passed: $name"
        else
            echo "   FAILED: $name (its log follows)"
            cat "$logs/${name//\//_}.log"
            failed+=("$name")
        fi
        pids=("${pids[@]:1}")
        running=("${running[@]:1}")
    }
    for name in "${names[@]}"; do
        with_display ctest_kept "$logs/${name//\//_}.log" --test-dir "$dir" --timeout "$timeout" \
            -R "$(exactly "$name")" "$@" &
        pids+=($!)
        running+=("$name")
        if [ ${#pids[@]} -ge "$serial_jobs" ]; then finish_one; fi
    done
    while [ ${#pids[@]} -gt 0 ]; do finish_one; done
    if [ ${#failed[@]} -gt 0 ]; then
        echo "failed: ${failed[*]}"
        return 1
    fi
}

stage "source format" "clang-format; the floors of the includes"
./scripts/check-format.sh
# Every include runs down the floors ARCHITECTURE.md names, or stays on its own floor without
# closing a loop between folders of that floor.
./scripts/check-floors.sh

stage "release" "gcc, optimised; every test"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARNWICK_WERROR=ON >/dev/null
cmake --build build/release -j "$jobs"
run_ctest build/release 300

if [ "$quick" -eq 1 ]; then
    stage
    echo "quick run passed: ${stage_times[*]/%/;}"
    exit 0
fi

stage "sanitizer" "clang, AddressSanitizer and UndefinedBehaviorSanitizer; every test and the fuzz targets"
# Clang's sanitizers cost far less compile time than gcc's, and libFuzzer needs clang anyway. The
# release build (gcc) is the one that turns warnings into errors; clang's are shown, not fatal.
CC=clang CXX=clang++ cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DTARNWICK_SANITIZE=ON -DTARNWICK_FUZZ=ON -DTARNWICK_BENCH=OFF \
    -DCMAKE_CXX_FLAGS_DEBUG="-O1 -gline-tables-only" -DCMAKE_C_FLAGS_DEBUG="-O1 -gline-tables-only" >/dev/null
cmake --build build/asan -j "$jobs"
# Mesa's software renderer draws on the calling thread (LP_NUM_THREADS=0): the sanitizer cannot see
# into threads of its own. (Programs that open a display skip the leak checker's final pass: see
# src/platform/SanitizerSettings.cpp.)
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 LP_NUM_THREADS=0 \
    run_ctest build/asan 600

echo "-- fuzz targets (${fuzz_seconds} s each, as many at once as there are cores)"
pids=()
names=()
for exe in build/asan/fuzz_*; do
    [ -x "$exe" ] || continue
    name="$(basename "$exe")"
    name="${name#fuzz_}"
    work="build/asan/corpus/$name"
    rm -rf "$work" && mkdir -p "$work"
    if [ -d "fuzz/corpus/$name" ]; then cp -r "fuzz/corpus/$name/." "$work/"; fi
    # Reproducers of faults once found stay in fuzz/regressions/<target>/ and are replayed.
    replay=()
    if [ -d "fuzz/regressions/$name" ]; then replay=("fuzz/regressions/$name"); fi
    "$exe" "$work" "${replay[@]}" -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=1024 \
        -print_final_stats=0 >"build/asan/fuzz-$name.log" 2>&1 &
    pids+=($!)
    names+=("$name")
    if [ ${#pids[@]} -ge "$jobs" ]; then
        wait "${pids[0]}" || { echo "fuzz target ${names[0]} failed:"; tail -50 "build/asan/fuzz-${names[0]}.log"; exit 1; }
        echo "   fuzz ${names[0]}: ok"
        pids=("${pids[@]:1}")
        names=("${names[@]:1}")
    fi
done
for i in "${!pids[@]}"; do
    wait "${pids[$i]}" || { echo "fuzz target ${names[$i]} failed:"; tail -50 "build/asan/fuzz-${names[$i]}.log"; exit 1; }
    echo "   fuzz ${names[$i]}: ok"
done

stage "thread" "gcc, ThreadSanitizer; the tests of ${thread_tests[*]}"
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTARNWICK_WERROR=ON -DTARNWICK_TSAN=ON \
    -DTARNWICK_BENCH=OFF -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" >/dev/null
# The pack generator and the solver that make the tests' data are built without the sanitizer
# (CMakeLists.txt).
cmake --build build/tsan -j "$jobs" --target "${thread_tests[@]/#/test_}"
labels="$(IFS='|'; echo "${thread_tests[*]}")"
# Mesa's software renderer draws on worker threads of its own, which the sanitizer cannot see into
# either; LP_NUM_THREADS=0 makes it draw on the calling thread.
# OpenAL Soft hands source settings to its mixer thread lock-free, unseen by the sanitizer too: its
# reports are suppressed (tests/tsan-suppressions.txt).
TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tests/tsan-suppressions.txt" LP_NUM_THREADS=0 \
    run_ctest build/tsan 600 -L "^(${labels})\$"

stage
echo "stage times: ${stage_times[*]/%/;} all $(($(date +%s) - script_start)) s"
# Closing line read by CI: the release and sanitizer suites both passed above.
echo "all test stages passed"
