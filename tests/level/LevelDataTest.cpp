// Level texts: reading and checking the file, measuring levels, and building them into a level's grid
// with rotation, the world grid's refusals and undo ids.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "entities/Entity.h"
#include "level/Level.h"
#include "level/LevelData.h"
#include "model/Entities.h"
#include "model/EntityType.h"
#include "platform/Error.h"
#include "platform/Log.h"
#include "storage/Progress.h"
#include "support/ErrorOf.h"
#include "support/StubSheets.h"

namespace {

class LevelTexts : public ::testing::Test {
  protected:
    void SetUp() override {
        LevelData::reset();
        stubsheets::install();
    }
    void TearDown() override { LevelData::reset(); }

    Entities world;

    std::unique_ptr<Level> build(const std::string& text, int32_t rotation = 0, int32_t ox = 0,
                                 int32_t oy = 0, Entities* parent = nullptr) {
        LevelData::reset();
        LevelData::loadLevelsFromText(text);
        return std::make_unique<Level>(0, rotation, parent, nullptr, ox, oy);
    }

    static std::string types(const Level& level, int32_t x, int32_t y) {
        std::string names;
        for (const auto& e : level.entities->allAt(x, y).physical)
            names += EntityType::toString(e->type) + " ";
        return names;
    }
};

using testsupport::errorOf;

} // namespace

TEST_F(LevelTexts, ReadsBlocksGroupsAndSizes) {
    LevelData::loadLevelsFromText(
        "Ann & Bo, Cy\nhat coat, cap\n##\n.P\n\nDee\ntop\n12 garden\n''''\n'..'\n\n");
    ASSERT_EQ(LevelData::levels.size(), 3u);
    EXPECT_EQ(LevelData::levelGroup, (std::vector<int32_t>{0, 12, 0}));
    EXPECT_EQ(LevelData::levels[2], ""); // the trailing blank line keeps its empty level
    EXPECT_EQ(LevelData::getLevelWidth(0), 2);
    EXPECT_EQ(LevelData::getLevelHeight(0), 2);
    EXPECT_EQ(LevelData::getLevelWidth(1), 4);
    EXPECT_EQ(LevelData::getLevelHeight(1), 2);
    EXPECT_EQ(LevelData::getLevelWidth(2), 0);
    EXPECT_EQ(LevelData::getLevelHeight(2), 0);
    EXPECT_EQ(LevelData::getLevelWidth(7), 0);
    // The empty level does not drag the smallest size to nothing.
    EXPECT_EQ(LevelData::getMinLevelWidth(), 2);
    EXPECT_EQ(LevelData::getMinLevelHeight(), 2);
    LevelData::reset();
    EXPECT_EQ(LevelData::getMinLevelWidth(), 99999);
}

TEST_F(LevelTexts, GroupIsTheLeadingDecimalDigits) {
    struct Case {
        const char* line;
        int32_t group;
    };
    // A group line is read as plain decimal digits, even when it would spell a hex number.
    for (const auto& c : {Case{"7", 7}, Case{"12 garden", 12}, Case{"007", 7}, Case{"3b", 3}, Case{"0x5", 0},
                          Case{"0X1F", 0}}) {
        LevelData::reset();
        LevelData::loadLevelsFromText(std::string("N\nh\n") + c.line + "\n''");
        EXPECT_EQ(LevelData::levelGroup, std::vector<int32_t>{c.group}) << c.line;
        EXPECT_EQ(LevelData::getLevelHeight(0), 1) << c.line;
    }
}

// What the legend does not hold is read as the level texts are read, and told once per level: a
// character outside the legend leaves its cell outside the level, characters past the first row's
// width are ignored, and a third line starting with a digit is the group line even when it was meant
// as a ball-first grid row.
TEST_F(LevelTexts, WhatTheLegendDoesNotHoldIsLeftOutAndToldOncePerLevel) {
    struct Case {
        const char* what;
        const char* text;
        int32_t wide, high, group;
        const char* cells;  // the top row's cells, "|" between them
        const char* logged; // how the one line logged begins, or "" for none logged
    };
    const Case cases[] = {
        {"an unknown character", "A\nb\n'x'\n'.'", 3, 2, 0, "grass |outside|grass ",
         "Level 0 (levels line 1): 1 character outside the legend ('x') leaves its cell outside the level"},
        {"carriage returns", "A\nb\n''\r\n''\r\n''", 3, 3, 0, "grass |grass |outside",
         "Level 0 (levels line 1): 2 characters outside the legend (0x0D) leave their cells outside the "
         "level"},
        {"a longer row", "A\nb\n''\n'''x \n'", 2, 3, 0, "grass |grass ",
         "Level 0 (levels line 1): 2 characters past the first row's 2 cells (grid row 2) are ignored"},
        {"a ball-first row in the third line", "A\nb\n1''\n'.'", 3, 1, 1, "grass |snow |grass ",
         "Level 0 (levels line 1): line 3 \"1''\" is read as the group line (group 1), not as a grid row"},
        {"all three, told in one line", "A\nb\n4'\n''x\n'z'''\n''", 3, 3, 4, "grass |grass |outside",
         "Level 0 (levels line 1): line 3 \"4'\" is read as the group line (group 4), not as a grid row; "
         "2 characters outside the legend ('x', 'z') leave their cells outside the level; 2 characters past "
         "the first row's 3 cells (grid row 2) are ignored"},
        {"many of each, the first five named", "A\nb\n'vwxyzk\n.......x\n.......y", 7, 3, 0,
         "grass |outside|outside|outside|outside|outside|outside",
         "Level 0 (levels line 1): 6 characters outside the legend ('v', 'w', 'x', 'y', 'z', ...) leave "
         "their "
         "cells outside the level; 2 characters past the first row's 7 cells (grid rows 2, 3) are ignored"},
        {"a group line and spaces: nothing to tell", "A\nb\n12 garden\n' '\n'", 3, 2, 12,
         "grass |outside|grass ", ""},
        {"a group line of ball digits: nothing to tell", "A\nb\n3\n'.'\n''", 3, 2, 3, "grass |snow |grass ",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> logged;
        platform::setLogSink([&](const std::string& line) { logged.push_back(line); });
        auto level = build(c.text);
        platform::setLogSink(nullptr);
        EXPECT_EQ(LevelData::levelGroup, std::vector<int32_t>{c.group});
        EXPECT_EQ(level->tilesWide, c.wide);
        EXPECT_EQ(level->tilesHigh, c.high);
        std::string cells;
        for (int32_t x = 0; x < level->tilesWide; ++x) {
            if (x) cells += "|";
            cells += level->entities->allAt(x, 0).inside ? types(*level, x, 0) : "outside";
        }
        EXPECT_EQ(cells, c.cells);
        if (!*c.logged) {
            EXPECT_TRUE(logged.empty()) << logged.front();
            continue;
        }
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_EQ(logged[0], c.logged);
    }
}

// What cannot be a room is refused with the level's number, the file and the level's first line, and
// nothing of the file is kept: a text that stops before its grid, or a grid of more cells than a level
// can hold (a mistyped or damaged file; every cell is made, as one to three entities).
TEST_F(LevelTexts, WhatCannotBeARoomIsRefusedByFileAndLine) {
    static_assert(LevelData::MOST_LEVEL_CELLS == 16384);
    const auto room = [](int width, int height) {
        std::string text = "Big\nb";
        for (int y = 0; y < height; ++y) {
            text += "\n";
            text.append(static_cast<size_t>(width), '\'');
        }
        return text;
    };
    struct Case {
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {"A\nb", "Malformed level 0 (levels line 1): it has no grid rows"},
        {"A\nb\n''\n\nB\nc\n3", "Malformed level 1 (levels line 5): it has no grid rows"},
        // A blank line too many is an empty level of its own, and the numbers count on past it.
        {"A\nb\n''\n\n\n\nB\nc\n3", "Malformed level 2 (levels line 7): it has no grid rows"},
        // Two blank lines: the level's text begins past the one its block starts with.
        {"A\nb\n''\n\n\nB\nc\n3", "Malformed level 1 (levels line 6): it has no grid rows"},
        {"A\nb\n''\n\n" + room(129, 128), "Malformed level 1 (levels line 5): its grid is 129 by 128 cells, "
                                          "more than the 16384 a level can hold"},
        {"A\nb\n''\n\n" + room(1, 16385), "Malformed level 1 (levels line 5): its grid is 1 by 16385 cells, "
                                          "more than the 16384 a level can hold"},
        {room(1000, 1000), "Malformed level 0 (levels line 1): its grid is 1000 by 1000 cells, more than the "
                           "16384 a level can hold"},
    };
    for (const auto& c : cases) {
        LevelData::reset();
        EXPECT_EQ(errorOf([&] { LevelData::loadLevelsFromText(c.text); }), c.message);
        EXPECT_TRUE(LevelData::levels.empty()) << "nothing is kept from a bad file";
    }
    // As large as a level may be; a longer row's characters past the width are no cells of it.
    LevelData::reset();
    EXPECT_EQ(errorOf([&] { LevelData::loadLevelsFromText(room(128, 128) + std::string(5000, '\'')); }),
              "(no error)");
    EXPECT_EQ(LevelData::getLevelWidth(0), 128);
    LevelData::reset();
    EXPECT_EQ(errorOf([] { LevelData::loadLevelsFromText("A\nb\n2\n1''\n'  \n'.#"); }), "(no error)");
    EXPECT_EQ(errorOf([] { Level level(0, 0, nullptr, nullptr, 0, 0); }), "(no error)");
    LevelData::reset();
    EXPECT_EQ(errorOf([] { Level level(0, 0, nullptr, nullptr, 0, 0); }), "No level texts are loaded");
}

TEST_F(LevelTexts, ShortRowsEndInOutsideCells) {
    // The block's trim takes the spaces that end the last row; an editor strips them from any row.
    LevelData::loadLevelsFromText("Room\nb\n'''' \n'.  \n' ''\n\n");
    ASSERT_EQ(LevelData::levels.size(), 2u);
    EXPECT_EQ(LevelData::getLevelWidth(0), 5);
    EXPECT_EQ(LevelData::getLevelHeight(0), 3);
    Level level(0, 0, &world, nullptr, 0, 0);
    EXPECT_EQ(level.tilesWide, 5);
    EXPECT_EQ(level.tilesHigh, 3);
    struct Tile {
        int32_t x, y;
        const char* types;
    };
    for (const auto& c : {Tile{3, 0, "grass "}, Tile{1, 1, "snow "}, Tile{2, 1, ""}, Tile{4, 1, ""},
                          Tile{3, 2, "grass "}, Tile{4, 2, ""}}) {
        EXPECT_EQ(types(level, c.x, c.y), c.types) << c.x << "," << c.y;
        EXPECT_EQ(level.entities->allAt(c.x, c.y).inside, *c.types != 0) << c.x << "," << c.y;
    }
}

// The width is the first grid row's, as the built level's: the block's trim takes the outside cells
// that end the bottom row. A saved record from before version 4 is converted for every id the built
// level gives; measured by the bottom row, the bound would stop short and leave a ball's old type code
// in the record, which the later step then reads as a code of today's table.
TEST_F(LevelTexts, OldRecordsAreConvertedForEveryIdTheBuiltLevelGives) {
    LevelData::loadLevelsFromText("Room\nb\n''''\n'.''\n'4  ");
    ASSERT_EQ(LevelData::levels[0].substr(LevelData::levels[0].rfind('\n') + 1), "'4");
    Level level(0, 0, &world, nullptr, 0, 0);
    auto large = level.entities->at(1, 2, EntityType::large);
    ASSERT_TRUE(large);
    ASSERT_EQ(large->id, 47) << "(1 + 2 * 4 + 2) + 3 * 4 * 3";
    Progress::resetForTests();
    Progress::useLevelTexts(LevelData::textSizes());
    Progress::initFrom(
        Progress::Record::parse(R"({"version": 3, "levels": {"0": {"entities": {"47": {"type": 256}}}}})"));
    EXPECT_EQ(Progress::data["levels"]["0"]["entities"]["47"]["type"], "large");
    Progress::resetForTests();
}

TEST_F(LevelTexts, EmptyLevelBuildsNothing) {
    LevelData::loadLevelsFromText("A\nb\n'\n\n");
    Level level(1, 0, &world, nullptr, 3, 3);
    EXPECT_EQ(level.tilesWide, 0);
    EXPECT_EQ(level.tilesHigh, 0);
    EXPECT_TRUE(level.entities->array.empty());
    EXPECT_TRUE(level.snowmen.empty());
    EXPECT_EQ(level.history->length(), 1);
}

TEST_F(LevelTexts, SnowmanRecords) {
    auto level = build("Ann & Bo, Cy\n hat coat , cap , top x y,bare\n'");
    ASSERT_EQ(level->snowmen.size(), 4u);
    EXPECT_EQ(level->name, "Ann & Bo, Cy");
    struct Row {
        const char* name;
        const char* head;
        const char* body;
    };
    const Row rows[] = {{"Ann", "hat", "coat"}, {"Bo", "cap", ""}, {"Cy", "top", "x"}, {"", "bare", ""}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(level->snowmen[i]->name, rows[i].name);
        EXPECT_EQ(level->snowmen[i]->head, rows[i].head);
        EXPECT_EQ(level->snowmen[i]->body, rows[i].body);
        EXPECT_FALSE(level->snowmen[i]->assigned);
        EXPECT_EQ(level->snowmen[i]->x, -1);
    }
    auto bare = build("Solo\n \n'");
    ASSERT_EQ(bare->snowmen.size(), 1u);
    EXPECT_EQ(bare->snowmen[0]->name, "Solo");
    EXPECT_EQ(bare->snowmen[0]->head, "");
}

TEST_F(LevelTexts, LegendIdsAndSpawn) {
    auto level = build("N\nh\n0\n3p\n#q", 0, 10, 20);
    EXPECT_EQ(level->tilesWide, 2);
    EXPECT_EQ(level->tilesHigh, 2);
    EXPECT_EQ(types(*level, 10, 20), "small medium grass ");
    EXPECT_EQ(types(*level, 10, 21), "dirt hedge ");
    EXPECT_EQ(types(*level, 11, 20), "snow playerspawn ");
    // "q" comes later in column order, so its cell is the spawn.
    EXPECT_EQ(level->spawnX, 11);
    EXPECT_EQ(level->spawnY, 21);
    const int32_t wh = 4;
    const auto& cell = level->entities->allAt(10, 20).physical;
    EXPECT_EQ(cell[0]->id, 2 + wh);
    EXPECT_EQ(cell[1]->id, 2 + 2 * wh);
    EXPECT_EQ(cell[2]->id, 2);
    EXPECT_EQ(level->entities->at(10, 21, EntityType::hedge)->id, 0);
    EXPECT_EQ(level->entities->at(11, 21, EntityType::grass)->id, 2 + 1 + 1 * 2);
    EXPECT_EQ(level->entities->at(11, 21, EntityType::playerspawn)->id, 0);
    for (int x = 10; x < 12; ++x)
        for (int y = 20; y < 22; ++y)
            EXPECT_TRUE(level->entities->allAt(x, y).inside);
    // Everything tracked is in the first step.
    EXPECT_EQ(level->history->resetState->entities.size(), 6u);
}

TEST_F(LevelTexts, RotationPlacesCells) {
    // Grid 3 wide, 2 high: top row "4..", bottom row "'.."
    struct Case {
        int32_t rotation;
        int32_t wide, high;
        int32_t largeX, largeY, grassX, grassY;
    };
    for (const auto& c : {Case{0, 3, 2, 0, 0, 0, 1}, Case{1, 2, 3, 1, 0, 0, 0}, Case{2, 3, 2, 2, 1, 2, 0},
                          Case{3, 2, 3, 0, 2, 1, 2}, Case{5, 2, 3, 1, 0, 0, 0}}) {
        auto level = build("N\nh\n0\n4..\n'..", c.rotation);
        EXPECT_EQ(level->tilesWide, c.wide) << c.rotation;
        EXPECT_EQ(level->tilesHigh, c.high) << c.rotation;
        EXPECT_NE(level->entities->at(c.largeX, c.largeY, EntityType::large), nullptr) << c.rotation;
        EXPECT_EQ(types(*level, c.grassX, c.grassY), "grass ") << c.rotation;
    }
}

TEST_F(LevelTexts, SpacesLeaveCellsOutside) {
    auto level = build("N\nh\n' \n''");
    EXPECT_FALSE(level->entities->allAt(1, 0).inside);
    EXPECT_TRUE(level->entities->isEmpty(1, 0));
    EXPECT_TRUE(level->entities->allAt(1, 1).inside);
}

TEST_F(LevelTexts, WorldGridRefusals) {
    // World: a path floor under (0, 0), a bench on (1, 0), overwritten grass on (2, 0), grass alone
    // under (3, 0).
    auto furnish = [](Entities& grid) {
        grid.add(std::make_shared<Entity>(EntityType::path, nullptr, 0, 0));
        grid.add(std::make_shared<Entity>(0x41000003, nullptr, 1, 0));
        grid.add(std::make_shared<Entity>(EntityType::grass, nullptr, 2, 0));
        grid.add(std::make_shared<Entity>(EntityType::grass, nullptr, 3, 0));
        grid.cell(2, 0)->overwrite = true;
    };
    furnish(world);
    auto level = build("N\nh\n0\n1###", 0, 0, 0, &world);
    EXPECT_EQ(types(*level, 0, 0), "small "); // the world's floor stays, the ball still comes
    EXPECT_EQ(types(*level, 1, 0), "dirt ");  // no hedge over the bench, but dirt (no world floor)
    EXPECT_EQ(types(*level, 2, 0), "");       // overwritten cells take nothing
    EXPECT_EQ(types(*level, 3, 0), "hedge "); // a world floor alone does not keep a hedge out
    for (int x = 0; x < 4; ++x)
        EXPECT_TRUE(level->entities->allAt(x, 0).inside);
    // The level's entities are listed in the world too.
    EXPECT_EQ(world.at(0, 0, EntityType::small), level->entities->at(0, 0));

    // A level open in the layout editor takes every one of its own entities.
    Entities editorWorld;
    furnish(editorWorld);
    static char editorToken;
    Level edited(0, 0, &editorWorld, nullptr, 0, 0, reinterpret_cast<LevelArranger*>(&editorToken));
    EXPECT_EQ(types(edited, 0, 0), "small grass ");
    EXPECT_EQ(types(edited, 1, 0), "dirt hedge ");
    EXPECT_EQ(types(edited, 2, 0), "dirt hedge ");
    EXPECT_EQ(types(edited, 3, 0), "dirt hedge ");
}
