// The saved-progress record: conversion of every old version, the flags, lists and questions,
// values of the wrong kind, and when the record is written.
#include "StorageTest.h"

#include "level/LevelData.h"
#include "support/FixedLevelTexts.h"

#include <map>
#include <memory>

using Json = Files::Record;

namespace {

// The level texts the conversion consults: two levels of 3 by 2 tiles. Entity codes are named as
// the game names them.
const testsupport::FixedLevelTexts testLevels{2, 3, 2};

// Repeated after each reset of the services or of Progress, because the conversion has to measure
// every record against the same small levels. testLevels has static storage, so it is still there
// however long Progress goes on using it.
void useTestLevels() {
    Progress::useLevelTexts(testLevels);
}

// Key order carries no meaning in the file.
nlohmann::json unorderedRecord(const Json& record) {
    // Plain nlohmann::json sorts object keys, so writing the record out and parsing it again drops
    // the order of insertion. Arrays keep their order and still have to match entry by entry.
    return nlohmann::json::parse(record.dump());
}

} // namespace

class ProgressTest : public StorageTest {
  protected:
    // The base fixture comes first: it points HOME at the test's folder and starts the services
    // afresh. The small levels go in after that, so they are set on the fresh services.
    void SetUp() override {
        StorageTest::SetUp();
        useTestLevels();
    }
    // Converts a record straight from text, without a progress.json on disk. The parse result is
    // dereferenced unchecked, so the text passed here must be valid JSON.
    void initFrom(const std::string& text) { Progress::initFrom(*Files::parse(text)); }
};

TEST_F(ProgressTest, FirstRunHoldsOnlyTheVersionAndWritesNothing) {
    Progress::init();
    EXPECT_EQ(Progress::data, Json({{"version", 6}}));
    EXPECT_TRUE(Progress::isNewGame());
    EXPECT_FALSE(Progress::sitDirection.has_value());
    EXPECT_EQ(Files::pending(), 0u);
    EXPECT_FALSE(has("progress.json"));
}

TEST_F(ProgressTest, EveryStoredVersionConvertsToTheCurrentOne) {
    for (const char* name :
         {"progress-v0", "progress-v0-nolevels", "progress-v1", "progress-v2", "progress-v3", "progress-v4",
          "progress-v5", "progress-v6", "progress-negative", "progress-future", "progress-wrong-kinds"}) {
        SCOPED_TRACE(name);
        // Progress is static, so each fixture starts from a reset one. Otherwise values such as a
        // session mark could carry over from the fixture before.
        Progress::resetForTests();
        useTestLevels();
        put("progress.json", fixture(std::string(name) + ".json"));
        Progress::init();
        auto expected = Files::parse(fixture(std::string(name) + ".expected.json"));
        // Stops here when the expected file does not parse, since the comparison below
        // dereferences the result.
        ASSERT_TRUE(expected.has_value());
        EXPECT_EQ(unorderedRecord(Progress::data), unorderedRecord(*expected));
        EXPECT_FALSE(Progress::hasPromptedToRateThisSession);
    }
    // Checked once after the loop. The log lines are not cleared between fixtures, so a message
    // from any of them would show up in the exact list below.
    EXPECT_EQ(Files::pending(), 0u) << "converting writes nothing";
    // Only what progress-wrong-kinds holds that the game never writes is told: its version written as
    // text and its achievements as one name.
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "Progress: the saved version is written as text, \"2\"; read as the number 2",
                           "Progress: the saved list achieved is the text \"dream\", not a list of names; it "
                           "starts empty"}));
}

// Start-up connects the level data: the level texts and entity names of the game itself answer.
TEST_F(ProgressTest, ConversionAsksTheGameLevelTextsAndNamesWhenNothingElseIsSet) {
    // These fixtures are held to the same expected files as in the test above, so the game's own
    // level data must lead to the same records as the fixed sizes do.
    for (const char* name : {"progress-v0", "progress-v2", "progress-v3", "progress-v5"}) {
        SCOPED_TRACE(name);
        Progress::resetForTests();
        // Set before the levels are filled in below, so the sizes have to be looked up when the
        // conversion asks for them, not when this call is made.
        Progress::useLevelTexts(LevelData::textSizes());
        // In each text the first two lines are no tile rows; the two rows of three dots give the
        // size of 3 by 2.
        LevelData::reset();
        // Two levels of 3 by 2 tiles, like the stand-ins above.
        LevelData::levels = {"A\nb c\n...\n...", "B\nd e\n...\n..."};
        put("progress.json", fixture(std::string(name) + ".json"));
        Progress::init();
        auto expected = Files::parse(fixture(std::string(name) + ".expected.json"));
        ASSERT_TRUE(expected.has_value());
        EXPECT_EQ(unorderedRecord(Progress::data), unorderedRecord(*expected));
    }
    // The levels are static as well; emptied so that later tests do not find these two.
    LevelData::reset();
}

TEST_F(ProgressTest, SitDirectionIsTakenOnlyWhenTheKeyIsThere) {
    // One value is carried through the three calls: a missing key leaves "left" alone, "up"
    // replaces it, and a stored null empties it. Missing and null are therefore different cases.
    Progress::sitDirection = "left";
    initFrom(R"({"version": 6})");
    EXPECT_EQ(Progress::sitDirection, "left");
    initFrom(R"({"version": 6, "sitDirection": "up"})");
    EXPECT_EQ(Progress::sitDirection, "up");
    initFrom(R"({"version": 6, "sitDirection": null})");
    EXPECT_FALSE(Progress::sitDirection.has_value());
}

TEST_F(ProgressTest, OldTypeCodesMapToTheCurrentTable) {
    struct Case {
        std::int32_t old;
        // Unsigned because values such as 0x80000001 do not fit a signed 32-bit literal; the
        // comparison below casts them to the signed type that the conversion returns.
        std::uint32_t current;
    };
    // The codes from 0x4200 to 0x4263 form a range that keeps its spacing: 0x4263 lies 0x63 above
    // the start, and 0x40000002 + 0x63 is 0x40000065. Its neighbours 0x41FF and 0x4264 give 0,
    // which pins both ends. -1 has every bit set and still gives 0, so finding one known bit in a
    // code is not enough to map it.
    for (Case c : {Case{1, 1}, Case{16, 0x10000001}, Case{2048, 0x10000002}, Case{INT32_MIN, 0x80000001},
                   Case{0x40000000, 0x80000002}, Case{0x10000000, 0x80000003}, Case{64, 0x08000001},
                   Case{128, 0x08000002}, Case{256, 0x08000003}, Case{576, 0x48080001}, Case{640, 0x48080002},
                   Case{768, 0x48000003}, Case{0x4200, 0x40000002}, Case{0x4263, 0x40000065}, Case{0x4264, 0},
                   Case{0x41FF, 0}, Case{0, 0}, Case{-1, 0}}) {
        EXPECT_EQ(Progress::convertTypeV3To4(c.old), static_cast<std::int32_t>(c.current)) << c.old;
    }
}

TEST_F(ProgressTest, TruthOfStoredValues) {
    struct Case {
        const char* value;
        bool toBool;
        bool playedCounts;
    };
    // toBool cuts a number to its whole part and asks whether that is zero: 2.7 becomes 2 and is
    // true, 0.5 becomes 0 and is false. Text is false even when it reads "true". hasPlayed is
    // stricter: the number 1 passes toBool but still means a new game.
    for (Case c : {Case{"1", true, false}, Case{"0", false, false}, Case{"2.7", true, false},
                   Case{"0.5", false, false}, Case{"-3", true, false}, Case{"true", true, true},
                   Case{"false", false, false}, Case{"null", false, false}, Case{"\"yes\"", false, false},
                   Case{"\"true\"", false, false}, Case{"{}", false, false}, Case{"[1]", false, false}}) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Progress::toBool(Json::parse(c.value)), c.toBool);
        Progress::data = Json{{"hasPlayed", Json::parse(c.value)}};
        EXPECT_EQ(Progress::isNewGame(), !c.playedCounts);
    }
}

TEST_F(ProgressTest, FlagsCountOnlyTheBooleanTrue) {
    struct Case {
        const char* key;
        bool (*read)();
    };
    // The key is listed beside its reader because the two can differ: hasDisplayedCompetence reads
    // "hopefullyCompetent".
    const Case flags[] = {{"hasBeenPromptedToSwipeStack", Progress::hasBeenPromptedToSwipeStack},
                          {"hasBeenPromptedToSwipeMultiple", Progress::hasBeenPromptedToSwipeMultiple},
                          {"hasBeenPromptedToReset", Progress::hasBeenPromptedToReset},
                          {"hasBeenPromptedToUndo", Progress::hasBeenPromptedToUndo},
                          {"hopefullyCompetent", Progress::hasDisplayedCompetence},
                          {"hasSlept", Progress::hasSlept},
                          {"canDream", Progress::canDream}};
    for (const Case& c : flags) {
        SCOPED_TRACE(c.key);
        for (const char* notSet : {"1", "\"true\"", "false", "null", "{}"}) {
            Progress::data = Json{{c.key, Json::parse(notSet)}};
            EXPECT_FALSE(c.read()) << notSet;
        }
        // Indexing a non-const JSON object with a missing key inserts a null there. Comparing the
        // record after the read catches a reader that looks its flag up that way.
        Progress::data = Json::object();
        EXPECT_FALSE(c.read());
        EXPECT_EQ(Progress::data, Json::object()) << "reading inserts no key";
        Progress::data = Json{{c.key, true}};
        EXPECT_TRUE(c.read());
    }
}

TEST_F(ProgressTest, SettersStoreTrueAndWriteEachTime) {
    struct Case {
        void (*set)();
        const char* key;
    };
    for (Case c :
         {Case{Progress::dreamMore, "moreDream"},
          Case{Progress::didSwipeStack, "hasBeenPromptedToSwipeStack"},
          Case{Progress::didSwipeMultiple, "hasBeenPromptedToSwipeMultiple"},
          Case{Progress::didReset, "hasBeenPromptedToReset"},
          Case{Progress::didUndo, "hasBeenPromptedToUndo"},
          Case{Progress::didUndoAndReset, "hopefullyCompetent"}, Case{Progress::didSleep, "hasSlept"},
          Case{Progress::neverShowRatingPromptAgain, "neverShowRatingPromptAgain"}}) {
        SCOPED_TRACE(c.key);
        // Empties the queue of writes for each setter, so the count of 2 below belongs to this
        // setter alone.
        Files::resetForTests();
        Progress::data = Json{{"version", 6}};
        c.set();
        c.set();
        EXPECT_EQ(Progress::data[c.key], true);
        // The second call changes nothing in the record and still queues a write; these setters do
        // not compare with the stored value first.
        EXPECT_EQ(Files::pending(), 2u);
    }
    // The record was replaced for each case, so the file now holds that of the last setter in the
    // list. That is why this key is the one looked up.
    Files::flush();
    EXPECT_EQ(Files::loadProgress()->at("neverShowRatingPromptAgain"), true);
}

TEST_F(ProgressTest, TelescopeIsWrittenOnceAndEndsTheHud) {
    Main::setPlatformFlags(TargetPlatform::PC);
    EXPECT_TRUE(Progress::shouldDisplayHUD());
    Progress::reachedTelescope();
    Progress::reachedTelescope();
    // Unlike the plain setters, the second call finds the telescope already reached and queues
    // nothing, although the first one sets two keys.
    EXPECT_EQ(Files::pending(), 1u);
    EXPECT_EQ(Progress::data["hopefullyCompetent"], true);
    EXPECT_EQ(Progress::data["reachedTelescope"], true);
    EXPECT_FALSE(Progress::shouldDisplayHUD());
    // The flags build on each other: mobile brings the HUD back although the telescope is reached,
    // and trailer then hides it while mobile is still true. Trailer therefore has to outrank
    // mobile.
    Main::mobile = true;
    EXPECT_TRUE(Progress::shouldDisplayHUD());
    Main::trailer = true;
    EXPECT_FALSE(Progress::shouldDisplayHUD());
}

TEST_F(ProgressTest, RatingPromptOnlyOnStorePlatformsOncePerRun) {
    // With the telescope already reached, the refusals in the first loop come from the platform.
    Progress::data = Json{{"reachedTelescope", true}};
    for (TargetPlatform platform : {TargetPlatform::PC, TargetPlatform::Dev, TargetPlatform::Web}) {
        Main::setPlatformFlags(platform);
        EXPECT_FALSE(Progress::shouldPromptToRate());
    }
    for (TargetPlatform platform : {TargetPlatform::iOS, TargetPlatform::Android}) {
        Main::setPlatformFlags(platform);
        // The session mark is static and would still be set from the platform before; clearing it
        // stands for starting the game again.
        Progress::hasPromptedToRateThisSession = false;
        EXPECT_TRUE(Progress::shouldPromptToRate());
        Progress::showedRatingPrompt();
        EXPECT_FALSE(Progress::shouldPromptToRate());
    }
    EXPECT_EQ(Files::pending(), 0u) << "the per-run mark is never stored";
    // The session mark stays false from here on, so only the player's stored choice can hold the
    // prompt back. Passing the record through text shows that the choice outlives a restart; the
    // last record lacks it, and the prompt is allowed again.
    Progress::hasPromptedToRateThisSession = false;
    Progress::neverShowRatingPromptAgain();
    EXPECT_FALSE(Progress::shouldPromptToRate());
    initFrom(Progress::data.dump());
    EXPECT_FALSE(Progress::shouldPromptToRate());
    initFrom(R"({"reachedTelescope": true})");
    EXPECT_TRUE(Progress::shouldPromptToRate()) << "a new run may prompt again";
}

TEST_F(ProgressTest, DreamLevelAndActiveLevel) {
    struct Case {
        const char* record;
        int dreamLevel;
        int activeLevel;
    };
    // dreamLevel is 2 when moreDream counts as true by the whole-number rule, so 5 gives 2 and 0.4
    // gives 1. The active level takes the whole part of a number, 2.9 giving 2; null, text and
    // booleans fall back to 0.
    for (Case c : {Case{"{}", 1, 0}, Case{R"({"moreDream": true, "level": 4})", 2, 4},
                   Case{R"({"moreDream": false, "level": null})", 1, 0},
                   Case{R"({"moreDream": 5, "level": 2.9})", 2, 2},
                   Case{R"({"moreDream": "yes", "level": "3"})", 1, 0},
                   Case{R"({"moreDream": 0.4, "level": true})", 1, 0}}) {
        SCOPED_TRACE(c.record);
        Progress::data = Json::parse(c.record);
        EXPECT_EQ(Progress::dreamLevel(), c.dreamLevel);
        EXPECT_EQ(Progress::getActiveLevel(), c.activeLevel);
    }
}

TEST_F(ProgressTest, DreamSnowmenAreCountedInThrees) {
    struct Case {
        int inDream;
        int expected;
    };
    // The expected values match (n + 1) / 3 in whole numbers: 1 gives 0, 2 gives 1, 4 gives 1 and
    // 5 gives 2. A group counts from its second snowman on.
    for (Case c : {Case{0, 0}, Case{1, 0}, Case{2, 1}, Case{4, 1}, Case{5, 2}, Case{9, 3}}) {
        Json snowmen = Json::array();
        // Even entries say true and odd ones say 1, and both must count. With booleans alone, 5
        // snowmen would count as 3 and give 1 instead of 2.
        for (int i = 0; i < c.inDream; ++i)
            snowmen.push_back({{"index", i}, {"inDream", i % 2 == 0 ? Json(true) : Json(1)}});
        snowmen.push_back({{"index", 99}, {"inDream", false}});
        // Split over two levels; a level without snowmen and one of the wrong kind count as none.
        Json second = Json::array();
        // Leaves at most two entries for level "0" and moves the rest to level "5". With 4 in the
        // dream each level holds 2, which counted level by level would give 1 + 1; the expected 1
        // shows that the total is formed before it is divided.
        while (snowmen.size() > 2) {
            second.push_back(snowmen.back());
            snowmen.erase(snowmen.size() - 1);
        }
        Progress::data = Json{{"levels",
                               {{"0", {{"snowmen", snowmen}}},
                                {"5", {{"snowmen", second}}},
                                {"6", Json::object()},
                                {"7", {{"snowmen", "x"}}}}}};
        EXPECT_EQ(Progress::countDreamSnowmen(), c.expected) << c.inDream;
    }
}

namespace {
// importHugs accepts these types although the game does not know them, so it is generic over the
// level type and needs only the members named here.
struct FakeSnowman {
    std::string name;
    bool hugged = false;
};
struct FakeLevel {
    std::vector<std::shared_ptr<FakeSnowman>> snowmen;
};
} // namespace

TEST_F(ProgressTest, HugsAreImportedOnceThenKeptUpToDate) {
    auto level = [](std::vector<std::pair<std::string, bool>> snowmen) {
        auto l = std::make_shared<FakeLevel>();
        for (auto& [name, hugged] : snowmen)
            l->snowmen.push_back(std::make_shared<FakeSnowman>(FakeSnowman{name, hugged}));
        return l;
    };
    // The null in the middle is a place without a level; the import has to step over it and still
    // reach the last one.
    std::vector<std::shared_ptr<FakeLevel>> levels = {level({{"Ada", true}, {"Bo", false}}), nullptr,
                                                      level({{"Cy", true}})};
    Progress::importHugs(levels);
    EXPECT_EQ(Progress::data["hugged"], Json({"Ada", "Cy"}));
    // The whole import is one write, however many names it collects.
    EXPECT_EQ(Files::pending(), 1u);
    Progress::importHugs(std::vector<std::shared_ptr<FakeLevel>>{level({{"Di", true}})});
    EXPECT_EQ(Progress::data["hugged"], Json({"Ada", "Cy"})) << "an existing list is kept";

    // Only the first of these three calls adds a name. The other two find theirs in the list and
    // queue nothing, so the count below is 2: the import and this one hug.
    Progress::hugged("Di");
    Progress::hugged("Di");
    Progress::hugged("Ada");
    EXPECT_EQ(*Progress::getHugged(), Json({"Ada", "Cy", "Di"}));
    EXPECT_EQ(Files::pending(), 2u);

    // A list lost to a bad file (null or the wrong kind) is made again, never a crash.
    for (const char* broken : {R"({"hugged": null})", R"({"hugged": "Ada"})", "{}"}) {
        Progress::data = Json::parse(broken);
        // A null pointer tells callers that there is no usable list, as opposed to an empty one.
        EXPECT_EQ(Progress::getHugged(), nullptr);
        Progress::hugged("Eve");
        EXPECT_EQ(*Progress::getHugged(), Json({"Eve"}));
    }
}

// A hug or achievement list the game did not write (another kind, entries that are no names) is
// read as absent, and said once a list; what the game writes says nothing.
TEST_F(ProgressTest, ListsOfAnotherKindAreToldOnceAList) {
    struct Case {
        const char* record;
        std::vector<std::string> told;
    };
    // A null list is silent like a missing one, while text or an object is reported by its kind.
    // In a real list the bad entries are counted in one message: 3 and null make "2 entries", and
    // the names around them are kept.
    for (const Case& c : {
             Case{R"({"version": 6, "hugged": ["Ada"], "achieved": [], "level": 0})", {}},
             Case{R"({"version": 6, "hugged": null})", {}},
             Case{
                 R"({"version": 6, "hugged": "Ada", "achieved": {"a": 1}})",
                 {"Progress: the saved list hugged is the text \"Ada\", not a list of names; it starts empty",
                  "Progress: the saved list achieved is a record, not a list of names; it starts empty"}},
             Case{R"({"version": 6, "achieved": ["first", 3, null, "last"]})",
                  {"Progress: the saved list achieved holds 2 entries that are no name; left out"}},
         }) {
        SCOPED_TRACE(c.record);
        logLines.clear();
        // The messages come from taking the record in, before anything asks for a list.
        initFrom(c.record);
        EXPECT_EQ(lines(), c.told);
    }
    // Still the record of the last case: the names that remain keep their order.
    EXPECT_EQ(Progress::getAchievements(), (std::vector<std::string>{"first", "last"}));
}

TEST_F(ProgressTest, AchievementsAreListedOnceAndAskingAddsNothing) {
    EXPECT_TRUE(Progress::getAchievements().empty());
    // Asking for achievements must not leave an empty list behind in a record that had none.
    EXPECT_EQ(Progress::data, Json::object());
    Progress::achieved("bff");
    Progress::achieved("bff");
    Progress::achieved("dream");
    EXPECT_EQ(Progress::data["achieved"], Json({"bff", "dream"}));
    // One write for "bff" and one for "dream"; the repeated "bff" is found in the list and queues
    // nothing.
    EXPECT_EQ(Files::pending(), 2u);
    EXPECT_EQ(Progress::getAchievements(), (std::vector<std::string>{"bff", "dream"}));
    Progress::data = Json{{"achieved", {"hugs", 3, nullptr, "completed"}}};
    EXPECT_EQ(Progress::getAchievements(), (std::vector<std::string>{"hugs", "completed"}));
    // A bare text is not a list holding that name, so "hugs" does not count as achieved yet, and
    // the call replaces the text with a new list.
    Progress::data = Json{{"achieved", "hugs"}};
    Progress::achieved("hugs");
    EXPECT_EQ(Progress::data["achieved"], Json({"hugs"}));
}

TEST_F(ProgressTest, DamagedProgressAndBackupStartANewGame) {
    // Both files break off in the middle of a value, so neither parses and nothing of hasPlayed
    // may be taken from them.
    put("progress.json", R"({"hasPlayed": tr)");
    put("progress.json.bak", R"({"hasPlayed": true, "level": )");
    Progress::init();
    EXPECT_TRUE(Progress::isNewGame());
    EXPECT_EQ(Progress::data, Json({{"version", 6}}));
    EXPECT_TRUE(has("progress.json.damaged"));
    EXPECT_TRUE(has("progress.json.bak.damaged"));
    ASSERT_EQ(lines().size(), 1u);
}

TEST_F(ProgressTest, DamagedMainFileIsReadFromTheBackup) {
    // An empty file counts as damaged, not as missing; otherwise this would be a first run and the
    // backup would go unread.
    put("progress.json", "");
    put("progress.json.bak", R"({"version": 6, "hasPlayed": true, "level": 3})");
    Progress::init();
    EXPECT_FALSE(Progress::isNewGame());
    EXPECT_EQ(Progress::getActiveLevel(), 3);
    EXPECT_EQ(read("progress.json"), "") << "reading repairs nothing";
}

// A version that is a number written as text is that number, and the record converts as that version;
// a version that is no number is damage: the backup is read, and when it is damaged too both files are
// set aside. Each is told.
TEST_F(ProgressTest, AVersionWrittenAsTextIsItsNumberAndOneThatIsNoNumberIsDamage) {
    // A version 6 record: its entities stay (read as version 0 they would all be dropped), and the
    // steps of version 6 run.
    const std::string six =
        R"({"version": "6", "moreDream": true, "levels": {"0": {"completed": true, "resetX": 1, "resetY": 1,
           "entities": {"40": {"type": "small", "x": 0, "y": 0}}}}})";
    put("progress.json", six);
    Progress::init();
    EXPECT_EQ(Progress::data["levels"]["0"]["entities"]["40"]["type"], "small");
    EXPECT_EQ(Progress::data["levels"]["0"]["resetX"], 1);
    // The text above has no hasSlept; the conversion adds it, which shows that its steps run for a
    // record already at the current version.
    EXPECT_EQ(Progress::data["hasSlept"], true);
    // The version is put back as a number. JSON text "6" does not compare equal to 6, so this
    // fails if the text form is kept.
    EXPECT_EQ(Progress::data["version"], 6);
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_NE(lines()[0].find("version is written as text, \"6\"; read as the number 6"), std::string::npos);

    struct Case {
        const char* what;
        // Raw JSON, quotes included, pasted into the record as it stands. The log message is
        // expected to repeat it in the same form.
        const char* version;
        bool soundBackup;
    };
    for (const Case c :
         {Case{"text that holds no number, over a sound backup", R"("six")", true},
          Case{"true, over a sound backup", "true", true}, Case{"a list, over a sound backup", "[6]", true},
          Case{"text that holds no number in both files", R"("6a")", false}}) {
        SCOPED_TRACE(c.what);
        // Clears away the files of the case before, including those set aside. resetServices keeps
        // the folder's path and the gathered log lines but starts the services anew, so the level
        // texts are set again and the lines emptied by hand.
        std::filesystem::remove_all(dir());
        resetServices();
        useTestLevels();
        logLines.clear();
        const std::string damaged =
            std::string(R"({"version": )") + c.version + R"(, "level": 1, "hasPlayed": true})";
        // The damaged record says level 1 and the sound backup level 2, so the active level tells
        // which of the two was read.
        put("progress.json", damaged);
        put("progress.json.bak",
            c.soundBackup ? std::string(R"({"version": 6, "level": 2, "hasPlayed": true})") : damaged);
        Progress::init();
        const auto told = lines();
        ASSERT_FALSE(told.empty());
        EXPECT_NE(told[0].find(std::string("progress.json is damaged (its version ") + c.version +
                               " is no number); reading its backup"),
                  std::string::npos)
            << told[0];
        if (c.soundBackup) {
            EXPECT_EQ(Progress::getActiveLevel(), 2) << "the backup's record";
            EXPECT_EQ(told.size(), 1u);
        } else {
            EXPECT_TRUE(Progress::isNewGame());
            EXPECT_EQ(read("progress.json.damaged"), damaged) << "set aside, never deleted";
            EXPECT_TRUE(has("progress.json.bak.damaged"));
            // One message for turning to the backup and a second for finding that damaged too.
            // Files that do not parse at all give a single line in the earlier test, so the two
            // kinds of damage are reported differently.
            ASSERT_EQ(told.size(), 2u);
            EXPECT_NE(told[1].find("progress.json and its backup are damaged"), std::string::npos) << told[1];
        }
    }
}
