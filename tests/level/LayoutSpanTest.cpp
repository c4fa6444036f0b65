// A layout whose room or garden entity lies apart from the rest farther than the layout's rooms measure
// laid end to end, or beyond the tiles a garden can number, is refused with the layout's format error
// before any grid is made; gardens that lie together, with stretches of empty ground, are read as
// written.
#include <gtest/gtest.h>

#include <string>

#include "level/LevelData.h"
#include "model/EntityType.h"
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

TEST_F(LayoutSpan, APieceFarApartIsRefused) {
    struct Case {
        const char* what;
        std::string layout;
        const char* named;
    } cases[] = {
        {"a room far right", "LAYOUT VERSION 1\n\n0,0\n10000000,0\n\n", "level 1 at 10000000,0"},
        {"a room far up", "LAYOUT VERSION 1\n\n0,0\n6,-10000000\n\n", "level 1 at 6,-10000000"},
        {"the first room far from the rest", "LAYOUT VERSION 1\n\n-10000000,0\n0,0\nx\n5,0\n\ngrass,4,1\n",
         "level 0 at -10000000,0"},
        {"a garden entity far down", "LAYOUT VERSION 1\n\n0,0\n6,0\n\ngrass,5,1\ngrass,3,1000000\n",
         "grass at 3,1000000"},
        // Nearer than the text is long, farther than the rooms measure (5 and 4 across, 3 and 4 down).
        {"a garden entity a few rooms' measure down",
         "LAYOUT VERSION 1\n\n0,0\n6,0\n\ngrass,5,1\ngrass,3,40\n",
         "grass at 3,40 lies 37 tiles down outside the levels"},
        {"a room a few rooms' measure right", "LAYOUT VERSION 1\n\n0,0\n6,0\n40,0\n\n",
         "level 2 at 40,0 lies 30 tiles across apart from the other levels"},
        // One tile past what the rooms allow (two rooms 5 by 3: 10 across, 6 down).
        {"a garden entity one tile too far", "LAYOUT VERSION 1\n\n0,0\nx\n-3,6\n\ngrass,15,14\n",
         "grass at 15,14 lies 11 tiles across outside the levels"},
        {"empty ground between rooms one tile too long", "LAYOUT VERSION 1\n\n-3,2\nx\n13,2\n\n",
         "level 2 at 13,2 lies 11 tiles across apart"},
        {"garden entities and no room", "LAYOUT VERSION 1\n\nx\n\ngrass,1,1\n",
         "grass at 1,1 lies in a garden that places no level"},
        {"a room past half the 32-bit range", "LAYOUT VERSION 1\n\n0,0\n1073741824,0\n\n",
         "beyond the tiles a garden can number"},
        {"a room at the last 32-bit number", "LAYOUT VERSION 1\n\n2147483647,2147483647\n\n",
         "beyond the tiles a garden can number"},
        {"a garden entity at the first", "LAYOUT VERSION 1\n\n0,0\n\ngrass,-2147483648,0\n",
         "beyond the tiles a garden can number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string error = testsupport::errorOf([&] { LevelData::readLayout(c.layout); });
        EXPECT_EQ(error.rfind("Incorrect layout file format: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.named), std::string::npos) << error;
    }
}

TEST_F(LayoutSpan, GardensThatLieTogetherAreReadAsWritten) {
    // Rooms side by side, a room placed twice over, as much empty ground between rooms as they measure
    // and a lone entity as far off to the side and below as they measure (two rooms 5 by 3: 10 across,
    // 6 down).
    for (const std::string& layout :
         {std::string("LAYOUT VERSION 1\n\n0,0\n5,0\n\n"),
          std::string("LAYOUT VERSION 1\n\n0,0\nx\n-3,6\n\ngrass,14,14\n"),
          std::string("LAYOUT VERSION 1\n\n-3,2\nx\n12,2\n\n"), std::string("LAYOUT VERSION 1\n\nx\n\n"),
          std::string("LAYOUT VERSION 1\n\n1073741000,-1073741000\n\n")}) {
        SCOPED_TRACE(layout);
        const LayoutFile read = LevelData::readLayout(layout);
        EXPECT_EQ(read.write(), LayoutFile::read(layout).write());
    }
}

// The shipped gardens with their own rooms: read as written, and one number in them mistyped with a
// few digits too many (a garden entity or a room hundreds or thousands of tiles out, which would make a
// grid of millions of cells) is refused by name, though the text is longer than the piece lies apart.
TEST_F(LayoutSpan, OneMistypedNumberInAShippedGardenIsRefused) {
    const std::string data = std::string(TARNWICK_SOURCE_DIR) + "/assets/data/";
    LevelData::reset();
    LevelData::loadLevelsFromText(testsupport::readFile(data + "levels.txt"));
    // The obstacles' names come from the pack's lists; a line whose name gives no kind is skipped.
    EntityType::initFromText(testsupport::readFile(data + "assetsizes.txt"),
                             testsupport::readFile(data + "assetlist.txt"));
    struct Case {
        const char* file;
        const char* line;
        const char* mistyped;
        const char* named;
    } cases[] = {
        {"layout.txt", "", "", nullptr},
        {"layout_dream.txt", "", "", nullptr},
        {"layout.txt", "\nobstacle-34,8,5\n", "\nobstacle-34,15000,15000\n", "obstacle-34 at 15000,15000"},
        {"layout.txt", "\nobstacle-34,8,5\n", "\nobstacle-34,8,500\n", "obstacle-34 at 8,500"},
        {"layout.txt", "\n41,70\n", "\n41,700\n", "level 21 at 41,700"},
        {"layout_dream.txt", "\nobstacle-34,9,5\n", "\nobstacle-34,9000,5\n", "obstacle-34 at 9000,5"},
        {"layout_dream.txt", "\n57,17\n", "\n57,1700\n", "level 12 at 57,1700"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.mistyped);
        std::string layout = testsupport::readFile(data + c.file);
        const size_t at = layout.find(c.line);
        ASSERT_NE(at, std::string::npos);
        layout.replace(at, std::string(c.line).size(), c.mistyped);
        const std::string error = testsupport::errorOf([&] { LevelData::readLayout(layout); });
        if (!c.named) {
            EXPECT_EQ(error, "(no error)");
            continue;
        }
        EXPECT_EQ(error.rfind("Incorrect layout file format: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.named), std::string::npos) << error;
    }
}

} // namespace
