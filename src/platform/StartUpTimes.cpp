// Start-up timing marks on stderr.
#include "platform/StartUpTimes.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace platform::StartUpTimes {

namespace {
bool enabled() {
    static const bool on = [] {
        const char* value = std::getenv("TARNWICK_STARTUP_TIMES");
        return value && *value;
    }();
    return on;
}
} // namespace

void mark(const char* name) {
    if (!enabled()) return;
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    // One call per line: stdio locks the stream, so lines from several threads never interleave.
    std::fprintf(stderr, "startup-time %s %.6f\n", name, seconds);
    std::fflush(stderr);
}

} // namespace platform::StartUpTimes
