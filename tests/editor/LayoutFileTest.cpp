// The layout file: byte-exact round trips, both format failures, and how lines are read.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "model/EntityType.h"
#include "model/LayoutFile.h"
#include "platform/Error.h"
#include "support/ErrorOf.h"

namespace {

using testsupport::errorOf;

// Layout texts go through LayoutFile::read, and the tests compare what comes out: the text that
// write gives back, the parsed levels and entities, or the message of the error raised. Entity
// names are resolved through EntityType, whose table is static state shared by the tests, so those
// that read entities successfully reset it first.
const char* const worked = "LAYOUT VERSION 1\n\n3,-2\nx\n14,0\n\ngrass,-1,5\nsnow,15,7\n";

} // namespace

TEST(LayoutFile, RoundTripsByteForByte) {
    EntityType::reset();
    EntityType::loadObstacleList("[Obstacles]\nFir:still\nBench:still;sittable");
    for (const std::string& text :
         {std::string(worked), std::string("LAYOUT VERSION 1\n\n0,0\n\n"),
          std::string("LAYOUT VERSION 1\n\n-7,12\n\nobstacle-3,4,-1\nobstacle-2,0,0\n"
                      "hedge,1,1\n1234,2,2\nentrance_vertical_closed,5,5\n")}) {
        LayoutFile layout = LayoutFile::read(text);
        EXPECT_EQ(layout.write(), text);
    }
    // An "x" line keeps its slot as a level without a placement, so the level after it stays at
    // index 2.
    LayoutFile layout = LayoutFile::read(worked);
    ASSERT_EQ(layout.levels.size(), 3u);
    EXPECT_EQ(layout.levels[0], (LayoutFile::Placement{3, -2}));
    EXPECT_FALSE(layout.levels[1]);
    EXPECT_EQ(layout.levels[2], (LayoutFile::Placement{14, 0}));
    EXPECT_EQ(layout.entities, (std::vector<LayoutFile::Entity>{{"grass", EntityType::grass, -1, 5},
                                                                {"snow", EntityType::snow, 15, 7}}));
    // The obstacle list loaded above would otherwise outlive this test in the shared table.
    EntityType::reset();
}

TEST(LayoutFile, FormatFailures) {
    struct Case {
        std::string text;
        const char* message;
    };
    // Blank lines split the text into exactly three sections: header, levels, entities. The
    // entities may be empty, but the blank line before them may not be missing, and a fourth
    // section fails with the same "not enough sections" message.
    const Case cases[] = {
        {"LAYOUT VERSION 2\n\n0,0\n\n", "Incorrect layout file format"},
        {"LAYOUT VERSION 1 \n\n0,0\n\n", "Incorrect layout file format"},
        {"LAYOUT VERSION 1\r\n\r\n0,0\r\n\r\n", "Incorrect layout file format"},
        {"", "Incorrect layout file format"},
        {"LAYOUT VERSION 1\n\n0,0\n\ngrass,1,1\n\n", "Incorrect layout file format: not enough sections"},
        {"LAYOUT VERSION 1\n\n\n", "Incorrect layout file format: not enough sections"},
        {"LAYOUT VERSION 1\n\n0,0", "Incorrect layout file format: not enough sections"},
        {"LAYOUT VERSION 1\n\n0,0\n\ngrass,1,1\n\nsnow,2,2\n",
         "Incorrect layout file format: not enough sections"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(errorOf([&] { LayoutFile::read(c.text); }), c.message) << c.text;
}

TEST(LayoutFile, LinesAreReadLeniently) {
    EntityType::reset();
    LayoutFile layout = LayoutFile::read("LAYOUT VERSION 1\n\n-3,12\nX\nx \n0x10, 7junk\n5\n\nhedge,4\n"
                                         "nonsense,1,1\n1234,2,3\ngrass, -2 ,y\n");
    // Only a bare lower-case "x" means no placement: "X" and "x " are read as numbers and give
    // 0,0. Hex counts, trailing junk is dropped and a missing number is 0, so "0x10, 7junk"
    // becomes 16,7.
    ASSERT_EQ(layout.levels.size(), 5u);
    EXPECT_EQ(layout.levels[0], (LayoutFile::Placement{-3, 12}));
    EXPECT_EQ(layout.levels[1], (LayoutFile::Placement{0, 0}));
    EXPECT_EQ(layout.levels[2], (LayoutFile::Placement{0, 0}));
    EXPECT_EQ(layout.levels[3], (LayoutFile::Placement{16, 7}));
    EXPECT_EQ(layout.levels[4], (LayoutFile::Placement{5, 0}));
    // The "nonsense" line is dropped without an error, while the numeric name 1234 is kept as its
    // own type.
    EXPECT_EQ(layout.entities, (std::vector<LayoutFile::Entity>{{"hedge", EntityType::hedge, 4, 0},
                                                                {"1234", 1234, 2, 3},
                                                                {"grass", EntityType::grass, -2, 0}}));
}
