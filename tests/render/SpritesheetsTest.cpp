// The sprite-sheet registry: corner transforms at load time, skipped elements, hotspots, names,
// the asset scale and the failures.
#include <gtest/gtest.h>

#include "AssetRig.h"
#include "platform/Error.h"
#include "render/AtlasTexture.h"
#include "render/Spritesheet.h"
#include "render/SpritesheetAnimation.h"
#include "render/SpritesheetElement.h"
#include "render/SpritesheetFrame.h"
#include "support/ErrorOf.h"

namespace {

using testsupport::errorOf;

// Loads sheets built in memory through the rig and checks what the registry makes of them. A sheet
// is written to bytes, stored as an asset and loaded by name, and its elements are then resolved
// against the atlases already loaded, so the atlas has to come first. The helper builds an element
// with an unscaled, unrotated matrix, leaving only alpha and position to choose. Frames appear in
// two lists: the sheet's in file order, and each animation's by index.
SpritesheetFile::Element element(const std::string& texture, float alpha = 1, float tx = 0, float ty = 0) {
    return {texture, alpha, 1, 0, 0, 1, tx, ty};
}

} // namespace

TEST(Spritesheets, CornersAreTransformedOnceInScaleOnePixels) {
    AssetRig rig;
    AtlasFile atlas;
    atlas.bitmap = "P@2x.png";
    atlas.width = atlas.height = 128;
    atlas.textures.push_back({"body", 1, 1, 30, 40, 16, 21}); // xy (-16, -21, 32, 42)
    rig.files["atlases/P@2x.atlas"] = atlas.write();
    // Set before the atlas is loaded, because the scale selects the file: the rig holds only the
    // @2x one, while load is asked for plain "P".
    Spritesheets::set_scale(2);
    Atlases::load("P");

    SpritesheetFile sheet;
    sheet.name = "P";
    sheet.animations.push_back({"stand", {{0, {element("body", 1, 10, -4)}}}});
    rig.addSheet("P", sheet);
    Spritesheets::load("P");
    auto& v = Spritesheets::get("P")->animations.at("stand")->frames[0]->elements[0]->vertices;
    // The texture reaches from -16 to 16 and from -21 to 21. Moving it by (10, -4) and halving for
    // scale 2 gives x from 2 to 18 and y from -14.5 to 6.5, if the halving is applied to the
    // texture size alone: 16 / 2 + 10 = 18.
    EXPECT_EQ(v, (std::array<double, 8>{18, 6.5, 2, 6.5, 18, -14.5, 2, -14.5}));

    // A world sheet: element scale 1/48 turns the same corners into tiles.
    Spritesheets::load("P", {}, 1.0 / 48);
    auto& w = Spritesheets::get("P")->frames[0]->elements[0]->vertices;
    EXPECT_DOUBLE_EQ(w[0], 18.0 / 48);
    EXPECT_DOUBLE_EQ(w[7], -14.5 / 48);
}

TEST(Spritesheets, RecordsFramesAnimationsAndSkippedElements) {
    AssetRig rig;
    rig.addAtlas("A", {"a", "b"});
    Atlases::load("A");
    SpritesheetFile sheet;
    sheet.name = "Loading"; // registered under the name in the file, not the one asked for
    // Three records with the indices 2, 0 and 2: one position is named twice and position 1 not at
    // all.
    sheet.animations.push_back(
        {"walk",
         {{2, {element("a"), element("not in any atlas", 0), element("b", 0.5f)}}, {0, {}}, {2, {}}}});
    sheet.animations.push_back({"none", {}});
    rig.addSheet("Preloader", sheet);
    Spritesheets::load("Preloader");

    EXPECT_EQ(errorOf([] { Spritesheets::get("Preloader"); }), "Spritesheet does not exist: Preloader");
    auto loaded = Spritesheets::get("Loading");
    auto walk = loaded->animations.at("walk");
    ASSERT_EQ(walk->frames.size(), 3u);
    EXPECT_EQ(walk->frames[0], loaded->frames[1]);
    EXPECT_EQ(walk->frames[1], nullptr);           // no record names position 1
    EXPECT_EQ(walk->frames[2], loaded->frames[2]); // the later record of index 2 wins
    // The sheet's list keeps the replaced record as well, although the animation no longer points
    // to it.
    EXPECT_EQ(loaded->frames.size(), 3u);
    const auto& elements = loaded->frames[0]->elements;
    ASSERT_EQ(elements.size(), 3u);
    EXPECT_NE(elements[0], nullptr);
    // An element with alpha 0 is skipped before its texture is looked up, or the unknown name
    // would have failed the load. Its place stays as null, so the elements after it keep their
    // positions.
    EXPECT_EQ(elements[1], nullptr);
    EXPECT_DOUBLE_EQ(elements[2]->alpha, 0.5);
    EXPECT_EQ(elements[2]->texture, Atlases::getTexture("b"));

    auto none = loaded->animationMap.at("none");
    // An empty animation is the range 0 to -1, which makes last - first + 1 come to 0.
    EXPECT_EQ(none->firstFrame, 0);
    EXPECT_EQ(none->lastFrame, -1);
    EXPECT_TRUE(loaded->animations.at("none")->frames.empty());
    EXPECT_EQ(loaded->animationMap.at("walk")->totalFrames, 3);
}

TEST(Spritesheets, HotspotsMatchTheLastPartOfTheTextureName) {
    AssetRig rig;
    rig.addAtlas("A", {"player/Bubble Position", "Bubble Position", "body"});
    Atlases::load("A");
    SpritesheetFile sheet;
    sheet.name = "Player";
    // Scaled by 2 and moved to (24, 48). The element scale applies to the whole matrix, so the
    // hotspot becomes 2/48 with its position at (0.5, 1).
    SpritesheetFile::Element scaled{"player/Bubble Position", 1, 2, 0, 0, 2, 24, 48};
    sheet.animations.push_back(
        {"stand", {{0, {element("body"), scaled}}, {1, {element("Bubble Position")}}}});
    rig.addSheet("Player", sheet);
    Spritesheets::load("Player", {"Bubble Position"}, 1.0 / 48);
    auto player = Spritesheets::get("Player");
    const auto& first = *player->frames[0];
    EXPECT_TRUE(first.get("Bubble Position").equals(platform::Matrix(2.0 / 48, 0, 0, 2.0 / 48, 0.5, 1)));
    EXPECT_NE(first.elements[1], nullptr); // still drawn
    // A texture name without a slash counts as its own last part and matches too.
    EXPECT_NO_THROW(player->frames[1]->get("Bubble Position"));
    EXPECT_EQ(errorOf([&] { first.get("Butterfly Body"); }), "Matrix does not exist: Butterfly Body");

    Spritesheets::load("Player"); // without a list no hotspot is kept
    EXPECT_TRUE(Spritesheets::get("Player")->frames[0]->hotspots.empty());
}

TEST(Spritesheets, FailuresAndWhatTheyLeave) {
    AssetRig rig;
    rig.addAtlas("A", {"a"});
    Atlases::load("A");
    SpritesheetFile sheet;
    sheet.name = "S";
    sheet.animations.push_back({"first", {{0, {element("a")}}}});
    sheet.animations.push_back({"second", {{0, {element("a"), element("ghost", 0.5f)}}}});
    sheet.animations.push_back({"third", {{0, {}}}});
    rig.addSheet("S", sheet);
    EXPECT_EQ(errorOf([] { Spritesheets::load("S"); }), "Texture does not exist: ghost");
    // The sheet is registered before its elements are resolved, so a missing texture leaves it
    // half filled. "second" is already entered when its element fails, and "third" is never
    // reached.
    auto partial = Spritesheets::get("S");
    EXPECT_EQ(partial->animations.count("second"), 1u);
    EXPECT_EQ(partial->animations.count("third"), 0u);

    auto bytes = sheet.write();
    // The first byte is the version number.
    bytes[0] = 3;
    // Removes the half-filled sheet from above, which would otherwise spoil the check for an empty
    // registry below.
    Spritesheets::reset();
    EXPECT_EQ(errorOf([&] { Spritesheets::loadFromBytes(bytes, "spritesheets/S.spritesheet"); }),
              "Unsupported spritesheet version: 3");
    bytes[0] = 2;
    // The lost byte is half of the element count of the last frame, so the reader runs out at the
    // very end.
    bytes.pop_back();
    EXPECT_EQ(errorOf([&] { Spritesheets::loadFromBytes(bytes, "spritesheets/S.spritesheet"); }),
              "Unexpected end of file: spritesheets/S.spritesheet");
    // In contrast to a missing texture, a file that cannot be parsed registers nothing.
    EXPECT_TRUE(Spritesheets::spritesheets.empty());
    EXPECT_EQ(errorOf([] { Spritesheets::delete_("S"); }), "Spritesheet does not exist to delete: S");
    EXPECT_EQ(errorOf([] { Spritesheets::load("Nope"); }), "Asset not found: spritesheets/Nope.spritesheet");
}

// The result stays between 1 and maxScale: with a maximum of 4, 0 becomes 1 and 9 becomes 4, and
// with a maximum of 2, 3 becomes 2.
TEST(Spritesheets, TheAssetScaleIsClamped) {
    AssetRig rig;
    struct Case {
        int maxScale;
        int value;
        int scale;
    } cases[] = {{4, 0, 1}, {4, 3, 3}, {4, 9, 4}, {2, 3, 2}, {2, -5, 1}};
    for (const Case& c : cases) {
        // The limit has to be in place first, since set_scale clamps against it when called.
        Spritesheets::maxScale = c.maxScale;
        EXPECT_EQ(Spritesheets::set_scale(c.value), c.scale) << c.value;
        EXPECT_EQ(Spritesheets::scale, c.scale);
    }
}
