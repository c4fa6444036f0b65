// A layout whose room or garden entity lies far apart from the rest (farther than the layout's text is
// long) or beyond the tiles a garden can number is refused with the layout's format error before any
// grid is made; gardens that lie together, with stretches of empty ground, are read as written.
#include <gtest/gtest.h>

#include <string>

#include "level/LevelData.h"
#include "platform/Error.h"
#include "support/ErrorOf.h"

namespace {

class LayoutSpan : public ::testing::Test {
  protected:
    void SetUp() override {
        LevelData::reset();
        // Two rooms, 5 by 3 and 4 by 4.
        LevelData::loadLevelsFromText(
            "Ash\nbald buttons\n#####\n#'Q'#\n#####\n\nBirch\nbald buttons\n####\n#Q'#\n#''#\n####");
    }
    void TearDown() override { LevelData::reset(); }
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
        EXPECT_NE(error.find("Incorrect layout file format"), std::string::npos) << error;
        EXPECT_NE(error.find(c.named), std::string::npos) << error;
    }
}

TEST_F(LayoutSpan, GardensThatLieTogetherAreReadAsWritten) {
    // Rooms side by side, a room placed twice over, empty ground between rooms and a lone entity off
    // to the side: each stretch no longer than the text.
    for (const std::string& layout :
         {std::string("LAYOUT VERSION 1\n\n0,0\n5,0\n\n"),
          std::string("LAYOUT VERSION 1\n\n0,0\nx\n-3,6\n\ngrass,40,40\n"),
          std::string("LAYOUT VERSION 1\n\n-3,2\nx\n30,2\n\n"), std::string("LAYOUT VERSION 1\n\nx\n\n"),
          std::string("LAYOUT VERSION 1\n\n1073741000,-1073741000\n\n")}) {
        SCOPED_TRACE(layout);
        const LayoutFile read = LevelData::readLayout(layout);
        EXPECT_EQ(read.write(), LayoutFile::read(layout).write());
    }
}

} // namespace
