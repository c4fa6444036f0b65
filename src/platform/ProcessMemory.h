// How much memory this process holds: resident now and at its peak, as the kernel counts it.
#pragma once

#include <cstdint>

namespace platform {

class ProcessMemory {
  public:
    // Kilobytes; both 0 where the system does not say (no /proc).
    std::int64_t residentKb = 0; // VmRSS
    std::int64_t peakKb = 0;     // VmHWM

    static ProcessMemory read();
};

} // namespace platform
