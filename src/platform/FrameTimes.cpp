// Frame timing marks on stderr.
#include "platform/FrameTimes.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace platform::FrameTimes {

namespace {
// Writes one timing line to stderr for each mark call while the environment variable is set. The
// variable is read once, on the first call, so changing it later has no effect.
bool enabled() {
    static const bool on = [] {
        const char* value = std::getenv("TARNWICK_FRAME_TIMES");
        return value && *value;
    }();
    return on;
}
} // namespace

void mark(bool shown) {
    if (!enabled()) return;
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    std::fprintf(stderr, "frame-time %.6f %d\n", seconds, shown ? 1 : 0);
    std::fflush(stderr);
}

} // namespace platform::FrameTimes
