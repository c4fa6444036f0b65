// Rooms and garden entities lie wherever a layout puts them, as far apart as it likes; what is refused,
// with the layout's format error naming the file, the piece and its tile, is a garden too large to
// hold: one spanning more tiles than a garden may, rooms holding more cells together than a garden
// may, or a piece beyond the tiles a garden can number.
#include <gtest/gtest.h>

#include <string>

#include "level/LevelData.h"
#include "model/EntityType.h"
#include "model/LayoutFile.h"
#include "platform/Error.h"
#include "support/ErrorOf.h"
#include "support/ReadFile.h"

namespace {

class LayoutSpan : public ::testing::Test {
  protected:
    void SetUp() override {
        LevelData::reset();
        // Two rooms, 5 by 3 and 4 by 4.
        LevelData::loadLevelsFromText(
            "Ash\nbald buttons\n#####\n#'Q'#\n#####\n\nBirch\nbald buttons\n####\n#Q'#\n#''#\n####");
    }
    void TearDown() override {
        LevelData::reset();
        EntityType::reset();
    }
};

// `count` lines of `line`, each ended by LF.
std::string lines(const std::string& line, int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += line + "\n";
    return text;
}

TEST_F(LayoutSpan, GardensOfAnyShapeAreReadAsWritten) {
    // One room 5 by 3 at 0,0 and a grass tile at x, 0 span (x + 1 + 60) by (3 + 40) tiles with the
    // dream's margins: x = 12131 is the farthest a garden can hold.
    static_assert(LayoutFile::MOST_GARDEN_TILES == 524288 && LayoutFile::MOST_ROOM_CELLS == 32768);
    for (const std::string& layout : {
             // One room and a path of ten tiles leading off it.
             std::string("LAYOUT VERSION 1\n\n0,0\n\ngrass,5,1\ngrass,6,1\ngrass,7,1\ngrass,8,1\ngrass,9,1\n"
                         "grass,10,1\ngrass,11,1\ngrass,12,1\ngrass,13,1\ngrass,14,1\n"),
             // Rooms far apart, and rooms a few rooms' measure apart.
             std::string("LAYOUT VERSION 1\n\n0,0\n3000,40\n\n"),
             std::string("LAYOUT VERSION 1\n\n0,0\n6,0\n40,0\n\n"),
             std::string("LAYOUT VERSION 1\n\n0,0\nx\n-3,6\n\ngrass,15,140\n"),
             // A room placed twice over, and the rooms on the same tiles as often as the cells allow: the
             // two rooms of 15 and 16 cells in turn, 2114 times, hold 32767.
             std::string("LAYOUT VERSION 1\n\n0,0\n0,0\n5,0\n\n"),
             "LAYOUT VERSION 1\n\n" + lines("0,0", 2114) + "\n",
             // Garden entities and no room: the reader reads it (the garden then wants its level 0).
             std::string("LAYOUT VERSION 1\n\nx\n\ngrass,1,1\n"),
             std::string("LAYOUT VERSION 1\n\nx\n\n"),
             // As large as a garden may be.
             std::string("LAYOUT VERSION 1\n\n0,0\n\ngrass,12131,0\n"),
             std::string("LAYOUT VERSION 1\n\n1073741000,-1073741000\n\n"),
         }) {
        SCOPED_TRACE(layout.substr(0, 80));
        EXPECT_EQ(testsupport::errorOf([&] { LevelData::readLayout(layout); }), "(no error)");
    }
}

TEST_F(LayoutSpan, AGardenTooLargeToHoldIsRefusedByName) {
    struct Case {
        const char* what;
        std::string layout;
        const char* source;
        const char* named;
    } cases[] = {
        {"a garden entity one tile past the most", "LAYOUT VERSION 1\n\n0,0\n\ngrass,12132,0\n", "layout",
         "layout: grass at 12132,0 stretches the garden to 12193 by 43 tiles (524299), more than the 524288 "
         "a garden can hold"},
        {"a room far right", "LAYOUT VERSION 1\n\n0,0\n10000000,0\n\n", "layout_dream",
         "layout_dream: level 1 at 10000000,0 stretches the garden"},
        {"a room far up", "LAYOUT VERSION 1\n\n0,0\n6,-10000000\n\n", "layout",
         "level 1 at 6,-10000000 stretches"},
        {"the first room far from the rest", "LAYOUT VERSION 1\n\n-10000000,0\n0,0\nx\n5,0\n\ngrass,4,1\n",
         "layout", "level 0 at -10000000,0 stretches"},
        {"a garden entity far down", "LAYOUT VERSION 1\n\n0,0\n6,0\n\ngrass,5,1\ngrass,3,1000000\n", "layout",
         "grass at 3,1000000 stretches"},
        // No one piece's removal makes it small enough: the one whose removal leaves the least.
        {"two garden entities far off, neither alone to blame",
         "LAYOUT VERSION 1\n\n0,0\n\ngrass,20000,0\ngrass,0,-30000\n", "layout",
         "grass at 0,-30000 stretches"},
        {"a garden entity far off with no room", "LAYOUT VERSION 1\n\nx\n\ngrass,1,1\ngrass,9000,9000\n",
         "layout", "grass at 9000,9000 stretches"},
        {"rooms holding too many cells together", "LAYOUT VERSION 1\n\n" + lines("0,0", 2115) + "\n",
         "layout",
         "layout: level 2114 at 0,0, a room of 5 by 3 cells, brings the cells of the placed rooms to 32782, "
         "more than the 32768 a "
         "garden "
         "can hold"},
        {"a room past half the 32-bit range", "LAYOUT VERSION 1\n\n0,0\n1073741824,0\n\n", "layout",
         "level 1 at 1073741824,0 lies beyond the tiles a garden can number"},
        {"a room at the last 32-bit number", "LAYOUT VERSION 1\n\n2147483647,2147483647\n\n", "layout",
         "beyond the tiles a garden can number"},
        {"a garden entity at the first", "LAYOUT VERSION 1\n\n0,0\n\ngrass,-2147483648,0\n", "layout",
         "grass at -2147483648,0 lies beyond the tiles a garden can number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string error = testsupport::errorOf([&] { LevelData::readLayout(c.layout, c.source); });
        EXPECT_EQ(error.rfind("Incorrect layout file format: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.named), std::string::npos) << error;
    }
}

// An object's picture stretches the garden as far as it reaches, as the entity is drawn.
TEST_F(LayoutSpan, AGardenEntityCountsTheTilesItsPictureCovers) {
    EntityType::initFromText("sizes\n\nWide,1,1,0,0,200,0\n", "[Obstacles]\nWide\n");
    // 5 + 200 + 1 tiles across the room, the grass and the picture, by 3 + 40: far within the most.
    EXPECT_EQ(
        testsupport::errorOf([] { LevelData::readLayout("LAYOUT VERSION 1\n\n0,0\n\nobstacle-2,5,0\n"); }),
        "(no error)");
    // Beyond 12131 the picture's reach makes it too large, though the anchor lies within it.
    const std::string error = testsupport::errorOf(
        [] { LevelData::readLayout("LAYOUT VERSION 1\n\n0,0\n\nobstacle-2,11932,0\n"); });
    EXPECT_NE(error.find("layout: obstacle-2 at 11932,0 stretches the garden to 12193 by 43 tiles"),
              std::string::npos)
        << error;
}

// The shipped gardens with their own rooms: read as written, also with a room or an object moved
// hundreds of tiles out; one number mistyped with digits too many (an obstacle at 15000,15000, some 225
// million tiles) is refused by name.
TEST_F(LayoutSpan, TheShippedGardensHoldWhatTheyPlaceAndRefuseAMistype) {
    const std::string data = std::string(TARNWICK_SOURCE_DIR) + "/assets/data/";
    LevelData::reset();
    LevelData::loadLevelsFromText(testsupport::readFile(data + "levels.txt"));
    // The obstacles' names come from the pack's lists; a line whose name gives no kind is skipped.
    EntityType::initFromText(testsupport::readFile(data + "assetsizes.txt"),
                             testsupport::readFile(data + "assetlist.txt"));
    struct Case {
        const char* file;
        const char* line;
        const char* changed;
        const char* named;
    } cases[] = {
        {"layout.txt", "", "", nullptr},
        {"layout_dream.txt", "", "", nullptr},
        {"layout.txt", "\nobstacle-34,8,5\n", "\nobstacle-34,8,500\n", nullptr},
        {"layout.txt", "\n41,70\n", "\n41,700\n", nullptr},
        {"layout_dream.txt", "\n57,17\n", "\n57,1700\n", nullptr},
        {"layout.txt", "\nobstacle-34,8,5\n", "\nobstacle-34,15000,15000\n",
         "layout.txt: obstacle-34 at 15000,15000 stretches the garden"},
        {"layout_dream.txt", "\nobstacle-34,9,5\n", "\nobstacle-34,9000,5\n",
         "layout_dream.txt: obstacle-34 at 9000,5 stretches the garden"},
        {"layout_dream.txt", "\n57,17\n", "\n57,17000\n", "layout_dream.txt: level 12 at 57,17000 stretches"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.changed);
        std::string layout = testsupport::readFile(data + c.file);
        const size_t at = layout.find(c.line);
        ASSERT_NE(at, std::string::npos);
        layout.replace(at, std::string(c.line).size(), c.changed);
        const std::string error = testsupport::errorOf([&] { LevelData::readLayout(layout, c.file); });
        if (!c.named) {
            EXPECT_EQ(error, "(no error)");
            continue;
        }
        EXPECT_EQ(error.rfind("Incorrect layout file format: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.named), std::string::npos) << error;
    }
}

} // namespace
