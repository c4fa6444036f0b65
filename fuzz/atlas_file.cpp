// Feeds arbitrary bytes to the atlas reader: it may only throw the game's error, and any file it
// accepts must write back to bytes that read the same. Then the registry reads it as the game does,
// with a small bitmap of its own in place of the image file, and registers its textures.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

#include "platform/Error.h"
#include "render/AssetBytes.h"
#include "render/AtlasBitmap.h"
#include "render/AtlasFile.h"
#include "render/Atlases.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Every image file is a 64 by 32 picture, whatever size the atlas states.
    static const bool ready = [] {
        AssetBytes::setBitmapReader([](const std::string&) {
            return std::make_shared<AtlasBitmap>(64, 32, std::vector<std::uint8_t>(64 * 32 * 4, 0x80));
        });
        return true;
    }();
    (void)ready;
    AtlasFile file;
    try {
        file = AtlasFile::read(std::span<const std::uint8_t>(data, size), "fuzz.atlas");
    } catch (const platform::Error&) {
        return 0;
    }
    auto written = file.write();
    auto again = AtlasFile::read(written, "fuzz.atlas").write();
    if (again != written) std::abort();

    try {
        Atlases::loadFromBytes("Fuzz", std::span<const std::uint8_t>(data, size), "fuzz.atlas");
        Atlases::getTexture(file.textures.empty() ? "" : file.textures.back().name);
        Atlases::delete_("Fuzz");
    } catch (const platform::Error&) {
    }
    Atlases::reset();
    return 0;
}
