// Merging a cloud copy of the progress record: what each side keeps, when the garden is brought in
// line, and that a damaged or foreign copy (or a merge that fails half way) changes nothing.
#include "StorageTest.h"
#include "support/FixedLevelTexts.h"

#include "storage/RecordValues.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using Json = Files::Record;

namespace {

// Key order carries no meaning in the record.
nlohmann::json unordered(const Json& record) {
    // Plain nlohmann::json keeps the keys of an object sorted, so going through text makes two
    // records equal whatever order their keys were written in. The order of list entries still
    // counts.
    return nlohmann::json::parse(record.dump());
}

Json record(const char* text) {
    return Json::parse(text);
}

} // namespace

// Runs merges on the static Progress record with a garden that notes each request in this fixture.
// Tests with a table of cases reset the services themselves for each case, connect the level texts
// and the garden again, and only then set Progress::data and merge. What the garden noted
// (reloaded, moved, movedIn) is not cleared by attaching it again, so a test that reads those
// lists clears them first.
class CloudSaveTest : public StorageTest {
  protected:
    // Six level texts of 4 by 4 tiles.
    testsupport::FixedLevelTexts sixLevels{6, 4, 4};

    void SetUp() override {
        StorageTest::SetUp();
        Progress::useLevelTexts(sixLevels);
    }

    // A garden whose every level sits at offset (10, 20); it records what the merge asks of it.
    class RecordingGarden final : public CloudSave::Garden {
      public:
        explicit RecordingGarden(CloudSaveTest& test) : test(test) {}
        bool exists() const override { return built; }
        bool active() const override { return isActive; }
        void reloadLevel(int32_t number) override {
            // Thrown before anything is noted, so a level that fails to rebuild leaves no entry in
            // reloaded.
            if (number == failingReload)
                throw std::runtime_error("level " + std::to_string(number) + " broke");
            // Looks at the global record at the moment of the call. A true in the list therefore
            // proves that the merge had installed its result before it asked the garden to rebuild
            // from it; with no levels in the record at all the answer is false.
            const Json* levels = RecordValues::find(Progress::data, "levels");
            test.reloaded.emplace_back(
                number, levels ? RecordValues::find(*levels, std::to_string(number)) != nullptr : false);
        }
        std::optional<CloudSave::GardenLevel> level(int32_t number) const override {
            // Numbers from gardenLevels up have no level. The damaged-copy test lowers the count
            // to 4, so that the player's level 4 is missing.
            if (number >= test.gardenLevels) return std::nullopt;
            return CloudSave::GardenLevel{playerTileFilled, 10, 20};
        }
        void movePlayer(int32_t number, int32_t x, int32_t y) override {
            test.moved = std::make_pair(x, y);
            test.movedIn = number;
        }

        CloudSaveTest& test;
        // Tells a garden that is connected but not built yet from one that can be asked for
        // levels.
        bool built = true;
        bool isActive = false;
        bool playerTileFilled = false;
        // The number of the level whose reload throws; -1 matches no level, so every reload works.
        int32_t failingReload = -1;
    };
    // Constructed before the fields declared further down, such as reloaded and moved. That is
    // fine as long as its constructor only keeps the reference and touches none of them.
    RecordingGarden recordingGarden{*this};

    // Sets every switch of the garden again, failingReload included, so a case that wants a
    // failing reload has to set it after this call.
    void attachGarden(bool active, bool playerTileFilled) {
        recordingGarden.built = true;
        recordingGarden.isActive = active;
        recordingGarden.playerTileFilled = playerTileFilled;
        recordingGarden.failingReload = -1;
        CloudSave::useGarden(&recordingGarden);
    }
    // What the start-up connects before any garden is built.
    void attachGardenNotBuilt() {
        // The order matters: attachGarden marks the garden as built, and only then is that taken
        // back. CloudSave holds a pointer to the same object and so sees the change.
        attachGarden(false, false);
        recordingGarden.built = false;
    }

    bool logged(const std::string& start) {
        for (const std::string& line : lines()) {
            // Searching backwards from position 0 can only match at the start of the line, which
            // makes this a test for a prefix.
            if (line.rfind(start, 0) == 0) return true;
        }
        return false;
    }

    int32_t gardenLevels = 6;
    // Level numbers reloaded, each with whether the installed record already had it.
    std::vector<std::pair<int32_t, bool>> reloaded;
    // Empty means that the merge asked for no move.
    std::optional<std::pair<int32_t, int32_t>> moved;
    int32_t movedIn = -1;
};

TEST_F(CloudSaveTest, MergesLocalAndCloudRecords) {
    struct Case {
        const char* what;
        const char* local;
        const char* cloud;
        bool garden;
        const char* merged;
        bool saveRequested;
    };
    // The first case step by step: "dream" is kept from the local list, then the cloud's "hugs" is
    // added, its "dream" is skipped as known, "bff" is added and the second "hugs" is skipped,
    // which gives dream, hugs, bff. saveRequested is true where the cloud lacks something the
    // local record has, such as level 5 in the fifth case. A stamp written as 200.0 would also
    // equal 200, because nlohmann::json compares integers and floats by value.
    const Case cases[] = {
        {"lists: local entries first, then the cloud's new ones; two missing lists become null",
         R"({"version":6,"achieved":["dream"]})", R"({"version":6,"achieved":["hugs","dream","bff","hugs"]})",
         false, R"({"version":6,"achieved":["dream","hugs","bff"],"hugged":null,"levels":null})", false},
        {"complete locally and newer: the local level stays, the cloud lacks progress",
         R"({"version":6,"timestamp":200,"levels":{"3":{"completed":true,"a":1}}})",
         R"({"version":6,"timestamp":100,"levels":{"3":{"completed":false,"a":2}}})", false,
         R"({"version":6,"timestamp":200,"achieved":null,"hugged":null,"levels":{"3":{"completed":true,"a":1}}})",
         true},
        {"complete on both sides, cloud newer: the cloud's level and player state are taken",
         R"({"version":6,"timestamp":100,"level":3,"canDream":false,"sitDirection":"left",
             "levels":{"3":{"completed":1,"a":1}}})",
         R"({"version":6,"timestamp":200,"level":5,"sitDirection":null,"levels":{"3":{"completed":true,"a":2}}})",
         false,
         R"({"version":6,"timestamp":200.0,"level":5,"canDream":false,"sitDirection":null,"achieved":null,
             "hugged":null,"levels":{"3":{"completed":true,"a":2}}})",
         false},
        {"cloud newer while the garden exists: the stamp is taken, the player state is not",
         R"({"version":6,"timestamp":100,"level":3,"levels":{}})",
         R"({"version":6,"timestamp":300,"level":5,"canDream":true,"levels":{}})", true,
         R"({"version":6,"timestamp":300.0,"level":3,"achieved":null,"hugged":null,"levels":{}})", false},
        {"unfinished locally and newer: the cloud's level still replaces it; a level the cloud lacks stays",
         R"({"version":6,"timestamp":500,"levels":{"4":{"completed":false,"a":1},"5":{"a":1}}})",
         R"({"version":6,"timestamp":100,"levels":{"4":{"completed":false,"a":2}}})", false,
         R"({"version":6,"timestamp":500,"achieved":null,"hugged":null,
             "levels":{"4":{"completed":false,"a":2},"5":{"a":1}}})",
         true},
        {"levels past the level texts are left alone on both sides",
         R"({"version":6,"levels":{"9":{"a":1}}})", R"({"version":6,"levels":{"8":{"a":2}}})", false,
         R"({"version":6,"achieved":null,"hugged":null,"levels":{"9":{"a":1}}})", false},
        {"no local levels: the cloud's are taken whole", R"({"version":6})",
         R"({"version":6,"levels":{"2":{"a":2},"9":{"a":9}}})", false,
         R"({"version":6,"achieved":null,"hugged":null,"levels":{"2":{"a":2},"9":{"a":9}}})", false},
        {"flags are only switched on, by a Boolean true, and only the mergeable ones",
         R"({"version":6,"hasPlayed":true})",
         R"({"version":6,"hasPlayed":false,"hasSlept":true,"moreDream":1,"hasDreamt":true,
             "neverShowRatingPromptAgain":true,"reachedTelescope":true})",
         false,
         R"({"version":6,"hasPlayed":true,"hasSlept":true,"reachedTelescope":true,"achieved":null,
             "hugged":null,"levels":null})",
         false},
    };
    for (const Case& c : cases) {
        // Progress, CloudSave and Files are shared by all cases, so a save request or a queued
        // write left by one case would be counted as the next one's.
        resetServices();
        Progress::useLevelTexts(sixLevels);
        if (c.garden)
            attachGarden(false, false);
        else
            attachGardenNotBuilt();
        Progress::data = record(c.local);
        CloudSave::mergeData(c.cloud);
        EXPECT_EQ(unordered(Progress::data), unordered(record(c.merged))) << c.what;
        EXPECT_EQ(CloudSave::saveRequested, c.saveRequested) << c.what;
        EXPECT_EQ(Files::pending(), 1u) << c.what << ": the merged record is saved";
    }
}

TEST_F(CloudSaveTest, DamagedOrForeignCopyLeavesLocalProgressUntouched) {
    struct Case {
        std::string what;
        std::string cloud;
        bool gardenWithoutPlayersLevel = false;
    };
    // The brackets balance, so the text is well-formed JSON and only its depth, 200 lists inside
    // the record's object, can be the reason to refuse it.
    const std::string deep = std::string(200, '[') + std::string(200, ']');
    const Case cases[] = {
        {"cut short", "{"},
        {"no object", "[]"},
        {"not JSON at all", "\x89PNG"},
        {"nested too deep", R"({"version":6,"x":)" + deep + "}"},
        {"no version", R"({"achieved":["x"],"levels":{}})"},
        {"an older version's record", R"({"version":5,"achieved":["x"],"levels":{}})"},
        {"a newer version's record", R"({"version":7,"achieved":["x"],"levels":{}})"},
        {"time stamp of the wrong kind", R"({"version":6,"timestamp":"late","achieved":["x"]})"},
        {"list holding no names", R"({"version":6,"achieved":["x",3]})"},
        {"list of the wrong kind", R"({"version":6,"hugged":{"a":1}})"},
        {"levels of the wrong kind", R"({"version":6,"achieved":["x"],"levels":[1]})"},
        {"a level record of the wrong kind", R"({"version":6,"achieved":["x"],"levels":{"2":{},"3":7}})"},
        {"the player's level missing from the garden, found after lists and levels were merged",
         R"({"version":6,"timestamp":900,"achieved":["x"],"hasSlept":true,"levels":{"2":{"a":2}}})", true},
    };
    // Level 4 is the player's level, which the last case looks for in the garden. Level 2 differs
    // from the cloud's copy in that case, so a merge that had been installed in part would show in
    // the comparison.
    const char* local = R"({"version":6,"timestamp":100,"level":4,"achieved":["a"],
                            "levels":{"2":{"a":1},"5":{"completed":true}}})";
    for (const Case& c : cases) {
        resetServices();
        Progress::useLevelTexts(sixLevels);
        attachGardenNotBuilt();
        // An active garden of levels 0 to 3 has no level 4. The merge finds this out only after it
        // has combined lists and levels, so this case shows that the combined record is not
        // installed before that point.
        if (c.gardenWithoutPlayersLevel) {
            attachGarden(true, false);
            gardenLevels = 4;
        }
        reloaded.clear();
        bool called = false;
        // Has to come before init: with saving to the cloud off, init calls the callback at once,
        // and called would then say nothing about the merge.
        CloudSave::enabled = true;
        CloudSave::init([&called] { called = true; });
        Progress::data = record(local);
        const Json before = Progress::data;
        // Counted after the set-up, so that a line logged by init or the reset cannot pass for the
        // merge's own.
        const auto linesBefore = lines().size();

        CloudSave::mergeData(c.cloud);

        EXPECT_EQ(Progress::data, before) << c.what;
        EXPECT_FALSE(CloudSave::saveRequested) << c.what;
        EXPECT_EQ(Files::pending(), 0u) << c.what << ": nothing saved";
        EXPECT_TRUE(reloaded.empty()) << c.what << ": no garden level reloaded";
        EXPECT_GT(lines().size(), linesBefore) << c.what;
        EXPECT_TRUE(logged("Cloud copy not merged: ")) << c.what;
        EXPECT_TRUE(called) << c.what << ": the waiting start still goes on";
    }
}

TEST_F(CloudSaveTest, GardenIsBroughtInLineWithTheInstalledRecord) {
    struct Case {
        const char* what;
        bool active;
        bool filled;
        std::optional<std::pair<int32_t, int32_t>> moved;
    };
    // The saved tile (2, 1) plus the level's offset (10, 20) gives (12, 21). The player is moved
    // only if the garden is active and the tile is filled; the other two cases each lack one of
    // these.
    const Case cases[] = {
        {"filled tile: the player goes to the saved tile plus the level's offset", true, true,
         std::make_pair(12, 21)},
        {"free tile: the player stays", true, false, std::nullopt},
        {"garden not the active world: the player is not checked", false, true, std::nullopt},
    };
    // The cloud's copy of level 3, with the player saved on its tile (2, 1).
    const char* cloud = R"({"version":6,"levels":{"3":{"entities":{"1":{"x":2,"y":1}}}}})";
    for (const Case& c : cases) {
        resetServices();
        Progress::useLevelTexts(sixLevels);
        attachGarden(c.active, c.filled);
        reloaded.clear();
        moved.reset();
        // Level 3 is unfinished here, so the cloud's copy replaces it. Level 1 exists only
        // locally: it stays as it is and is the reason for the save request.
        Progress::data = record(R"({"version":6,"level":3,"levels":{"1":{"completed":true},"3":{"a":1}}})");
        CloudSave::mergeData(cloud);
        // Only the level that was replaced is rebuilt, not level 1, and this happens even when the
        // garden is not the active world.
        EXPECT_EQ(reloaded, (std::vector<std::pair<int32_t, bool>>{{3, true}})) << c.what;
        EXPECT_EQ(moved, c.moved) << c.what;
        if (c.moved) {
            // movedIn keeps its value from one case to the next, so it is looked at only where a
            // move is expected.
            EXPECT_EQ(movedIn, 3) << c.what << ": moved in the level the record names";
        }
        EXPECT_TRUE(CloudSave::saveRequested) << c.what << ": level 1 is missing from the cloud";
        EXPECT_EQ(Files::pending(), 1u) << c.what;
    }
}

// The garden cannot follow the merged record: the record stays merged in memory, as far as it got,
// but nothing is saved, so the files on disk keep what they held.
TEST_F(CloudSaveTest, MergeWhoseGardenStepFailsSavesNothing) {
    struct Case {
        const char* what;
        bool filled;
        int32_t failingReload;
        const char* cloud;
    };
    // The first two cases need a filled tile, since the saved place is only read when the player
    // has to move. The third leaves the tile free and fails earlier, while level 3 is rebuilt.
    const Case cases[] = {
        {"a filled tile with no saved place for the player", true, -1,
         R"({"version":6,"levels":{"3":{"a":2}}})"},
        {"a filled tile whose saved place is no number", true, -1,
         R"({"version":6,"levels":{"3":{"a":2,"entities":{"1":{"x":"left","y":1}}}}})"},
        {"a level that does not rebuild from its record", false, 3,
         R"({"version":6,"levels":{"3":{"a":2,"entities":{"1":{"x":2,"y":1}}}}})"},
    };
    const std::string saved = R"({"version":6,"level":3,"levels":{"3":{"a":1}}})";
    for (const Case& c : cases) {
        resetServices();
        Progress::useLevelTexts(sixLevels);
        // The file and its backup start with the same text, so a write that changed either of them
        // would show in the comparisons at the end.
        put("progress.json", saved);
        put("progress.json.bak", saved);
        attachGarden(true, c.filled);
        // Set after attachGarden, which puts it back to -1.
        recordingGarden.failingReload = c.failingReload;
        moved.reset();
        Progress::data = record(saved.c_str());
        CloudSave::mergeData(c.cloud);
        EXPECT_EQ(Progress::data["levels"]["3"]["a"], 2) << c.what << ": the merged record stays";
        EXPECT_FALSE(moved.has_value()) << c.what;
        EXPECT_EQ(Files::pending(), 0u) << c.what << ": nothing saved";
        // Writes out whatever might still be queued, so that the comparison of the files does not
        // pass merely because a write had not happened yet.
        Files::flush();
        EXPECT_EQ(read("progress.json"), saved) << c.what;
        EXPECT_EQ(read("progress.json.bak"), saved) << c.what;
        EXPECT_TRUE(logged("Cloud copy merged, not saved: ")) << c.what;
    }
}

TEST_F(CloudSaveTest, InitCallbackWaitsForTheFirstInitialMerge) {
    attachGardenNotBuilt();
    int calls = 0;
    CloudSave::init([&calls] { ++calls; });
    EXPECT_EQ(calls, 1) << "saving to the cloud is off: called at once";

    CloudSave::enabled = true;
    // The callbacks add 10 and 100 so that the sum tells which of them ran: 101 is the first
    // direct call plus the second callback, 11 would be the replaced one and 111 both.
    CloudSave::init([&calls] { calls += 10; });
    CloudSave::init([&calls] { calls += 100; });
    EXPECT_EQ(calls, 1);
    // The second argument marks this merge as not the initial one. It still queues the record for
    // saving, which is the one pending write counted below.
    CloudSave::mergeData(R"({"version":6})", false);
    EXPECT_EQ(calls, 1) << "a later merge does not release it";
    // An empty copy has nothing to merge but still counts as the initial merge, so the waiting
    // start is released even when the cloud holds no record.
    CloudSave::mergeData("");
    EXPECT_EQ(calls, 101) << "the second callback replaced the first";
    EXPECT_EQ(Files::pending(), 1u) << "an empty copy saves nothing";
    CloudSave::mergeData(R"({"version":6})");
    EXPECT_EQ(calls, 101) << "called at most once";
}
