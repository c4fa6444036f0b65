// The random player in the test run: a short soak over a few seeds (the long campaigns are
// scripts/soak-campaign.sh), and the shrunk action lists of the faults it found, replayed by name.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

#include "soak/Soak.h"

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr std::size_t kShortSoakSteps = 200; // a sanitized frame costs many plain ones
// A planted fault's list is shrunk a little only: each candidate plays the game from its start.
constexpr int kPlantedShrinkBudget = 6;
constexpr std::size_t kPlantedShortList = 60;
// The input check's bound in its restart test (the campaign's in a plain build).
constexpr int kRestartTestBound = 60;
#else
constexpr std::size_t kShortSoakSteps = 1000;
constexpr int kPlantedShrinkBudget = 25;
constexpr std::size_t kPlantedShortList = 12;
constexpr int kRestartTestBound = 300;
#endif

// Steps of each seed of the short soak (seconds in all); TARNWICK_SOAK_STEPS sets another number.
std::size_t shortSoakSteps() {
    if (const char* env = std::getenv("TARNWICK_SOAK_STEPS")) return std::stoul(env);
    return kShortSoakSteps;
}

std::string explain(const soak::Script& script, const soak::Outcome& o) {
    return o.fault + ": " + o.detail + " (after action " + std::to_string(o.at) +
           ")\nreplay: " + soak::toText(script);
}

class ShortSoak : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(ShortSoak, NoCheckFails) {
    const auto script = soak::generate(GetParam(), shortSoakSteps());
    const auto o = soak::play(script);
    if (o.failed()) {
        // The shortest list that still shows it, ready for the table of replays below.
        auto cut = script;
        cut.actions.resize(o.at + 1);
        const auto shrunk = soak::shrink(
            cut, o.fault, [](const soak::Script& s) { return soak::play(s); }, 60);
        FAIL() << "seed " << GetParam() << ": " << explain(shrunk, o);
    }
}

// One seed for each start and form: a new garden with the development mouse, every room complete
// with the mouse, the night on a phone, the dream with keys; a new garden on a touch screen.
INSTANTIATE_TEST_SUITE_P(Seeds, ShortSoak, ::testing::Values(3, 5, 4, 1, 2));

struct Replay {
    const char* name;
    const char* script;
};

void PrintTo(const Replay& r, std::ostream* os) {
    *os << r.name;
}

// The faults the soak found, each as the shortest action list that showed it.
const Replay kReplays[] = {
    // The opening walk set the player's tile by hand: the grid kept it listed on the tile it set out
    // from, a ghost player that blocked that tile for the rest of the game.
    {"NewGardenOpeningWalkLeavesNoGhost", "fresh keys idle:1:0:0"},
    {"NightOpeningWalkLeavesNoGhost", "night keys idle:200:0:0 tap:38:0:0 idle:60:0:0"},
    // Escape while seated on a bench at night, before the player nods off: the garden left the
    // stage with its menu open, under the dream.
    {"MenuOpenWhileFallingAsleepClosesWithTheGarden",
     "night development idle:120:0:0 sit:0:0:0 idle:30:0:0 tap:27:0:0 idle:300:0:0"},
    // Escape in the dream while a swiped walk is under way, then reset: the dream kept the walk's
    // queued steps as it left, to play them on the next night, and took the reset under the fade.
    {"WakingDropsTheDreamsQueuedInput",
     "dream touchscreen idle:60:0:0 swipe:2:3:0 tap:27:0:0 button:1:0:0 idle:100:0:0"},
    // A reset in the dream brings the balls back behind its fade (the check allows it; it failed
    // when it measured the time from the end of a long wait instead of from the key).
    {"DreamResetBringsTheBallsBack", "dream phone tap:82:0:0 idle:455:0:0"},
    // An undo in the dream gives a ball pushed across the grass its size back as the step's backward
    // animation ends; the ball rule took up its watch again on that very frame and saw the ball grow.
    {"DreamUndoGivesAPushedBallItsSizeBack",
     "dream keys hold:39:30:0 hold:38:90:0 idle:30:0:0 tap:90:0:0 idle:30:0:0"},
    // Z pressed while a push plays: the push is recorded and taken back in one frame, so the undo
    // history is as long as before; the ball rule read that as an undo that undid nothing and took up
    // its watch while the push was still playing backwards.
    {"DreamUndoSentDuringAPush", "dream keys hold:39:30:0 hold:38:87:0 tap:90:0:0 idle:30:0:0"},
    // Undoing a reset was not saved: a quit right after brought the reset back.
    {"UndoneResetIsSaved", "fresh keys idle:300:0:0 tap:38:0:0 idle:30:0:0 tap:37:0:0 idle:60:0:0 "
                           "tap:82:0:0 idle:90:0:0 tap:90:0:0 idle:90:0:0 savequit:0:0:0"},
    // A hug held by the Down key, the window sent to the background as its hold began: the lost-move
    // check freed the player on the snowman's tile, and a key then walked from there.
    {"HugWaitsForTheWindow",
     "dream touchscreen tap:27:0:0 hold:68:56:0 tap:27:0:0 tap:39:0:0 hold:68:5:0 tap:32:0:0 "
     "menupick:8:0:0 down:39:0:0 button:1:0:0 touch:503:877:0 button:2:0:0 hold:90:103:0 "
     "touch:747:159:0 up:39:0:0 idle:20:0:0 tap:39:0:0 tap:40:0:0 poke:0:0:0 tap:40:0:0 "
     "hold:68:46:0 idle:45:0:0 tap:39:0:0 touch:884:628:0 tap:40:0:0 swipe:1:1:0 hold:87:37:0 "
     "tap:90:0:0 swipe:0:1:0 menupick:9:0:0 tap:90:0:0 tap:83:0:0 touch:139:838:0 idle:31:0:0 "
     "idle:17:0:0 tap:38:0:0 tap:38:0:0 tap:38:0:0 tap:32:0:0 hold:87:34:0 hold:37:25:0 "
     "swipe:1:2:0 hold:37:51:0 hold:40:14:0 tap:83:0:0 focus:0:0:0 idle:532:0:0"},
    // Escape during a push opens the menu: the push came to rest under it unsaved, and "Save and
    // quit" then saved the room as it was before the push.
    {"PushEndingUnderTheMenuIsSaved", "fresh keys idle:300:0:0 tap:38:0:0 idle:30:0:0 tap:37:0:0 "
                                      "tap:27:0:0 idle:60:0:0 tap:27:0:0 idle:30:0:0 savequit:0:0:0"},
    // A push, then Right held from during it and let go just as a step of the walk began: the step
    // was taken back and the walk came to rest unsaved, so "Save and quit" lost the push.
    {"WalkTakenBackAfterAPushIsSaved", "fresh keys idle:300:0:0 tap:38:0:0 idle:30:0:0 tap:37:0:0 "
                                       "hold:39:31:0 idle:60:0:0 savequit:0:0:0"},
    // Escape, then Escape and Space while the settings ring shrinks: Space opened a submenu from the
    // closing ring, and Escape out of that submenu reopened the ring with its closing cut short. The
    // ring stayed closing for good and no key or click could close it.
    {"SpaceWhileTheMenuClosesOpensNothing",
     "night keys idle:120:0:0 tap:27:0:0 idle:60:0:0 tap:27:0:0 tap:32:0:0 tap:27:0:0 "
     "tap:27:0:0 idle:1200:0:0 tap:27:0:0 idle:1200:0:0 tap:27:0:0 idle:1200:0:0 "
     "tap:27:0:0 idle:1200:0:0 tap:27:0:0 idle:1200:0:0 tap:27:0:0 idle:1200:0:0 "
     "tap:27:0:0 idle:1200:0:0 tap:27:0:0 idle:1200:0:0 tap:27:0:0 idle:1200:0:0 "
     "tap:27:0:0 idle:1200:0:0 tap:27:0:0 idle:1200:0:0 tap:27:0:0 idle:1200:0:0 "
     "tap:27:0:0 idle:1200:0:0 tap:27:0:0 idle:1200:0:0 tap:27:0:0 idle:1200:0:0 "
     "tap:27:0:0 idle:1200:0:0"},
};

class SoakReplay : public ::testing::TestWithParam<Replay> {};

TEST_P(SoakReplay, HoldsEveryCheck) {
    const auto script = soak::fromText(GetParam().script);
    ASSERT_TRUE(script) << "not a script: " << GetParam().script;
    const auto o = soak::play(*script);
    EXPECT_FALSE(o.failed()) << explain(*script, o);
}

INSTANTIATE_TEST_SUITE_P(Faults, SoakReplay, ::testing::ValuesIn(kReplays),
                         [](const auto& info) { return std::string(info.param.name); });

// A check that cannot fail is no check: each check's own fault, planted by the soak (never in the
// game), fires that check on a seed, with the seed in the outcome, and shrinks to a short list that
// still fires it when read back from its text.
struct Planted {
    const char* name;
    soak::Plant plant;
    std::uint64_t seed;
    std::size_t steps;
    const char* fault;
    // The check's bound on time without input (shorter than a campaign's, for a quick test).
    double secondsWithoutInput = 300;
    double secondsToFirstInput = 30;
};

// The input check's bound for a start of the game to take its first input, off (a case that shows
// the other bound).
constexpr double kNoStartBound = 1e9;

void PrintTo(const Planted& p, std::ostream* os) {
    *os << p.name;
}

const Planted kPlanted[] = {
    // The world loses its input mode, menu and queue after every frame, while keys are held down
    // (they used to hold the check off). The bound is short here; a campaign's is 300 s.
    {"WorldThatNeverTakesInput", soak::Plant::InputNeverTaken, 1, 60, "input is taken again", 10,
     kNoStartBound},
    // A large ball of the dream vanishes, or drops straight to small, between two frames.
    {"DreamLargeBallVanishes", soak::Plant::DreamBallVanishes, 6, 20, "dream balls only shrink by its rules"},
    {"DreamLargeBallDropsToSmall", soak::Plant::DreamBallDropsToSmall, 6, 20,
     "dream balls only shrink by its rules"},
    // A saved quit whose files come back with another record (a room complete that was not).
    {"RestartFromAnotherRecord", soak::Plant::SavedRecordAltered, 1133, 6,
     "restart brings back the saved garden"},
    // A start (after a kill while a file was being written) that reads another record than the last
    // good one on the disk.
    {"StartReadsAnotherRecord", soak::Plant::StartReadsAnotherRecord, 495, 4,
     "the next start loads the last good record"},
    // A progress file still JSON, with a ball under a type the game does not know.
    {"SavedBallOfUnknownType", soak::Plant::SavedBallUnknown, 383, 8, "every saved file loads"},
    // A progress file whose rooms are sound but whose version is no number: the reader sets the
    // whole record aside, every room with it.
    {"SavedVersionNoNumber", soak::Plant::SavedVersionNoNumber, 383, 8, "every saved file loads"},
    // A ball of the first room gone from the room and its grids, the garden at rest.
    {"RoomLosesABall", soak::Plant::RoomBallVanishes, 14, 4, "balls in a room are the balls of its text"},
    // A ball of the dream a tile to the right of the cells that list it.
    {"BallOffItsCells", soak::Plant::BallLeavesItsCells, 1, 2, "entities stand in the cells they claim"},
    // The player of a new garden moved onto a closed gate, the grid told.
    {"PlayerOnAClosedGate", soak::Plant::PlayerOnClosedGate, 14, 4, "the player stands where a player may"},
    // A key queued in the garden while the dream plays.
    {"KeyQueuedInTheGardenUnderTheDream", soak::Plant::InputQueuedOffStage, 1, 2,
     "no menu or input mode outlives its world"},
};

class PlantedFault : public ::testing::TestWithParam<Planted> {};

TEST_P(PlantedFault, FiresItsCheckWithTheSeedAndAShortList) {
    const Planted& p = GetParam();
    soak::Options options;
    options.plant = p.plant;
    options.secondsWithoutInput = p.secondsWithoutInput;
    options.secondsToFirstInput = p.secondsToFirstInput;
    const auto script = soak::generate(p.seed, p.steps);
    const auto o = soak::play(script, options);
    ASSERT_EQ(o.fault, p.fault) << o.detail << "\nreplay: " << soak::toText(script);
    EXPECT_EQ(o.seed, std::optional<std::uint64_t>(p.seed));
    auto cut = script;
    cut.actions.resize(o.at + 1);
    const auto shrunk = soak::shrink(
        cut, o.fault, [&](const soak::Script& s) { return soak::play(s, options); }, kPlantedShrinkBudget);
    EXPECT_LE(shrunk.actions.size(), kPlantedShortList) << soak::toText(shrunk);
    const auto replayed = soak::fromText(soak::toText(shrunk));
    ASSERT_TRUE(replayed);
    EXPECT_EQ(soak::play(*replayed, options).fault, p.fault) << soak::toText(shrunk);
    std::cout << "shrunk to " << shrunk.actions.size() << " actions: " << soak::toText(shrunk) << "\n";
}

INSTANTIATE_TEST_SUITE_P(Checks, PlantedFault, ::testing::ValuesIn(kPlanted),
                         [](const auto& info) { return std::string(info.param.name); });

// A player the game keeps waiting kills it long before the input check's bound: a world that never
// takes input again must still show, at the campaign's bound, when no run of the game lasts that
// long. Here each of two runs is killed after a little more than half the bound of keys that go
// unanswered (the bound of a start is off, so that only the count across restarts can see it); the
// same list without the fault holds every check.
TEST(InputCheck, SeesThroughRestartsAtTheCampaignsBound) {
    std::string text = "fresh keys";
    for (int run = 0; run < 2; ++run) {
        // A key, then 20 s without input.
        for (int i = 0; i <= kRestartTestBound / 40; ++i)
            text += " tap:38:0:0 idle:1200:0:0";
        text += " kill:0:0:0";
    }
    const auto script = soak::fromText(text);
    ASSERT_TRUE(script);
    soak::Options planted;
    planted.plant = soak::Plant::InputNeverTaken;
    planted.secondsToFirstInput = kNoStartBound;
    planted.secondsWithoutInput = kRestartTestBound;
    const auto o = soak::play(*script, planted);
    EXPECT_EQ(o.fault, "input is taken again") << o.detail;
    EXPECT_GE(o.coverage.restarts, 1);
    const auto clean = soak::play(*script);
    EXPECT_FALSE(clean.failed()) << explain(*script, clean);
    EXPECT_LT(clean.coverage.longestWithoutInput, 60);
}

// A start of the game that takes none of the keys given it shows within the start's own bound, in
// a play far shorter than the running count's; the same keys without the fault are taken at once.
TEST(InputCheck, AStartTakesTheInputGivenItWithinItsBound) {
    const auto script = soak::fromText("fresh keys tap:38:0:0 idle:1200:0:0 tap:38:0:0 idle:1200:0:0");
    ASSERT_TRUE(script);
    soak::Options planted;
    planted.plant = soak::Plant::InputNeverTaken;
    const auto o = soak::play(*script, planted);
    EXPECT_EQ(o.fault, "input is taken again") << o.detail;
    EXPECT_EQ(o.at, 3u) << o.detail;
    const auto clean = soak::play(*script);
    EXPECT_FALSE(clean.failed()) << explain(*script, clean);
    EXPECT_LT(clean.coverage.longestStartWait, 5);
}

TEST(SoakScript, ReadsBackAsWritten) {
    const auto script = soak::generate(7, 300);
    const auto back = soak::fromText(soak::toText(script));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->start, script.start);
    EXPECT_EQ(back->form, script.form);
    EXPECT_EQ(back->actions, script.actions);
}

} // namespace
