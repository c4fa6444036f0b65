// The changes between the day and the night garden in the saved progress: what each keeps and
// forgets of the record, that each writes it, and that each asks for new worlds.
#include "StorageTest.h"

#include "overworld/WorldChanges.h"
#include "platform/Error.h"
#include "support/FixedLevelTexts.h"
#include "support/FixtureWorlds.h"

#include <functional>

using Json = Files::Record;

namespace {

// Four level texts; level "3" holds the player ("1") and two balls, level "7" lies beyond the texts.
const char* kRecord = R"({"version": 6, "level": 3, "hasPlayed": true, "hasBeenPromptedToReset": false,
  "hasBeenPromptedToUndo": false, "hopefullyCompetent": false, "moreDream": true,
  "levels": {"3": {"completed": true, "entities": {"1": {"type": "player", "x": 1, "y": 1},
                                                   "40": {"type": "small", "x": 2, "y": 1},
                                                   "41": {"type": "large", "x": 3, "y": 1}}},
             "7": {"entities": {"1": {"type": "player", "x": 1, "y": 1}}}}})";

struct Change {
    const char* name;
    void (*run)();
    bool canDream;
    // The reset, undo and competence hints after the change (the record starts with them false).
    Json hints;
    int worldsBuilt;
};

} // namespace

class WorldChangeTest : public StorageTest {
  protected:
    void SetUp() override {
        StorageTest::SetUp();
        Progress::useLevelTexts(fourLevels);
        // The fresh start connected the game's worlds.
        worlds.connect();
    }
    // Four level texts of 3 by 3 tiles.
    testsupport::FixedLevelTexts fourLevels{4, 3, 3};
    int built = 0;
    testsupport::FixtureWorlds worlds{[this] { ++built; }};
};

TEST_F(WorldChangeTest, EachChangeForgetsOnlyThePlayersPlaceAndIsWritten) {
    for (const Change& c : {Change{"progressToNightWorld", Progress::progressToNightWorld, true, true, 0},
                            Change{"beginDreaming", WorldChanges::beginDreaming, true, true, 1},
                            Change{"goBackToMainWorld", WorldChanges::goBackToMainWorld, false, false, 1}}) {
        SCOPED_TRACE(c.name);
        Files::resetForTests();
        built = 0;
        Progress::initFrom(*Files::parse(kRecord));
        c.run();
        const Json& d = Progress::data;
        EXPECT_EQ(d["level"], 0);
        EXPECT_EQ(d["hasPlayed"], false);
        EXPECT_EQ(d["canDream"], c.canDream);
        for (const char* hint : {"hasBeenPromptedToReset", "hasBeenPromptedToUndo", "hopefullyCompetent"})
            EXPECT_EQ(d[hint], c.hints) << hint;
        EXPECT_EQ(d["moreDream"], true) << "only clearing forgets how far the dream went";
        const Json& kept = d["levels"]["3"];
        EXPECT_EQ(kept["completed"], true);
        EXPECT_FALSE(kept["entities"].contains("1"));
        EXPECT_TRUE(kept["entities"].contains("40"));
        EXPECT_TRUE(kept["entities"].contains("41"));
        EXPECT_TRUE(d["levels"]["7"]["entities"].contains("1")) << "a record beyond the level texts stays";
        EXPECT_EQ(Files::pending(), 1u) << "written once";
        EXPECT_EQ(built, c.worldsBuilt);
    }
    // What was written is what a restart reads: no return to the night garden after a quit.
    Files::flush();
    EXPECT_EQ(Files::loadProgress()->at("canDream"), false);
}

TEST_F(WorldChangeTest, ClearingTheNightGardenBuildsNewWorldsFromTheClearedRecord) {
    Progress::initFrom(*Files::parse(kRecord));
    Progress::progressToNightWorld();
    bool clearedFirst = false;
    worlds.setBuild([&] { clearedFirst = !Progress::canDream() && Progress::data["levels"].empty(); });
    WorldChanges::clear();
    EXPECT_TRUE(clearedFirst) << "the new worlds were built before the record was cleared";
    EXPECT_FALSE(Progress::data.contains("canDream"));
    EXPECT_FALSE(Progress::data.contains("moreDream"));
}

// A world change before the game has connected its worlds fails at once and leaves the record alone.
TEST_F(WorldChangeTest, AChangeBeforeTheWorldsAreConnectedThrows) {
    Progress::initFrom(*Files::parse(kRecord));
    WorldChanges::reset();
    for (void (*change)() :
         {WorldChanges::beginDreaming, WorldChanges::goBackToMainWorld, WorldChanges::clear})
        EXPECT_THROW(change(), platform::Error);
    EXPECT_EQ(Progress::data["level"], 3);
    EXPECT_EQ(Files::pending(), 0u);
}
