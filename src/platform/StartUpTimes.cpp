// Start-up timing marks on stderr.
#include "platform/StartUpTimes.h"

#include "platform/MarkLine.h"

namespace platform::StartUpTimes {

void mark(const char* name) {
    static const MarkLine line("startup-time", "TARNWICK_STARTUP_TIMES");
    line.write(name);
}

} // namespace platform::StartUpTimes
