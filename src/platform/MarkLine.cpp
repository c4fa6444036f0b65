// Timing marks on stderr.
#include "platform/MarkLine.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace platform {

// Reads the variable once, here, so a later change to the environment does not switch marks on or
// off; kind is kept as a pointer and must outlive the object.
MarkLine::MarkLine(const char* kind, const char* variable) : kind_(kind) {
    const char* value = std::getenv(variable);
    on_ = value && *value;
}

void MarkLine::write(const char* name) const {
    if (!on_) return;
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    std::fprintf(stderr, "%s %s %.6f\n", kind_, name, seconds);
    std::fflush(stderr);
}

} // namespace platform
