// Steady-clock and wall-clock time, each with a replaceable source.
#include "platform/Clock.h"

#include <chrono>
#include <mutex>

namespace platform {

namespace {
// Answers time queries from a replaceable callback when one is set, and otherwise from the
// standard clocks. The readers take their copy of the callback under the same mutex that the
// setters and reset hold while changing it.
std::mutex clockMutex;
std::function<double()> clockSource;
std::function<double()> wallSource;
std::chrono::steady_clock::time_point clockStart = std::chrono::steady_clock::now();
} // namespace

double Clock::now() {
    std::function<double()> source;
    {
        std::lock_guard lock(clockMutex);
        source = clockSource;
        // Computed while the lock is still held, because reset rewrites clockStart under it.
        if (!source)
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - clockStart).count();
    }
    // Called after the lock is released, so a source may itself use Clock without deadlocking on
    // the non-recursive mutex.
    return source();
}

double Clock::wallMillis() {
    std::function<double()> source;
    {
        std::lock_guard lock(clockMutex);
        source = wallSource;
    }
    if (source) return source();
    using namespace std::chrono;
    return static_cast<double>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

void Clock::setSource(std::function<double()> source) {
    std::lock_guard lock(clockMutex);
    clockSource = std::move(source);
}

void Clock::setWallSource(std::function<double()> source) {
    std::lock_guard lock(clockMutex);
    wallSource = std::move(source);
}

void Clock::reset() {
    std::lock_guard lock(clockMutex);
    clockSource = nullptr;
    wallSource = nullptr;
    clockStart = std::chrono::steady_clock::now();
}

} // namespace platform
