// Reads VmRSS and VmHWM from /proc/self/status.
#include "platform/ProcessMemory.h"

#include <fstream>
#include <sstream>
#include <string>

namespace platform {

// Scans the kernel's status text line by line; if it cannot be opened, the loop never runs and
// both sizes stay 0.
ProcessMemory ProcessMemory::read() {
    ProcessMemory memory;
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        std::istringstream fields(line);
        std::string key;
        std::int64_t kb = 0;
        // Skips lines with no number after the key.
        if (!(fields >> key >> kb)) continue;
        if (key == "VmRSS:") memory.residentKb = kb;
        if (key == "VmHWM:") memory.peakKb = kb;
    }
    return memory;
}

} // namespace platform
