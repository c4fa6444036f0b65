// Entity type codes: the match rule, names and numbers as text, and the two asset lists.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "model/EntityTools.h"
#include "model/EntityType.h"
#include "platform/Error.h"
#include "support/ErrorOf.h"

namespace {

// Pins how entity codes are compared, written as text, read back and built from lists. Loading
// fills static maps of EntityType that outlive a test, so this fixture resets them before and
// after each test that uses it. A test then loads short inline text and reads the maps directly,
// or passes the load to errorOf and compares the message. The match test works on codes alone and
// needs no fixture.
class EntityTypeLists : public ::testing::Test {
  protected:
    void SetUp() override { EntityType::reset(); }
    void TearDown() override { EntityType::reset(); }
};

using testsupport::errorOf;

} // namespace

TEST(EntityTypeMatch, TypeIsRule) {
    struct Case {
        int32_t a, test;
        bool match;
    };
    // A test of -1 matches even code 0, and a test of 0 matches nothing, not even 0. The last two
    // rows share number 4 and differ in their flags: 0x00400000 does not make a code sittable,
    // 0x01000000 does.
    const Case cases[] = {
        {0, -1, true},
        {EntityType::grass, -1, true},
        {0, 0, false},
        {EntityType::grass, 0, false},
        {EntityType::dizedur, EntityType::snowball, true},
        {EntityType::dizedur, EntityType::large, false},
        {EntityType::large, EntityType::large, true},
        {EntityType::entrance_horizontal_closed, EntityType::blocking, true},
        {EntityType::entrance_horizontal_open, EntityType::blocking, false},
        {EntityType::player, EntityType::animate_while_viewing_lower, true},
        {EntityType::snow, EntityType::floor, true},
        {EntityType::hedge, EntityType::blocking, true},
        {0x40400004, EntityType::sittable, false},
        {0x41000004, EntityType::sittable, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EntityTools::typeIs(c.a, c.test), c.match) << c.a << " vs " << c.test;
    EXPECT_FALSE(EntityType::is(-1, 0));
    EXPECT_TRUE(EntityType::is(-1, EntityType::floor));
}

TEST_F(EntityTypeLists, NamesAndNumbersAsText) {
    struct Case {
        int32_t code;
        const char* name;
    };
    // A code without a name is written as a signed decimal, so 0x88000001, with its top bit set,
    // comes out negative. 0x40000005 gets its obstacle name from the number alone, as no list is
    // loaded here.
    for (const auto& c :
         {Case{EntityType::snow, "snow"}, Case{-1, "all"}, Case{0, "none"}, Case{EntityType::floor, "floor"},
          Case{EntityType::void_, "void"}, Case{0x12, "18"},
          Case{static_cast<int32_t>(0x88000001u), "-2013265919"}, Case{0x40000005, "obstacle-5"}})
        EXPECT_EQ(EntityType::toString(c.code), c.name);

    struct Parse {
        const char* text;
        std::optional<int32_t> code;
    };
    // Names are case-sensitive. Other text is read as a number after leading spaces, up to the
    // first character that does not fit, so -12abc gives -12; a bare 0x is 0, but a lone minus
    // sign gives no code.
    for (const auto& c : {Parse{"large", EntityType::large}, Parse{"7", 7}, Parse{"  7", 7},
                          Parse{"0x10", 16}, Parse{"0XfF", 255}, Parse{"0xFFFFFFFF", -1}, Parse{"0x", 0},
                          Parse{"-12abc", -12}, Parse{"Large", std::nullopt}, Parse{"tree", std::nullopt},
                          Parse{"", std::nullopt}, Parse{"-", std::nullopt}})
        EXPECT_EQ(EntityType::fromString(c.text), c.code) << c.text;

    // Whether the digits name a value within 32 bits, signed or not, before the reader wraps them.
    struct Fits {
        const char* text;
        int32_t code;
        bool fits;
    };
    // Values too large keep their low 32 bits, however long the digits: 4294967296 is 2^32 and
    // gives 0. The fitting range runs from -2147483648 to 4294967295, so the latter is accepted
    // and becomes -1.
    for (const auto& c :
         {Fits{"4294967295", -1, true}, Fits{"4294967296", 0, false}, Fits{"+2147483648", INT32_MIN, true},
          Fits{"-2147483648", INT32_MIN, true}, Fits{"-2147483649", INT32_MAX, false},
          Fits{"0x00000000FFFFFFFF", -1, true}, Fits{"0x100000000", 0, false},
          Fits{"99999999999999999999999999", -469762049, false}, Fits{"0x", 0, true}}) {
        // Starts as the opposite of the expected answer, so parseInt must write the flag in both
        // outcomes.
        bool fits = !c.fits;
        EXPECT_EQ(EntityType::parseInt(c.text, &fits), c.code) << c.text;
        EXPECT_EQ(fits, c.fits) << c.text;
    }
}

TEST_F(EntityTypeLists, SizeLinesGiveFootprintAndViewRectangle) {
    // Lines before the first blank line are a heading, which is why the Bench line of nines is
    // ignored. The list ends at the next blank line, so Gate is not read.
    EntityType::loadAssetSizes(
        "name,w,h,l,t,r,b\nBench,9,9,9,9,9,9\n\nBench,2,1,0,1,0,0\nTree,1,1,1,2,1,0\r\n\n"
        "Gate,5,5,0,0,0,0\n");
    EXPECT_EQ(EntityType::widths.at("Bench"), 2);
    EXPECT_EQ(EntityType::heights.at("Bench"), 1);
    // The rectangle starts at minus the left and top margins and spans margin, footprint and
    // margin: Bench is 0+2+0 wide and 1+1+0 high, starting at (0, -1).
    EXPECT_EQ(*EntityType::bounds.at("Bench"), Bounds(0, -1, 2, 2));
    EXPECT_EQ(*EntityType::bounds.at("Tree"), Bounds(-1, -2, 3, 3));
    EXPECT_FALSE(EntityType::widths.contains("name"));
    EXPECT_FALSE(EntityType::widths.contains("Gate"));
}

// A line that is no size, and a picture covering more cells than an object can (each entity drawn
// from it is listed in every cell it covers), are refused by the list's name and the line.
TEST_F(EntityTypeLists, MalformedSizeLinesNameTheLine) {
    static_assert(EntityType::MOST_ASSET_CELLS == 256);
    struct Case {
        const char* text;
        const char* message;
    };
    // Line numbers count from 1 over the whole text, heading and blank lines included. Right and
    // bottom margins of 15 on a 1 by 1 footprint give 16 by 16, exactly 256 cells, and pass; 17 by
    // 16 is 272 and fails. A margin of 2147483647 plus 1 needs a sum wider than 32 bits to be
    // reported correctly.
    for (const auto& c : {
             Case{"head\n\nA,1,1,0,0,0,0\nB,1,1\n", "Malformed asset size line 4 of assetsizes: B,1,1"},
             Case{"head\n\nA,1,x,0,0,0,0\n", "Malformed asset size line 3 of assetsizes: A,1,x,0,0,0,0"},
             Case{"h1\nh2\n\n\nA,0,1,0,0,0,0", "Malformed asset size line 5 of assetsizes: A,0,1,0,0,0,0"},
             Case{"head\n\nA,1,1,-1,0,0,0", "Malformed asset size line 3 of assetsizes: A,1,1,-1,0,0,0"},
             Case{"head\n\nA,1,1,0,0,0,0,0", "Malformed asset size line 3 of assetsizes: A,1,1,0,0,0,0,0"},
             Case{"head\n\nA,1,1,0,0,0,0\nTree,30000,1,0,0,0,0",
                  "Malformed asset size line 4 of assetsizes: Tree,30000,1,0,0,0,0 (its picture covers 30000 "
                  "by "
                  "1 cells, more than the 256 an object can cover)"},
             Case{"head\n\nFloor,1,1,0,0,16,15", "Malformed asset size line 3 of assetsizes: "
                                                 "Floor,1,1,0,0,16,15 (its picture covers 17 by 16 "
                                                 "cells, more than the 256 an object can cover)"},
             Case{"head\n\nA,1,1,2147483647,0,0,0",
                  "Malformed asset size line 3 of assetsizes: A,1,1,2147483647,0,0,0 (its picture covers "
                  "2147483648 by 1 cells, more than the 256 an object can cover)"},
             Case{"head\n\nFloor,1,1,0,0,15,15\nGate,4,2,1,2,1,0", "(no error)"},
         })
        EXPECT_EQ(errorOf([&] { EntityType::loadAssetSizes(c.text); }), c.message);
}

// Numbers start at 2 and rise by one per line of an [Obstacles] block; other blocks take none. A
// code is 0x40000000 plus flags plus the number, so B, the third line, is 0x40000000 + 0x00400000
// for tinted + 4.
TEST_F(EntityTypeLists, ObstacleListNumbering) {
    EntityType::loadObstacleList("[Obstacles]\nA\n#\nB:W;tinted\nC;sittable,nonsense\n\n[Other]\nZ\n\n"
                                 "[Obstacles]\nD:rest;statue\n\n\n[Obstacles]\nE");
    EXPECT_EQ(EntityType::fromString("obstacle-2"), 0x40000002);
    EXPECT_EQ(EntityType::assetNames.at(0x40000002), "A");
    EXPECT_EQ(EntityType::animations.at(0x40000002), "");
    // The # line adds no kind but uses up number 3, so the lines after it keep their numbers.
    EXPECT_FALSE(EntityType::types.contains("obstacle-3"));
    EXPECT_EQ(EntityType::fromString("obstacle-4"), 0x40400004);
    EXPECT_EQ(EntityType::animations.at(0x40400004), "W");
    // The second block continues the count.
    EXPECT_EQ(EntityType::fromString("obstacle-5"), 0x43000005);
    EXPECT_EQ(EntityType::fromString("obstacle-6"), 0x40020006);
    EXPECT_EQ(EntityType::animations.at(0x40020006), "rest");
    // A block after two blank lines begins with an empty header and is skipped.
    EXPECT_FALSE(EntityType::types.contains("obstacle-7"));
    EXPECT_EQ(EntityType::obstacleIDs,
              (std::vector<int32_t>{0x40000002, 0x40400004, 0x43000005, 0x40020006}));
    EXPECT_EQ(EntityType::toString(0x40400004), "obstacle-4");
}

TEST_F(EntityTypeLists, MalformedObstacleLinesNameTheLine) {
    EXPECT_EQ(errorOf([] { EntityType::loadObstacleList("[Obstacles]\nA\n:walk\n"); }),
              "Malformed obstacle line 3: :walk");
    EXPECT_EQ(errorOf([] { EntityType::loadObstacleList("x\n\n[Obstacles]\nA\n;tinted"); }),
              "Malformed obstacle line 5: ;tinted");
    EXPECT_EQ(errorOf([] { EntityType::loadObstacleList("a\n\nb\nc\n\n[Obstacles]\nA\n;tinted"); }),
              "Malformed obstacle line 8: ;tinted");
}

TEST_F(EntityTypeLists, ResetDropsListedKinds) {
    EntityType::initFromText("h\n\nA,1,1,0,0,0,0", "[Obstacles]\nA");
    EntityType::reset();
    EXPECT_FALSE(EntityType::types.contains("obstacle-2"));
    EXPECT_TRUE(EntityType::widths.empty());
    EXPECT_EQ(EntityType::types.size(), 52u);
}
