// Loads the whole built pack with the game's own sprite readers, at every asset scale and in start-up
// order, and asks the registries for every sheet, animation and hotspot the game uses.
#include <gtest/gtest.h>

#include "PackFiles.h"
#include "base/AssetNames.h"
#include "platform/BitmapData.h"
#include "render/AssetBytes.h"
#include "render/Atlas.h"
#include "render/AtlasBitmap.h"
#include "render/Atlases.h"
#include "render/Spritesheet.h"
#include "render/SpritesheetAnimation.h"
#include "render/SpritesheetFrame.h"
#include "render/Spritesheets.h"

using namespace packcheck;

namespace {

// Runs each test once per asset scale. The registries and readers are static, so they are set up
// before a run and cleared after it, and no scale sees atlases or sheets left by another.
class PackLoad : public ::testing::TestWithParam<int> {
  protected:
    void SetUp() override {
        auto ids = manifest();
        // The reader holds its own copy of the id map, because it is still called after SetUp has
        // returned and the local is gone. An id outside the manifest throws with its name instead
        // of yielding empty bytes.
        AssetBytes::setReader([ids](const std::string& id) {
            auto it = ids.find(id);
            if (it == ids.end()) throw std::runtime_error("not in the manifest: " + id);
            std::string text = readText(packRoot() / it->second);
            return std::vector<std::uint8_t>(text.begin(), text.end());
        });
        // Bitmaps are fetched through AssetBytes::read, so they pass the same manifest lookup as
        // every other asset and need the reader set above.
        AssetBytes::setBitmapReader([](const std::string& id) {
            auto bytes = AssetBytes::read(id);
            return AtlasBitmap::fromBitmapData(platform::BitmapData::decodePNG(bytes));
        });
        Spritesheets::reset();
        Atlases::reset();
    }
    void TearDown() override {
        Spritesheets::reset();
        Atlases::reset();
        // Empty functions replace both readers, so nothing run later reads through this fixture's
        // manifest copy.
        AssetBytes::setReader({});
        AssetBytes::setBitmapReader({});
    }
    static void loadSheets(const std::vector<AssetNames::Sheet>& sheets) {
        for (const auto& s : sheets)
            Spritesheets::load(s.file, s.hotspots, s.elementScale);
    }
};

} // namespace

TEST_P(PackLoad, EverySheetLoadsInStartUpOrderAndAnswersEveryName) {
    const int scale = GetParam();
    // The scale is set before the first load, and the test stops here if the registry settles on a
    // different one.
    ASSERT_EQ(Spritesheets::set_scale(scale), scale);
    Atlases::load("Preloader");
    loadSheets({AssetNames::preloaderSheet()});
    for (const char* a : {"Floor", "Obstacles", "Player", "Shared", "Snowball"})
        Atlases::load(a);
    // Each group of sheets is loaded only after the atlases it draws from, so moving a sheet group
    // above its atlases would change what this test proves.
    loadSheets(AssetNames::worldSheets());
    Atlases::load("Bubble");
    Atlases::load("HUD");
    loadSheets(AssetNames::interfaceSheets());
    Atlases::load("Tutorial");
    loadSheets(AssetNames::touchSheets());
    loadSheets(AssetNames::editorSheets());

    for (const auto& [name, atlas] : Atlases::atlases) {
        ASSERT_TRUE(atlas->bitmap) << name;
        EXPECT_EQ(atlas->bitmap->width(), atlas->width) << name;
        EXPECT_EQ(atlas->bitmap->height(), atlas->height) << name;
    }
    // Sheets are loaded by file but looked up by name, so this also checks that the two belong
    // together.
    for (const auto& want : AssetNames::allSheets()) {
        SCOPED_TRACE(want.file);
        auto sheet = Spritesheets::get(want.name);
        ASSERT_FALSE(sheet->frames.empty());
        for (const auto& name : AssetNames::animations(want.file)) {
            auto it = sheet->animations.find(name);
            ASSERT_NE(it, sheet->animations.end()) << "\"" << name << "\"";
            ASSERT_FALSE(it->second->frames.empty()) << name;
            for (const auto& frame : it->second->frames) {
                ASSERT_TRUE(frame) << name;
                // Hotspots are asked for on every frame, not just the first, since one may be
                // missing partway through an animation.
                for (const auto& hotspot : want.hotspots)
                    EXPECT_NO_THROW(frame->get(hotspot)) << name;
            }
        }
    }
    // The bubble sits above the standing figure's head, near the cell's middle; the butterfly's body
    // hovers over its cell.
    const auto& bubble =
        Spritesheets::get("Player")->animations.at("stand_down")->frames[0]->get("Bubble Position");
    EXPECT_NEAR(bubble.tx, 0.0, 0.25);
    EXPECT_LT(bubble.ty, 0.0);
    EXPECT_GT(bubble.ty, -1.0);
    const auto& body =
        Spritesheets::get("Butterfly")->animations.at("circle")->frames[0]->get("Butterfly Body");
    EXPECT_GT(body.tx, -0.5);
    EXPECT_LT(body.tx, 1.5);
}

// Every value becomes a test of its own, so a failure shows which scale broke.
INSTANTIATE_TEST_SUITE_P(Scales, PackLoad, ::testing::Values(1, 2, 3, 4));
