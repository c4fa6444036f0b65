// Feeds arbitrary text to the layout reader; what it accepts must write back and read again the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "editor/LayoutFile.h"
#include "platform/Error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    LayoutFile layout;
    try {
        layout = LayoutFile::read(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const platform::Error&) {
        return 0;
    }
    const std::string written = layout.write();
    const LayoutFile again = LayoutFile::read(written);
    if (again.levels != layout.levels || again.write() != written) std::abort();
    return 0;
}
