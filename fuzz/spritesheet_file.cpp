// Feeds arbitrary bytes to the sprite-sheet reader: it may only throw the game's error, and any
// file it accepts must write back to bytes that read the same.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/Error.h"
#include "render/SpritesheetFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SpritesheetFile file;
    try {
        file = SpritesheetFile::read(std::span<const std::uint8_t>(data, size), "fuzz.spritesheet");
    } catch (const platform::Error&) {
        return 0;
    }
    auto written = file.write();
    auto again = SpritesheetFile::read(written, "fuzz.spritesheet").write();
    if (again != written) std::abort();
    return 0;
}
