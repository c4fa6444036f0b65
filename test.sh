#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test, in four stages, each closed by a line
# "== stage <name> (<seconds> s)":
#
#   release     the release build (gcc): the game, every test program, the tools and the
#               benchmarks (built, so they keep compiling, but not run: their figures mean
#               something only on a quiet machine); then every test, in a virtual X server so
#               window tests have a display.
#   sanitizer   one debug build with clang, AddressSanitizer and UndefinedBehaviorSanitizer (no
#               benchmarks); every test again, then every fuzz target from the same build tree:
#               its known faults (fuzz/regressions/) replayed and a short run from its corpus.
#   thread      the test programs whose tests start the game's worker threads (`thread_tests`
#               below), built with ThreadSanitizer (gcc), and their tests.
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
# A short run per target, to catch a reader broken outright; the campaigns look deeper.
fuzz_seconds="${FUZZ_SECONDS:-5}"
export ALSOFT_DRIVERS=null          # OpenAL Soft's null device: sound without a sound card
export LIBGL_ALWAYS_SOFTWARE=1      # Mesa's software renderer under Xvfb
export CTEST_OUTPUT_ON_FAILURE=1

# Tests that send real key presses need the keyboard focus of their display to themselves: each
# runs on a virtual X server of its own, after the rest.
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

# Every test of a build folder (extra arguments narrow them, e.g. -L): the ones that may share a
# display side by side, then each of the serial ones on a display of its own, as many at once as
# there are cores. A test still running after `timeout` seconds has hung: the work of every test is
# bounded, the limit only scaled for the slower sanitizer builds.
run_ctest() {
    local dir="$1" timeout="$2"
    shift 2
    with_display ctest --test-dir "$dir" -j "$jobs" --timeout "$timeout" -E "$serial_tests" "$@"
    local names=()
    mapfile -t names < <(ctest --test-dir "$dir" -N -R "$serial_tests" "$@" | sed -n 's/^ *Test *#[0-9]*: //p')
    [ ${#names[@]} -gt 0 ] || return 0
    echo "-- ${#names[@]} tests, each on a display of its own"
    local logs="$dir/serial-logs" failed=() rerun=() again=() pids=() running=() i name
    rm -rf "$logs" && mkdir -p "$logs"
    finish_one() {
        local name="${running[0]}"
        if wait "${pids[0]}"; then
            echo "   passed: $name"
        else
            echo "   failed once: $name (its log follows; it runs again, alone)"
            cat "$logs/${name//\//_}.log"
            rerun+=("$name")
        fi
        pids=("${pids[@]:1}")
        running=("${running[@]:1}")
    }
    for i in "${!names[@]}"; do
        local name="${names[$i]}"
        with_display ctest --test-dir "$dir" --timeout "$timeout" -R "^${name//./\\.}\$" "$@" >"$logs/${name//\//_}.log" 2>&1 &
        pids+=($!)
        running+=("$name")
        if [ ${#pids[@]} -ge "$jobs" ]; then finish_one; fi
    done
    while [ ${#pids[@]} -gt 0 ]; do finish_one; done
    # Real key presses travel through the X server and the scheduler before the game reads them: a
    # machine busy with the other windows can hold one back past the frames a test times it into.
    # A test that failed gets one more run with nothing else beside it; a fault of the game fails
    # both, and one that passes only then is named at the end of the stage.
    for name in "${rerun[@]}"; do
        if with_display ctest --test-dir "$dir" --timeout "$timeout" -R "^${name//./\\.}\$" "$@" \
            >"$logs/${name//\//_}.again.log" 2>&1; then
            echo "   passed on its second run, alone: $name"
            again+=("$name")
        else
            echo "   FAILED again: $name"
            cat "$logs/${name//\//_}.again.log"
            failed+=("$name")
        fi
    done
    if [ ${#again[@]} -gt 0 ]; then echo "passed only on a second run, alone: ${again[*]}"; fi
    if [ ${#failed[@]} -gt 0 ]; then
        echo "failed: ${failed[*]}"
        return 1
    fi
}

stage "source format" "clang-format; the floors of the includes"
./scripts/check-format.sh
# Every include runs down the floors ARCHITECTURE.md names, or stays on its own floor.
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
# Mesa's software renderer draws on worker threads of its own; LP_NUM_THREADS=0 draws on the
# calling thread. (Programs that open a display skip the leak checker's final pass: see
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
