// The atlas registry: texture rectangles, baking one atlas per call, deleting and disposing.
#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <thread>

#include <unistd.h>

#include "AssetRig.h"
#include "platform/Assets.h"
#include "platform/BitmapData.h"
#include "platform/Error.h"
#include "platform/Log.h"
#include "platform/gl/GLRecorder.h"
#include "render/Atlas.h"
#include "render/AtlasTexture.h"
#include "render/SpritesheetElement.h"
#include "render/SpritesheetFrame.h"
#include "support/ErrorOf.h"

namespace gl = platform::gl;

namespace {

using testsupport::errorOf;

} // namespace

// Exercises the registry that turns atlas files into textures ready to draw. A load reads the
// atlas file, then its picture, registers the atlas and its texture names, and queues the atlas;
// each bake call takes one atlas from that queue and uploads it. The registries are global, so
// AssetRig must be built before the first load: it clears them, and supplies files and pictures
// from memory. GLRecorder stands in for GL where uploads are counted, and the last test goes
// through real files instead.
TEST(Atlases, LoadsAtTheAssetScaleWithWidenedTextureRectangles) {
    AssetRig rig;
    AtlasFile file;
    file.bitmap = "Floor@2x.png";
    file.width = 256;
    file.height = 128;
    file.textures.push_back({"floor/grass", 10, 20, 30, 40, 16, 21});
    rig.files["atlases/Floor@2x.atlas"] = file.write();
    Spritesheets::set_scale(2);
    Atlases::load("Floor");
    EXPECT_EQ(rig.requested, (std::vector<std::string>{"atlases/Floor@2x.atlas", "atlases/Floor@2x.png"}));

    auto texture = Atlases::getTexture("floor/grass");
    // The rectangle is widened by one pixel on each side: x is (10 - 1) / 256, y is (20 - 1) /
    // 128, width 32 / 256 and height 42 / 128.
    EXPECT_DOUBLE_EQ(texture->uv.x, 0.03515625);
    EXPECT_DOUBLE_EQ(texture->uv.y, 0.1484375);
    EXPECT_DOUBLE_EQ(texture->uv.width, 0.125);
    EXPECT_DOUBLE_EQ(texture->uv.height, 0.328125);
    // The offsets already count the added pixel, 30 / 2 + 1 = 16 and 40 / 2 + 1 = 21, so they are
    // only negated.
    EXPECT_TRUE(texture->xy.equals(platform::Rectangle(-16, -21, 32, 42)));
    auto atlas = Atlases::atlases.at("Floor");
    EXPECT_EQ(texture->atlas, atlas);
    EXPECT_EQ(atlas->width, 256);
    // The atlas refers to its textures weakly, so it does not keep them alive by itself.
    EXPECT_EQ(atlas->textures.at("floor/grass").lock(), texture);
    EXPECT_FALSE(atlas->baked);
    EXPECT_EQ(Atlases::unbaked.size(), 1u);
}

TEST(Atlases, ErrorsNameWhatIsMissing) {
    AssetRig rig;
    AtlasFile v1;
    v1.bitmap = "x.png";
    v1.width = v1.height = 1;
    auto bytes = v1.write();
    // The first byte is the version, so this leaves a file that is well formed except for that.
    bytes[0] = 1;
    EXPECT_EQ(errorOf([&] { Atlases::loadFromBytes("Floor", bytes, "atlases/Floor@1x.atlas"); }),
              "Unsupported atlas version: 1");
    EXPECT_TRUE(Atlases::atlases.empty());
    EXPECT_EQ(errorOf([] { Atlases::getTexture("nothing"); }), "Texture does not exist: nothing");
    EXPECT_EQ(errorOf([] { Atlases::delete_("Nope"); }), "Atlas does not exist to delete: Nope");
    EXPECT_EQ(errorOf([] { Atlases::load("Missing"); }), "Asset not found: atlases/Missing@1x.atlas");

    // An image reaching past the bitmap the file states (a damaged size or place) refuses the file
    // before anything is registered; one that ends on the bitmap's last pixel is taken.
    AtlasFile past;
    past.bitmap = "x.png";
    past.width = 64;
    past.height = 32;
    // Ends exactly on the bitmap's edge: 54 + 10 = 64 and 22 + 10 = 32. The check is on the box as
    // stated, not on the widened one, which would reach 65.
    past.textures.push_back({"edge", 54, 22, 10, 10, 0, 0});
    // The right edge is 60 + 65535 = 65595; kept in 16 bits it would wrap to 59 and seem to be
    // inside. The bottom, 30 + 10 = 40, is past 32 as well.
    past.textures.push_back({"past", 60, 30, 0xFFFF, 10, 0, 0});
    // These bytes are never put into rig.files, so without this entry the rig would make a 4 by 4
    // picture and the size check would refuse the good file.
    rig.pictureSizes["atlases/x.png"] = {64, 32};
    EXPECT_EQ(errorOf([&] { Atlases::loadFromBytes("Past", past.write(), "atlases/Past@1x.atlas"); }),
              "Texture past lies outside its atlas bitmap in atlases/Past@1x.atlas");
    EXPECT_TRUE(Atlases::atlases.empty());
    // The valid texture "edge" comes first in the file, and even that one must not be left behind.
    EXPECT_TRUE(Atlases::textures.empty());
    past.textures.pop_back();
    Atlases::loadFromBytes("Past", past.write(), "atlases/Past@1x.atlas");
    EXPECT_TRUE(Atlases::getTexture("edge"));
}

// The texture coordinates divide the size the atlas file states: a picture of any other size is
// refused, naming the atlas file, before anything is registered.
TEST(Atlases, APictureOfAnotherSizeThanItsAtlasStatesIsRefused) {
    struct Case {
        int width, height;
        const char* error;
    };
    for (const Case& c : {
             Case{64, 32, "(no error)"},
             Case{128, 64,
                  "Atlas atlases/Floor@1x.atlas states a picture of 64 by 32 pixels, but "
                  "atlases/Floor@1x.png is "
                  "128 by 64"},
             Case{32, 32,
                  "Atlas atlases/Floor@1x.atlas states a picture of 64 by 32 pixels, but "
                  "atlases/Floor@1x.png is "
                  "32 by 32"},
             Case{64, 33,
                  "Atlas atlases/Floor@1x.atlas states a picture of 64 by 32 pixels, but "
                  "atlases/Floor@1x.png is "
                  "64 by 33"},
         }) {
        SCOPED_TRACE(c.error);
        // A new rig for each case clears the registries, so the counts below belong to this case
        // alone.
        AssetRig rig;
        AtlasFile file;
        file.bitmap = "Floor@1x.png";
        file.width = 64;
        file.height = 32;
        file.textures.push_back({"floor/grass", 1, 1, 30, 30, 16, 16});
        rig.files["atlases/Floor@1x.atlas"] = file.write();
        // Without this the rig would copy the size from the atlas file, and the two could not
        // differ.
        rig.pictureSizes["atlases/Floor@1x.png"] = {c.width, c.height};
        EXPECT_EQ(errorOf([] { Atlases::load("Floor"); }), c.error);
        // Only the text "(no error)" starts with a parenthesis, so it marks the case where the
        // atlas is registered.
        EXPECT_EQ(Atlases::atlases.size(), *c.error == '(' ? 1u : 0u);
        EXPECT_EQ(Atlases::textures.size(), *c.error == '(' ? 1u : 0u);
    }
}

TEST(Atlases, BakesOneAtlasPerCallWithMipmapsAndDropsThePixels) {
    AssetRig rig;
    gl::GLRecorder recorder;
    rig.addAtlas("A", {"a"}, 1, 4, 2);
    rig.addAtlas("B", {"b"}, 1, 4, 2);
    Atlases::load("A");
    Atlases::load("B");
    auto a = Atlases::atlases.at("A");

    // Counts the uploads for one mipmap level, which is the second integer argument of
    // glTexImage2D.
    auto uploadsOfLevel = [&](int level) {
        return std::count_if(recorder.calls().begin(), recorder.calls().end(), [&](const auto& call) {
            return call.name == "glTexImage2D" && call.ints.at(1) == level;
        });
    };
    // True means that an atlas was taken from the queue. A was loaded first, so B is still waiting
    // afterwards.
    EXPECT_TRUE(Atlases::bake());
    EXPECT_TRUE(a->baked);
    // Once uploaded, the pixels are held by GL, and the copies in memory are released.
    EXPECT_TRUE(a->bitmap->pixels().empty());
    EXPECT_TRUE(a->bitmap->mipmaps().empty());
    EXPECT_FALSE(Atlases::atlases.at("B")->baked);
    // The smaller versions were made where the picture was read: baking uploads them, down to 1x1.
    EXPECT_EQ(uploadsOfLevel(0), 1);
    EXPECT_EQ(uploadsOfLevel(2), 1); // the pictures are 4x4
    // 4x4, 2x2 and 1x1 make three uploads. GL needs the whole chain, because a texture with a
    // mipmap filter and a missing level is incomplete.
    EXPECT_EQ(recorder.count("glTexImage2D"), 3u);
    EXPECT_EQ(recorder.count("glGenerateMipmap"), 0u);
    const auto& info = recorder.textures().at(a->bitmap->texture());
    EXPECT_EQ(info.minFilter, static_cast<gl::GLint>(gl::LINEAR_MIPMAP_LINEAR));
    EXPECT_TRUE(info.mipmapped);
    EXPECT_EQ(recorder.state().texture, 0u); // unbound again

    // The second call takes B; the third finds the queue empty and returns false.
    EXPECT_TRUE(Atlases::bake());
    EXPECT_FALSE(Atlases::bake());
    EXPECT_EQ(uploadsOfLevel(0), 2);

    std::vector<std::string> lines;
    // The sink writes to a local vector, so the previous one is put back before any check can
    // leave the test.
    auto previous = platform::setLogSink([&](const std::string& l) { lines.push_back(l); });
    // Forgets the earlier uploads, so that the empty list at the end speaks only for the repeated
    // bake.
    recorder.clear();
    a->bake();
    platform::setLogSink(previous);
    EXPECT_EQ(lines, (std::vector<std::string>{"Warning: tried to bake atlas A more than once"}));
    EXPECT_TRUE(recorder.calls().empty());
}

// Each smaller version averages two by two blocks of the one before; a side of one pixel, or the
// odd last row or column, is handled the way halving sizes in GL rounds: down, never below one.
TEST(Atlases, MipmapsAverageBlocksDownToOnePixel) {
    struct Case {
        const char* what;
        int width, height;
        std::vector<std::uint8_t> red; // one channel per pixel; the others follow it
        std::vector<std::vector<std::uint8_t>> levels;
    };
    // Averages round to the nearest whole number: 555 / 4 = 138.75 gives 139, and 31 / 2 = 15.5
    // gives 16. In the 3 by 2 case the column of 255s is left out, so (0 + 40 + 80 + 120) / 4 =
    // 60.
    const Case cases[] = {
        {"square", 2, 2, {0, 100, 200, 255}, {{139}}},
        {"one row", 4, 1, {0, 8, 16, 24}, {{4, 20}, {12}}},
        {"one column", 1, 2, {10, 21}, {{16}}},
        {"odd width drops the last column", 3, 2, {0, 40, 255, 80, 120, 255}, {{60}}},
        {"one pixel has none", 1, 1, {7}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> pixels;
        for (std::uint8_t v : c.red)
            pixels.insert(pixels.end(), {v, v, v, v});
        AtlasBitmap bitmap(c.width, c.height, pixels);
        bitmap.makeMipmaps();
        // Also true for the single pixel, whose list is empty: it tells that the step was done,
        // not that there are levels.
        EXPECT_TRUE(bitmap.hasMipmaps());
        ASSERT_EQ(bitmap.mipmaps().size(), c.levels.size());
        for (std::size_t i = 0; i < c.levels.size(); ++i) {
            std::vector<std::uint8_t> want;
            for (std::uint8_t v : c.levels[i])
                want.insert(want.end(), {v, v, v, v});
            // Level 0 is the picture itself, so entry i of the list is level i + 1.
            EXPECT_EQ(bitmap.mipmaps()[i], want) << "level " << i + 1;
        }
    }
}

TEST(Atlases, AnAtlasDeletedBeforeBakingIsTakenButNotUploaded) {
    AssetRig rig;
    gl::GLRecorder recorder;
    rig.addAtlas("A", {"a"});
    Atlases::load("A");
    // Keeps the atlas reachable after the registry has dropped it.
    auto a = Atlases::atlases.at("A");
    Atlases::delete_("A");
    EXPECT_FALSE(a->valid);
    EXPECT_TRUE(Atlases::atlases.empty());
    EXPECT_TRUE(Atlases::textures.empty());
    // Deleting does not remove the atlas from the queue. bake still takes it and returns true, but
    // uploads nothing because it is no longer valid.
    EXPECT_TRUE(Atlases::bake());
    EXPECT_FALSE(a->baked);
    EXPECT_EQ(recorder.count("glTexImage2D"), 0u);
    // delete_ has already disposed the atlas, so a second call is an error.
    EXPECT_EQ(errorOf([&] { a->dispose(); }), "Atlas.dispose called more than once for A");
}

TEST(Atlases, DeletingAnAtlasReleasesItsTextureAndOnlyTheNamesItStillOwns) {
    AssetRig rig;
    gl::GLRecorder recorder;
    rig.addAtlas("First", {"shared", "first only"});
    rig.addAtlas("Second", {"shared"});
    Atlases::load("First");
    Atlases::load("Second");
    // One atlas is baked per call, so this empties the queue and gives both atlases a GL texture.
    while (Atlases::bake()) {
    }
    auto second = Atlases::atlases.at("Second");
    EXPECT_EQ(Atlases::getTexture("shared")->atlas, second);
    EXPECT_EQ(recorder.textures().size(), 2u);

    // "shared" now belongs to Second. Deleting by name alone would take it away from an atlas
    // still in use, so the owner has to be compared.
    Atlases::delete_("First");
    EXPECT_EQ(Atlases::getTexture("shared")->atlas, second); // the later atlas keeps its name
    EXPECT_EQ(Atlases::textures.count("first only"), 0u);
    EXPECT_EQ(recorder.textures().size(), 1u);

    Atlases::delete_("Second");
    EXPECT_TRUE(Atlases::textures.empty());
    EXPECT_TRUE(recorder.textures().empty());
}

TEST(Atlases, SeveralReadSideBySideRegisterInListOrderAndReportTheFirstFailure) {
    AssetRig rig;
    rig.addAtlas("First", {"shared", "first only"});
    rig.addAtlas("Second", {"shared"});
    Atlases::load(std::vector<std::string>{"First", "Second"});
    // As one load after the other: the later atlas owns the shared name, and both wait to be
    // baked in the order given.
    EXPECT_EQ(Atlases::getTexture("shared")->atlas, Atlases::atlases.at("Second"));
    EXPECT_EQ(Atlases::getTexture("first only")->atlas, Atlases::atlases.at("First"));
    ASSERT_EQ(Atlases::unbaked.size(), 2u);
    // take() removes an atlas without baking it, which shows the queue order directly.
    EXPECT_EQ(Atlases::unbaked.take()->name, "First");
    EXPECT_EQ(Atlases::unbaked.take()->name, "Second");

    Atlases::reset();
    rig.addAtlas("Third", {"third"});
    // Both missing files fail, and either read could fail first; the error reported is the one
    // earliest in the list, not in time.
    EXPECT_EQ(errorOf([] {
                  Atlases::load(std::vector<std::string>{"Third", "Missing", "AlsoMissing"});
              }),
              "Asset not found: atlases/Missing@1x.atlas");
    EXPECT_EQ(Atlases::atlases.count("Third"), 1u) << "an atlas before the failure is kept, as before";
}

TEST(Atlases, TheLoadThreadHandsAtlasesToTheMainThread) {
    AssetRig rig;
    rig.addAtlas("A", {"a"});
    std::thread loader([] { Atlases::load("A"); });
    // Passing true waits for an atlas, as the loader may not have queued one yet.
    auto taken = Atlases::unbaked.take(true);
    // Joined before the rig goes out of scope, because the load calls readers that point into the
    // rig.
    loader.join();
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->name, "A");
}

TEST(Atlases, SheetsAndAtlasesLoadFromTheAssetPack) {
    // A pack folder with a manifest, as the game finds it beside the executable.
    auto root = std::filesystem::temp_directory_path() / ("tarnwick-pack-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "atlases");
    std::filesystem::create_directories(root / "spritesheets");
    // The colour is ARGB: alpha 128 and red 255. Premultiplied, red becomes 255 * 128 / 255 = 128,
    // and the loaded bytes run r, g, b, a.
    platform::BitmapData image(8, 8, true, 0x80FF0000);
    image.savePNG((root / "atlases" / "Tiny@1x.png").string());
    AtlasFile atlas;
    atlas.bitmap = "Tiny@1x.png";
    atlas.width = atlas.height = 8;
    atlas.textures = {{"tiny/dot", 1, 1, 6, 6, 4, 4}};
    SpritesheetFile sheet;
    sheet.name = "Tiny";
    sheet.animations.push_back({"still", {{0, {{"tiny/dot", 1, 1, 0, 0, 1, 0, 0}}}}});
    // The stream closes when the lambda returns, so the file is complete before anything reads it.
    auto write = [&](const std::string& path, const std::vector<std::uint8_t>& bytes) {
        std::ofstream out(root / path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    };
    write("atlases/Tiny@1x.atlas", atlas.write());
    write("spritesheets/Tiny.spritesheet", sheet.write());
    std::ofstream(root / "manifest.json")
        << R"({"version": 1, "assets": {"atlases/Tiny@1x.atlas": "atlases/Tiny@1x.atlas",
              "atlases/Tiny@1x.png": "atlases/Tiny@1x.png",
              "spritesheets/Tiny.spritesheet": "spritesheets/Tiny.spritesheet"}})";
    // No rig here: the destructor of an earlier one has emptied the readers, so loads go to the
    // pack, and the test has to clear the registries itself.
    platform::Assets::setRoot(root.string());
    Atlases::reset();
    Spritesheets::reset();

    Atlases::load("Tiny");
    Spritesheets::load("Tiny", {}, 1.0 / 48);
    auto bitmap = Atlases::atlases.at("Tiny")->bitmap;
    EXPECT_EQ(bitmap->width(), 8);
    EXPECT_EQ(bitmap->pixels()[0], 128); // premultiplied red at half alpha
    EXPECT_EQ(bitmap->pixels()[3], 128);
    // The widened box starts at -4 and is 6 + 2 = 8 wide, so its far edge is at 4, scaled by the 1
    // / 48 given to load.
    EXPECT_DOUBLE_EQ(Spritesheets::get("Tiny")->frames[0]->elements[0]->vertices[0], 4.0 / 48);
    EXPECT_EQ(errorOf([] { Atlases::load("Missing"); }), "Asset does not exist: atlases/Missing@1x.atlas");

    // Later tests must not be left with a root whose folder is about to be removed.
    platform::Assets::setRoot("");
    Atlases::reset();
    Spritesheets::reset();
    std::filesystem::remove_all(root);
}
