#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the release build's tests (in a virtual
# X server, so window tests have a display), the same tests built with AddressSanitizer and
# UndefinedBehaviorSanitizer, the test programs that start worker threads built with
# ThreadSanitizer, and a short run of every fuzz target.
#
#   ./test.sh               everything (what CI runs)
#   ./test.sh --quick       release build and its tests only
#   FUZZ_SECONDS=60 ./test.sh   run each fuzz target longer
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
fuzz_seconds="${FUZZ_SECONDS:-20}"
export ALSOFT_DRIVERS=null          # OpenAL Soft's null device: sound without a sound card
export LIBGL_ALWAYS_SOFTWARE=1      # Mesa's software renderer under Xvfb
export CTEST_OUTPUT_ON_FAILURE=1

# Tests that send real key presses need the virtual display's keyboard focus to themselves, so
# they run alone after the rest.
serial_tests='RealKeyPresses|Serial|GameWindow'

# Test programs whose code starts worker threads (the saving queue, the sound loaders, the platform
# thread queues, atlases loaded off the main thread, start-up's load processes, the checks that the
# HUD and bubbles refuse to be built off the main thread, and every garden test, whose world sheets
# are read side by side); each is a folder name under tests/.
thread_tests=(storage audio platform render shell hud menus overworld dream input level devices)

run_ctest() {
    local dir="$1"
    shift
    xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir "$dir" -j "$jobs" --timeout 300 -E "$serial_tests" "$@"
    xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir "$dir" --timeout 300 -R "$serial_tests" "$@"
}

echo "== source format"
./scripts/check-format.sh

echo "== release build"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARNWICK_WERROR=ON >/dev/null
cmake --build build/release -j "$jobs"
run_ctest build/release

if [ "$quick" -eq 1 ]; then
    exit 0
fi

echo "== sanitizer build (address, undefined)"
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTARNWICK_WERROR=ON -DTARNWICK_SANITIZE=ON \
    -DTARNWICK_BENCH=OFF -DCMAKE_CXX_FLAGS="-O1" >/dev/null
cmake --build build/asan -j "$jobs"
# Mesa's software renderer draws on worker threads that can be mid-exit when the leak checker stops
# the process at its end, which crashes the checker itself; LP_NUM_THREADS=0 draws on the calling thread.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 LP_NUM_THREADS=0 \
    run_ctest build/asan

echo "== thread sanitizer build (${thread_tests[*]})"
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTARNWICK_WERROR=ON -DTARNWICK_TSAN=ON \
    -DTARNWICK_BENCH=OFF -DCMAKE_CXX_FLAGS="-O1" >/dev/null
# The build runs the pack generator, instrumented like everything else, whose drawing libraries
# (cairo, fontconfig, freetype) are not: their own locking is invisible to the sanitizer, so its
# reports are switched off while building. The tests run with them on.
TSAN_OPTIONS=report_bugs=0 cmake --build build/tsan -j "$jobs" --target "${thread_tests[@]/#/test_}"
labels="$(IFS='|'; echo "${thread_tests[*]}")"
# Mesa's software renderer draws on worker threads of its own, which the sanitizer cannot see into
# either; LP_NUM_THREADS=0 makes it draw on the calling thread.
# OpenAL Soft hands source settings to its mixer thread lock-free, unseen by the sanitizer too: its
# reports are suppressed (tests/tsan-suppressions.txt).
TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tests/tsan-suppressions.txt" LP_NUM_THREADS=0 \
    run_ctest build/tsan -L "^(${labels})\$"

if command -v clang++ >/dev/null 2>&1 && ls fuzz/*.cpp >/dev/null 2>&1; then
    echo "== fuzz targets (${fuzz_seconds}s each)"
    CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DTARNWICK_FUZZ=ON -DTARNWICK_TESTS=OFF -DTARNWICK_BENCH=OFF -DTARNWICK_TOOLS=OFF >/dev/null
    cmake --build build/fuzz -j "$jobs"
    pids=()
    names=()
    for exe in build/fuzz/fuzz_*; do
        [ -x "$exe" ] || continue
        name="$(basename "$exe")"
        name="${name#fuzz_}"
        work="build/fuzz/corpus/$name"
        rm -rf "$work" && mkdir -p "$work"
        if [ -d "fuzz/corpus/$name" ]; then cp -r "fuzz/corpus/$name/." "$work/"; fi
        # Reproducers of faults once found stay in fuzz/regressions/<target>/ and are replayed.
        replay=()
        if [ -d "fuzz/regressions/$name" ]; then replay=("fuzz/regressions/$name"); fi
        "$exe" "$work" "${replay[@]}" -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=1024 \
            -print_final_stats=0 >"build/fuzz/$name.log" 2>&1 &
        pids+=($!)
        names+=("$name")
        # Run as many at once as there are cores.
        if [ ${#pids[@]} -ge "$jobs" ]; then
            wait "${pids[0]}" || { echo "fuzz target ${names[0]} failed:"; tail -50 "build/fuzz/${names[0]}.log"; exit 1; }
            echo "fuzz ${names[0]}: ok"
            pids=("${pids[@]:1}")
            names=("${names[@]:1}")
        fi
    done
    for i in "${!pids[@]}"; do
        wait "${pids[$i]}" || { echo "fuzz target ${names[$i]} failed:"; tail -50 "build/fuzz/${names[$i]}.log"; exit 1; }
        echo "fuzz ${names[$i]}: ok"
    done
fi

# Closing line read by CI: the release and sanitizer suites both passed above.
echo "all test stages passed"
