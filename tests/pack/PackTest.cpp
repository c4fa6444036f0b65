// Checks the built default pack against every name the game can ask for: sheets and their animations
// and hotspots, atlases at every scale, sound aliases and their files, string keys, fonts and the asset
// lists.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "PackFiles.h"
#include "audio/AliasIds.h"
#include "audio/AudioLibrary.h"
#include "base/AssetNames.h"
#include "base/Strings.h"
#include "menus/Credits.h"
#include "model/EntityType.h"
#include "model/TextLines.h"
#include "platform/Log.h"
#include "support/SkipOrFail.h"

using namespace packcheck;
namespace fs = std::filesystem;

namespace {

// The manifest is read once for the whole suite and shared through the static ids_, which the
// tests only read. Every lookup of a pack file goes through path().
class Pack : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { ids_ = manifest(); }
    // Throws on an unknown id, so the test ends with that id in the message instead of going on to
    // read a wrong path. Ask has() first where an asset may be absent.
    static fs::path path(const std::string& id) {
        auto it = ids_.find(id);
        if (it == ids_.end()) throw std::runtime_error("manifest lacks " + id);
        return packRoot() / it->second;
    }
    static bool has(const std::string& id) { return ids_.count(id) != 0; }
    static std::string text(const std::string& id) { return readText(path(id)); }
    static std::map<std::string, std::string> ids_;
};
std::map<std::string, std::string> Pack::ids_;

// Which atlases are loaded before a sheet, in the game's start-up order.
std::vector<std::string> atlasesBefore(const std::string& sheetFile) {
    // The loading sheet has only this one atlas to draw from. Preloader is left out of the longer
    // lists below, so another sheet that used one of its textures would be reported.
    if (sheetFile == "Loading") return {"Preloader"};
    std::vector<std::string> world = {"Floor", "Obstacles", "Player", "Shared", "Snowball"};
    // World sheets are loaded before Bubble and HUD, so they get the five world atlases and
    // nothing more.
    for (const auto& s : AssetNames::worldSheets())
        if (s.file == sheetFile) return world;
    world.insert(world.end(), {"Bubble", "HUD"});
    // Only touch sheets may also use Tutorial. A sheet that is neither a world nor a touch sheet
    // falls through with seven atlases.
    for (const auto& s : AssetNames::touchSheets())
        if (s.file == sheetFile) world.push_back("Tutorial");
    return world;
}

// Gives the text after the last slash: "Player/Bubble Position" becomes "Bubble Position". A name
// without a slash comes back whole.
std::string lastPart(const std::string& name) {
    size_t slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

} // namespace

TEST_F(Pack, ManifestPointsAtFilesInsideThePack) {
    ASSERT_FALSE(ids_.empty());
    for (const auto& [id, rel] : ids_) {
        SCOPED_TRACE(id);
        // Joining an absolute path to packRoot() would discard the root, and ".." could climb out
        // of it, so both are refused before the file is looked for. The search is for plain text,
        // so a file name such as "a..b" is refused too.
        EXPECT_FALSE(fs::path(rel).is_absolute());
        EXPECT_EQ(rel.find(".."), std::string::npos);
        EXPECT_TRUE(fs::is_regular_file(packRoot() / rel));
    }
    // Every hand-written text asset is in the pack under its file name.
    for (const auto& e : fs::directory_iterator(fs::path(TARNWICK_SOURCE_DIR) / "assets" / "data"))
        EXPECT_TRUE(has(e.path().stem().string())) << e.path();
    // The loop above demands only what the data folder happens to hold. These four are required
    // whether or not a file for them lies there.
    for (const char* id : {"strings", "assetsizes", "assetlist", "audio"})
        EXPECT_TRUE(has(id)) << id;
}

TEST_F(Pack, AtlasesExistAtEveryScaleWithinTextureLimits) {
    // Names are pooled over all atlases of a scale, so a texture name has to be unique across the
    // whole scale and not just within its own atlas.
    std::map<int, std::set<std::string>> namesByScale;
    uint64_t bytesAt4 = 0;
    for (int scale = AssetNames::MIN_SCALE; scale <= AssetNames::MAX_SCALE; ++scale)
        for (const auto& atlasName : AssetNames::atlases()) {
            SCOPED_TRACE(AssetNames::atlasId(atlasName, scale));
            AtlasFile atlas = readAtlas(path(AssetNames::atlasId(atlasName, scale)));
            // The atlas file names its bitmap relative to the atlases folder, and the manifest id
            // is built from that. The size in the PNG header must agree with the size the atlas
            // states.
            auto size = pngSize(path("atlases/" + atlas.bitmap));
            EXPECT_EQ(size.first, atlas.width);
            EXPECT_EQ(size.second, atlas.height);
            EXPECT_LE(atlas.width, 4096);
            EXPECT_LE(atlas.height, 4096);
            // Counts four bytes a pixel, widened to 64 bits before multiplying. A full 4096 by
            // 4096 bitmap comes to 67,108,864 bytes.
            if (scale == 4) bytesAt4 += static_cast<uint64_t>(atlas.width) * atlas.height * 4;
            // Every image keeps its own one-pixel ring inside the bitmap.
            for (size_t i = 0; i < atlas.textures.size(); ++i) {
                const auto& t = atlas.textures[i];
                // The ring takes the pixel before the image and the pixel after it on each axis.
                // An image 10 wide at x = 1 fills columns 1 to 10, has its ring in columns 0 and
                // 11, and so needs a bitmap at least 12 wide.
                EXPECT_GE(t.x, 1);
                EXPECT_GE(t.y, 1);
                EXPECT_LE(t.x + t.w + 1, atlas.width) << t.name;
                EXPECT_LE(t.y + t.h + 1, atlas.height) << t.name;
                // Looking only at earlier images compares each pair once and never an image with
                // itself.
                for (size_t j = 0; j < i; ++j) {
                    const auto& u = atlas.textures[j];
                    // Two images are apart when their rectangles, each grown by its ring, do not
                    // overlap on at least one axis. With an image 10 wide at x = 1 the grown edge
                    // is at 12, so a neighbour to its right must start at 13 or later, which
                    // leaves two pixels between them, one for each ring.
                    bool apart = t.x + t.w + 1 <= u.x - 1 || u.x + u.w + 1 <= t.x - 1 ||
                                 t.y + t.h + 1 <= u.y - 1 || u.y + u.h + 1 <= t.y - 1;
                    EXPECT_TRUE(apart) << t.name << " touches " << u.name;
                }
                EXPECT_TRUE(namesByScale[scale].insert(t.name).second)
                    << "texture name used twice: " << t.name;
            }
        }
    // One sheet file serves every scale, so every scale holds the same texture names.
    for (int scale = 2; scale <= AssetNames::MAX_SCALE; ++scale)
        EXPECT_EQ(namesByScale[scale], namesByScale[1]);
    // The limit is strict: four full 4096 by 4096 bitmaps make exactly 256 MiB and would fail.
    EXPECT_LT(bytesAt4, 256ull * 1024 * 1024);
    RecordProperty("scale4_bitmap_bytes", std::to_string(bytesAt4));
}

TEST_F(Pack, EverySheetHoldsEveryAnimationTheGameAsksFor) {
    // Names are taken from scale 1 only. The atlas test above holds the other scales to the same
    // set, so what is found here counts for all of them.
    std::map<std::string, std::set<std::string>> atlasTextures;
    for (const auto& atlasName : AssetNames::atlases())
        for (const auto& t : readAtlas(path(AssetNames::atlasId(atlasName, 1))).textures)
            atlasTextures[atlasName].insert(t.name);
    for (const auto& want : AssetNames::allSheets()) {
        SCOPED_TRACE(want.file);
        SheetFile sheet = readSheet(path(AssetNames::sheetId(want.file)));
        // The name stored inside the sheet is what the registry is asked for, and it can differ
        // from the file name.
        EXPECT_EQ(sheet.name, want.name);
        // Holds only textures of atlases loaded before this sheet. A texture that exists in a
        // later atlas is therefore reported just like one that does not exist at all.
        std::set<std::string> reachable;
        for (const auto& a : atlasesBefore(want.file))
            reachable.insert(atlasTextures[a].begin(), atlasTextures[a].end());
        std::set<std::string> names;
        ASSERT_FALSE(sheet.animations.empty());
        ASSERT_FALSE(sheet.animations.front().second.empty()) << "the first frame is what a view starts on";
        for (const auto& [name, frames] : sheet.animations) {
            // The sheet is read as a list in file order, so a repeated animation name is still
            // visible here. Copying it into a map first would hide the repeat.
            EXPECT_TRUE(names.insert(name).second) << "animation twice: " << name;
            EXPECT_FALSE(frames.empty()) << name;
            for (const auto& frame : frames)
                for (const auto& e : frame) {
                    // An element with zero alpha draws nothing, so its texture need not exist.
                    if (e.alpha == 0) continue;
                    EXPECT_TRUE(reachable.count(e.texture)) << name << " uses " << e.texture;
                    EXPECT_TRUE(std::isfinite(e.a) && std::isfinite(e.tx) && std::isfinite(e.ty)) << name;
                }
            // Every frame of the sheets that carry hotspots has its hotspot element.
            for (const auto& hotspot : want.hotspots)
                for (size_t f = 0; f < frames.size(); ++f) {
                    // The hotspot is matched on the last part of the texture name, whatever folder
                    // it sits in. It must have an alpha other than zero, so a hidden hotspot
                    // element counts as missing.
                    bool found = std::any_of(frames[f].begin(), frames[f].end(), [&](const SheetElement& e) {
                        return e.alpha != 0 && lastPart(e.texture) == hotspot;
                    });
                    EXPECT_TRUE(found) << name << " frame " << f << " lacks " << hotspot;
                }
        }
        // The check runs one way: each animation asked for must exist, while extra ones in the
        // sheet are allowed.
        for (const auto& n : AssetNames::animations(want.file))
            EXPECT_TRUE(names.count(n)) << "missing \"" << n << "\"";
    }
}

TEST_F(Pack, BallsThatVanishShowNothingOnTheirLastFrame) {
    SheetFile sheet = readSheet(path(AssetNames::sheetId("Snowball")));
    for (const auto& [name, frames] : sheet.animations) {
        if (name.find("_to_nothing_") == std::string::npos) continue;
        const auto& last = frames.back();
        // Hidden elements may stay in the frame as long as their alpha is zero. A last frame with
        // no elements passes as well, since all_of holds for an empty range.
        EXPECT_TRUE(std::all_of(last.begin(), last.end(), [](const SheetElement& e) { return e.alpha == 0; }))
            << name;
    }
}

TEST_F(Pack, GrassKeepsItsLawnUnderABall) {
    SheetFile sheet = readSheet(path(AssetNames::sheetId("Floor")));
    std::map<std::string, std::vector<std::vector<SheetElement>>> by(sheet.animations.begin(),
                                                                     sheet.animations.end());
    // A resting floor shows the first frame of its picture: the grass under a resting ball is that
    // lawn with the ball's ring over it, so a cell keeps its lawn when a ball comes or goes.
    const auto& lawn = by.at("grass");
    ASSERT_FALSE(lawn.empty());
    for (const char* pressed : {"small", "medium", "large"}) {
        const auto& frames = by.at(pressed);
        ASSERT_FALSE(frames.empty()) << pressed;
        // Element order matters here: the lawn has to be the first element, with the same texture
        // as the plain grass. The size check then requires at least one more element after it.
        EXPECT_EQ(frames[0].front().texture, lawn[0].front().texture) << pressed;
        EXPECT_GT(frames[0].size(), 1u) << pressed << ": the ring over the lawn";
    }
}

TEST_F(Pack, SnowmenOfTheLevelTextsHaveTheirDecorations) {
    if (!has("levels")) SKIP_OR_FAIL() << "no level texts in the pack yet";
    SheetFile sheet = readSheet(path(AssetNames::sheetId("Snowball")));
    std::set<std::string> names;
    for (const auto& a : sheet.animations)
        names.insert(a.first);
    // Levels are separated by a blank line, and the second line of each lists its snowmen,
    // separated by commas. A descriptor is a head and a body separated by a space: "a b" asks for
    // small_dizedur_a and to_small_dizedur_a, then medium_dizedur_b and to_medium_dizedur_b.
    for (const auto& block : split(text("levels"), "\n\n")) {
        auto lines = split(TextLines::trim(block), "\n");
        // A block with fewer than two lines has no descriptor line, so there is nothing to look
        // up.
        if (lines.size() < 2) continue;
        for (const auto& descriptor : split(lines[1], ",")) {
            auto parts = split(TextLines::trim(descriptor), " ");
            // With a single word the body stays empty, and the medium names asked for then end at
            // the underscore.
            std::string head = parts[0], body = parts.size() > 1 ? parts[1] : "";
            for (const auto& n : {"small_dizedur_" + head, "to_small_dizedur_" + head,
                                  "medium_dizedur_" + body, "to_medium_dizedur_" + body})
                EXPECT_TRUE(names.count(n)) << n;
        }
    }
}

TEST_F(Pack, ObstacleListNumbersTheKindsTheGamePlaces) {
    // Read with the game's own reader of the two asset lists.
    EntityType::reset();
    // Fills the static tables of EntityType that the rest of this test reads. They are reset
    // before and after, so entries from another test cannot satisfy these checks or the other way
    // round.
    EntityType::initFromText(text("assetsizes"), text("assetlist"));
    for (int n : AssetNames::requiredObstacles())
        EXPECT_TRUE(EntityType::fromString("obstacle-" + std::to_string(n))) << "obstacle-" << n;
    // Turns a bare obstacle number into its entity id, with 0 for a number the lists do not know,
    // so the comparisons below need no check of their own.
    auto code = [](int n) { return EntityType::fromString("obstacle-" + std::to_string(n)).value_or(0); };
    EXPECT_TRUE(EntityType::is(code(33), EntityType::statue));
    EXPECT_TRUE(EntityType::is(code(34), EntityType::statue));
    ASSERT_FALSE(EntityType::obstacleIDs.empty());
    for (int32_t id : EntityType::obstacleIDs) {
        // Every id needs an entry in both tables, as at() throws otherwise. The asset names the
        // sheet, and the second entry is the animation the obstacle shows at rest.
        const std::string& asset = EntityType::assetNames.at(id);
        const std::string& rest = EntityType::animations.at(id);
        SCOPED_TRACE(EntityType::toString(id) + " " + asset);
        // Stops the test before the sheet is read, because path() would throw for an id the
        // manifest lacks.
        ASSERT_TRUE(has(AssetNames::sheetId(asset)));
        SheetFile sheet = readSheet(path(AssetNames::sheetId(asset)));
        std::set<std::string> names;
        for (const auto& a : sheet.animations)
            names.insert(a.first);
        EXPECT_TRUE(names.count(rest)) << "rest \"" << rest << "\"";
        EXPECT_TRUE(EntityType::widths.count(asset)) << "no size line";
        // Some kinds need animations beyond their resting one, and those are asked for by obstacle
        // number or by kind, not for every sheet.
        if (id == code(24) || id == code(25)) {
            EXPECT_TRUE(names.count("daydream"));
        }
        if (id == code(33)) {
            EXPECT_TRUE(names.count("dream_still"));
        }
        if (EntityType::is(id, EntityType::topiary)) {
            EXPECT_TRUE(names.count("dream"));
        }
        if (asset == "Telescope") {
            const auto& d = AssetNames::directions();
            EXPECT_NE(std::find(d.begin(), d.end(), rest), d.end()) << "a telescope rests on a facing";
        }
    }
    EntityType::reset();
}

TEST_F(Pack, AssetSizesListKnownSheetsInTheirSecondBlock) {
    auto blocks = split(text("assetsizes"), "\n\n");
    // The lines of interest are in blocks[1], so this has to stop the test when there is only one
    // block.
    ASSERT_GE(blocks.size(), 2u) << "the first block is a header that is never read";
    std::set<std::string> sheets;
    for (const auto& s : AssetNames::allSheets())
        sheets.insert(s.name);
    for (const auto& line : split(blocks[1], "\n")) {
        // A line break at the end of the block leaves an empty piece after splitting, which is not
        // an entry.
        if (line.empty()) continue;
        auto fields = split(line, ",");
        // An entry is a sheet name followed by six values. The count must be exact before the
        // fields are indexed below.
        ASSERT_EQ(fields.size(), 7u) << line;
        EXPECT_TRUE(sheets.count(fields[0])) << line;
        // Looks only for a digit in each value and does not parse it: " 12" passes, while an empty
        // field or a plain word fails.
        for (size_t i = 1; i < 7; ++i)
            EXPECT_NE(TextLines::trim(fields[i]).find_first_of("0123456789"), std::string::npos) << line;
    }
}

TEST_F(Pack, AudioDefinitionNamesEveryAliasWithFilesThatPlay) {
    auto def = nlohmann::json::parse(text("audio"));
    EXPECT_EQ(def.at("version").get<int>(), 2);
    // Read with the game's own alias reader, so an alias it would refuse fails here too.
    audio::AudioLibrary musicLibrary{"music", audio::AssetType::Music};
    audio::AudioLibrary soundsLibrary{"sounds", audio::AssetType::Music};
    ASSERT_NO_THROW(musicLibrary.load(def.at("music"), 2));
    ASSERT_NO_THROW(soundsLibrary.load(def.at("sounds"), 2));
    // Comparing with an empty list, instead of testing for emptiness, makes a failure print the
    // aliases that are missing.
    EXPECT_EQ(audio::AliasIds::missingFrom(musicLibrary, soundsLibrary), std::vector<std::string>{});
    std::map<std::string, nlohmann::json> music, sounds;
    for (const auto& a : def.at("music"))
        music[a.at("id").get<std::string>()] = a;
    for (const auto& a : def.at("sounds"))
        sounds[a.at("id").get<std::string>()] = a;
    // Has to stop the test if the alias is absent, because operator[] on the next line would
    // quietly insert an empty entry.
    ASSERT_TRUE(music.count("drone_dreamworld"));
    EXPECT_EQ(music["drone_dreamworld"].at("all").size(),
              static_cast<size_t>(AssetNames::DREAM_DRONE_LAYERS));

    // Length in seconds is frames divided by sample rate: 88,200 frames at 44,100 a second give
    // 2.0. A file that cannot be opened gives -1, which the lower bound below turns into a
    // failure, and a file missing from the manifest throws in path().
    auto lengthOf = [&](const std::string& folder, const std::string& file) {
        fs::path p = path(folder + "/" + file + ".ogg");
        SF_INFO info{};
        SNDFILE* f = sf_open(p.c_str(), SFM_READ, &info);
        if (!f) return -1.0;
        sf_close(f);
        return static_cast<double>(info.frames) / info.samplerate;
    };
    std::set<long> loopLengths; // in milliseconds
    for (auto* lib : {&music, &sounds}) {
        // The address of the map tells which library is being walked, and so which folder its
        // files are in.
        std::string folder = lib == &music ? "music" : "sounds";
        for (const auto& [id, alias] : *lib) {
            SCOPED_TRACE(id);
            std::vector<std::string> files;
            // An alias names its files in one of three ways: layers under "all", a single "file",
            // or a choice under "random". All of them are gathered, so each random choice is
            // checked too, and an alias with none of the three throws at at().
            if (alias.contains("all"))
                for (const auto& layer : alias["all"])
                    files.push_back(layer.get<std::string>());
            else if (alias.contains("file"))
                files.push_back(alias["file"].get<std::string>());
            else
                for (const auto& f : alias.at("random"))
                    files.push_back(f.get<std::string>());
            ASSERT_FALSE(files.empty());
            for (const auto& file : files) {
                EXPECT_EQ(file.find('.'), std::string::npos) << "a dot would be taken for an extension";
                double seconds = lengthOf(folder, file);
                EXPECT_GT(seconds, 0.02) << file;
                // rfind with position 0 matches only at the start of the id, so these are prefix
                // tests.
                bool loops = id.rfind("background_", 0) == 0 || id.rfind("overlay_", 0) == 0 ||
                             id == "drone_dreamworld";
                // Lengths are rounded to a tenth of a second before they are compared, so small
                // differences from encoding do not count: 63.98 and 64.03 seconds both become 640.
                // The ending track is left out and may have a length of its own.
                if (lib == &music && loops && id != "background_ending")
                    loopLengths.insert(std::lround(seconds * 10));
                if (lib == &sounds) {
                    EXPECT_LT(seconds, 4.0) << file;
                }
            }
        }
    }
    // Exactly one distinct length is expected, so this also fails when no looping track was found
    // at all.
    EXPECT_EQ(loopLengths.size(), 1u) << "looping tracks share one length so they cross-fade on the beat";
}

TEST_F(Pack, StringTableAnswersEveryKeyInEnglish) {
    // Read with the game's own string table; every fallback writes a log line, so none may appear.
    std::vector<std::string> lines;
    // The sink is installed before the table is loaded, so lines written while loading are caught
    // as well. It refers to the local list, so the previous sink must be back in place before this
    // test returns.
    auto previous = platform::setLogSink([&](const std::string& l) { lines.push_back(l); });
    Strings::reset();
    Strings::load(text("strings"));
    // The English table itself holds each key: a text may be the key's own word ("music").
    const auto& english = *Strings::languages.at("en");
    for (const auto& key : AssetNames::stringKeys()) {
        std::string en = Strings::get(key, "en");
        EXPECT_FALSE(en.empty()) << key;
        EXPECT_TRUE(english.count(key)) << "no English text for " << key;
    }
    EXPECT_EQ(Strings::match("en-GB"), "en-GB");
    const auto& fonts = AssetNames::bubbleFontNames();
    // The bubble font is itself an entry of the string table, so each language must give a name
    // from the list of fonts the game has for bubbles.
    for (const auto& [code, table] : Strings::languages)
        EXPECT_NE(std::find(fonts.begin(), fonts.end(), Strings::get("font_bubble", code)), fonts.end())
            << code;
    platform::setLogSink(previous);
    Strings::reset();
    // The message is built only when the check fails, so front() is never called on an empty list.
    EXPECT_TRUE(lines.empty()) << lines.front();
}

// A bubble shows every capital M and W in lower case, so the menus' texts are written in lower case
// throughout: "music" and "windowed" then sit beside "sounds" and "full screen", not "Sounds".
TEST_F(Pack, MenuTextsAreWrittenInLowerCase) {
    Strings::reset();
    Strings::load(text("strings"));
    std::vector<std::string> texts;
    for (const auto& key : AssetNames::stringKeys())
        // The ending's texts are shown as plain text, not in a bubble.
        if (key != "font_bubble" && key.find("ending_text") == std::string::npos)
            texts.push_back(Strings::get(key, "en"));
    for (const auto& entry : Credits::entries)
        texts.push_back(entry.name);
    // Guards against passing for lack of input: with few or no texts collected, the loop below
    // would have little to reject.
    ASSERT_GE(texts.size(), 18u);
    // Taking each byte as unsigned char matters for UTF-8 text, whose bytes above 127 could be
    // negative as plain char, and isupper is undefined for those.
    for (const auto& shown : texts)
        EXPECT_TRUE(std::none_of(shown.begin(), shown.end(), [](unsigned char c) { return std::isupper(c); }))
            << shown;
    Strings::reset();
}

TEST_F(Pack, FontFilesAreFontsWithTheirLicences) {
    for (const auto& font : AssetNames::fonts()) {
        SCOPED_TRACE(font.file);
        std::string head = readText(path(font.file)).substr(0, 4);
        // The first four bytes mark the kind of font file. The first mark contains zero bytes, so
        // its length is given explicitly; without it the string would end at the first zero and be
        // empty.
        bool sfnt = head == std::string("\0\1\0\0", 4) || head == "OTTO" || head == "true" || head == "ttcf";
        EXPECT_TRUE(sfnt);
        fs::path dir = path(font.file).parent_path();
        bool licence = false;
        // The licence must lie in the font's own folder, under a name that starts with "LICENSE"
        // in capitals; anything may follow, as in "LICENSE.txt". Fonts in one folder can share it.
        for (const auto& e : fs::directory_iterator(dir))
            licence = licence || e.path().filename().string().rfind("LICENSE", 0) == 0;
        EXPECT_TRUE(licence);
    }
}
