// Feeds arbitrary bytes to the sprite-sheet reader: it may only throw the game's error, and any
// file it accepts must write back to bytes that read the same. Then the registry loads it as the
// game does (corners worked out from atlas textures, hotspots kept), and a view shows the first
// frame of every animation it has.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>

#include "platform/Error.h"
#include "platform/geom/Rectangle.h"
#include "render/AtlasTexture.h"
#include "render/Atlases.h"
#include "render/Spritesheet.h"
#include "render/SpritesheetAnimation.h"
#include "render/SpritesheetFile.h"
#include "render/SpritesheetView.h"
#include "render/Spritesheets.h"

namespace {

// A few textures the sheets may name, of an atlas that holds no bitmap.
void addTextures() {
    static const bool added = [] {
        for (const char* name : {"a", "b", "Player/Bubble Position", "Butterfly Body"}) {
            Atlases::textures[name] = std::make_shared<AtlasTexture>(
                name, nullptr, platform::Rectangle(0, 0, 0.5, 0.5), platform::Rectangle(-8, -8, 16, 16));
        }
        return true;
    }();
    (void)added;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    addTextures();
    const std::span<const std::uint8_t> bytes(data, size);
    SpritesheetFile file;
    try {
        file = SpritesheetFile::read(bytes, "fuzz.spritesheet");
    } catch (const platform::Error&) {
        return 0;
    }
    auto written = file.write();
    auto again = SpritesheetFile::read(written, "fuzz.spritesheet").write();
    if (again != written) std::abort();

    try {
        Spritesheets::loadFromBytes(bytes, "fuzz.spritesheet", {"Bubble Position", "Butterfly Body"},
                                    1.0 / 48);
    } catch (const platform::Error&) {
    }
    for (const auto& [name, sheet] : Spritesheets::spritesheets) {
        for (const auto& [animationName, animation] : sheet->animations) {
            auto view = std::make_shared<SpritesheetView>(sheet, 0);
            try {
                view->still(animationName);
            } catch (const platform::Error&) {
                // An animation of no frames is refused with the game's error.
            }
        }
    }
    Spritesheets::spritesheets.clear();
    return 0;
}
