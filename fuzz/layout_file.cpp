// Feeds arbitrary text to the layout reader; what it accepts must write back and read again. (A
// numeric code carrying the obstacle flag is written under an obstacle name that only reads back when
// that kind exists, so the text settles after one more round.)
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "model/LayoutFile.h"
#include "platform/Error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    LayoutFile layout;
    try {
        layout = LayoutFile::read(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const platform::Error&) {
        return 0;
    }
    const LayoutFile again = LayoutFile::read(layout.write());
    const std::string settled = again.write();
    if (again.levels != layout.levels || LayoutFile::read(settled).write() != settled) std::abort();
    return 0;
}
