// Feeds arbitrary bytes to the atlas reader: it may only throw the game's error, and any file it
// accepts must write back to bytes that read the same.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/Error.h"
#include "render/AtlasFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    AtlasFile file;
    try {
        file = AtlasFile::read(std::span<const std::uint8_t>(data, size), "fuzz.atlas");
    } catch (const platform::Error&) {
        return 0;
    }
    auto written = file.write();
    auto again = AtlasFile::read(written, "fuzz.atlas").write();
    if (again != written) std::abort();
    return 0;
}
