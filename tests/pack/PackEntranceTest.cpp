// An entrance parts into the hedges beside it: once open it draws nothing where they are drawn, so they
// show only the pictures the game chose for them.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "PackFiles.h"
#include "base/AssetNames.h"

using namespace packcheck;

TEST(PackEntrance, AnOpenEntranceDrawsNothingOnTheHedgesBesideIt) {
    auto ids = manifest();
    std::map<std::string, AtlasTextureRecord> textures;
    for (const auto& t : readAtlas(packRoot() / ids.at(AssetNames::atlasId("Obstacles", 1))).textures)
        textures[t.name] = t;
    // Across the wall, in the cell's pixels (0 to 48), the span the neighbours leave free: a hedge's
    // picture spills 2 pixels to each side, and 16 above its cell over the one before it.
    struct Case {
        const char* sheet;
        bool neighboursLeftAndRight; // a horizontal wall; a vertical one has them above and below
        double from, to;
    };
    for (const Case& c : {Case{"HedgeGapHorizontal", true, 2, 46}, Case{"HedgeGapVertical", false, 0, 32}}) {
        SCOPED_TRACE(c.sheet);
        const SheetFile sheet = readSheet(packRoot() / ids.at(AssetNames::sheetId(c.sheet)));
        const auto open = std::find_if(sheet.animations.begin(), sheet.animations.end(),
                                       [](const auto& a) { return a.first == "open"; });
        ASSERT_NE(open, sheet.animations.end());
        for (const auto& frame : open->second)
            for (const auto& e : frame) {
                if (e.alpha == 0) continue;
                ASSERT_TRUE(textures.count(e.texture)) << e.texture;
                const AtlasTextureRecord& t = textures.at(e.texture);
                // The texture's corners in the cell's pixels.
                double lo = 1e9, hi = -1e9;
                for (double x : {-t.offX, t.w - t.offX})
                    for (double y : {-t.offY, t.h - t.offY}) {
                        const double along =
                            c.neighboursLeftAndRight ? e.a * x + e.c * y + e.tx : e.b * x + e.d * y + e.ty;
                        lo = std::min(lo, along);
                        hi = std::max(hi, along);
                    }
                EXPECT_GE(lo, c.from) << e.texture << " is drawn over the hedge before the entrance";
                EXPECT_LE(hi, c.to) << e.texture << " is drawn over the hedge after the entrance";
            }
    }
}
