// Looks at the built atlases' pixels: a picture that is cut off at its texture's edge shows as a hard
// straight line in the game, so only pictures meant to tile may reach their border.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PackFiles.h"
#include "base/AssetNames.h"
#include "platform/BitmapData.h"

using namespace packcheck;

namespace {

// Ground tiles and ball tracks join their neighbours; the two arch pieces join each other at the seam.
bool meantToTile(const std::string& texture) {
    for (const char* prefix : {"Floor/", "Track/", "Obstacles/TopiaryArch"})
        if (texture.rfind(prefix, 0) == 0) return true;
    return false;
}

} // namespace

TEST(PackEdges, NoPictureIsCutOffAtItsTextureBorder) {
    auto ids = manifest();
    for (int scale : {1, AssetNames::MAX_SCALE})
        for (const auto& atlasName : AssetNames::atlases()) {
            AtlasFile atlas = readAtlas(packRoot() / ids.at(AssetNames::atlasId(atlasName, scale)));
            std::string bytes = readText(packRoot() / "atlases" / atlas.bitmap);
            auto bitmap = platform::BitmapData::decodePNG(std::span<const std::uint8_t>(
                reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
            for (const auto& t : atlas.textures) {
                if (meantToTile(t.name)) continue;
                int opaque = 0;
                auto look = [&](int x, int y) { opaque += (bitmap.getPixel32(x, y) >> 24) > 96; };
                for (int x = t.x; x < t.x + t.w; ++x) {
                    look(x, t.y);
                    look(x, t.y + t.h - 1);
                }
                for (int y = t.y; y < t.y + t.h; ++y) {
                    look(t.x, y);
                    look(t.x + t.w - 1, y);
                }
                EXPECT_EQ(opaque, 0) << t.name << " at scale " << scale << " is cut off along its border";
            }
        }
}
