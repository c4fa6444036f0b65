// Stepping against the garden's fixed things: sitting on or kicking a bench, hugging a snowman,
// looking up at a statue, wobbling firs and plants, kicking tables, the telescope, leaning into
// hedges, rattling the closed gate and prising a closed gap; and what each leaves for undo.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "base/AssetNames.h"
#include "base/Strings.h"
#include "level/LevelRig.h"
#include "menus/AreYouEnjoyingYourself.h"
#include "model/DirectionTools.h"
#include "render/Atlases.h"
#include "render/Spritesheets.h"
#include "shell/GameHooks.h"
#include "shell/LevelSide.h"
#include "shell/Main.h"
#include "storage/Progress.h"
#include "support/GardenFakes.h"
#include "support/RecordingLevelScreen.h"

namespace {

using levelrig::chain;
using levelrig::joined;
using levelrig::Room;

// A 3x3 grass room with the player next to the middle tile, on the side the step comes from.
std::string roomFacing(Direction d) {
    std::string rows[3] = {"'''", "'''", "'''"};
    const int32_t x = 1 - DirectionTools::toX(d), y = 1 - DirectionTools::toY(d);
    rows[y][x] = 'Q';
    return rows[0] + "\n" + rows[1] + "\n" + rows[2];
}

// The listed obstacle kind of that name whose sittable and statue flags are exactly `flags`.
int32_t kind(const std::string& name, int32_t flags) {
    std::vector<int32_t> found;
    for (const auto& [type, asset] : EntityType::assetNames)
        if (asset == name && (type & (EntityType::sittable | EntityType::statue)) == flags)
            found.push_back(type);
    EXPECT_FALSE(found.empty()) << name;
    return found.empty() ? EntityType::hedge : *std::min_element(found.begin(), found.end());
}

struct ObstacleCase {
    const char* what;
    // An asset name, or "hedge", "gate", "gap" or "snowman".
    const char* obstacle;
    int32_t flags;
    Direction d;
    const char* sounds;
    const char* player;
    const char* thing;
    // The player's `changed` mark right after the step, and how far the player moved along it.
    bool changed;
    int32_t moved;
};

void PrintTo(const ObstacleCase& c, std::ostream* os) {
    *os << c.what;
}

constexpr int32_t L = EntityType::sittable_from_left, R = EntityType::sittable_from_right;
const char* const SIT_RIGHT = "stand_right_to_walk_right, sit_right, call, sitting_right, sitting_right, "
                              "sitting_right, sitting_right, call, sitting_right";
const char* const SIT_LEFT =
    "stand_left_to_walk_left, sit_left, call, sitting_left, sitting_left, sitting_left, sitting_left, call, "
    "sitting_left";

const ObstacleCase obstacleCases[] = {
    {"bench sat on from the left", "GardenBenchHorizontal", L, Direction::Right, "sit_down", SIT_RIGHT, "",
     true, 1},
    {"bench sat on from the right", "GardenBenchHorizontal", R, Direction::Left, "sit_down", SIT_LEFT, "",
     true, 1},
    {"two-sided bench", "GardenBenchHorizontal", L | R, Direction::Left, "sit_down", SIT_LEFT, "", true, 1},
    {"bench kicked from its wrong side", "GardenBenchHorizontal", R, Direction::Right, "kick_bench",
     "kick_right, call, call", "kick_right, still still", false, 0},
    {"bench kicked from below", "GardenBenchHorizontal", L | R, Direction::Up, "kick_bench",
     "kick_up, call, call", "kick_up, still still", false, 0},
    {"snowman hugged from the side", "snowman", 0, Direction::Right, "hug", "hug_right, call, hugging_right",
     "", true, 1},
    {"snowman hugged from below", "snowman", 0, Direction::Up, "hug", "hug_up, call, hugging_up", "", true,
     0},
    {"statue from below", "Statue", EntityType::statue, Direction::Up, "thought_bubble_open",
     "inspect_up, call, inspecting_up", "", true, 0},
    {"statue from the side", "Statue", EntityType::statue, Direction::Left, "walk_onto_grass",
     "walk_cancel_left, call, call", "", false, 0},
    {"fir", "Fir", 0, Direction::Down, "push_fir", "push_fir_down, call, call", "wobble_down, still still",
     false, 0},
    {"tree", "Tree", 0, Direction::Left, "push_fir", "push_fir_left, call, call", "wobble_left, still still",
     false, 0},
    {"potted plant pushed up", "PottedPlantC", 0, Direction::Up, "push_plant", "push_plant_up, call, call",
     "wobble_right, still still", false, 0},
    {"bird bath pushed down", "BirdBath", 0, Direction::Down, "push_bird_bath", "push_plant_down, call, call",
     "wobble_left, still still", false, 0},
    {"bird table", "BirdTable", 0, Direction::Right, "kick_bird_table", "kick_right, call, call",
     "kick_right, still still", false, 0},
    {"watering can", "WateringCan", 0, Direction::Right, "kick_watering_can", "kick_right, call, call",
     "kick_right, still still", false, 0},
    {"garden table on its own row", "GardenTable", 0, Direction::Left, "kick_garden_table",
     "kick_left, call, call", "kick_left, still still", false, 0},
    {"telescope turned", "Telescope", 0, Direction::Up, "", "view_telescope_up, call, viewing_telescope_up",
     "down_to_up, still up", true, 0},
    {"telescope already facing", "Telescope", 0, Direction::Down, "",
     "view_telescope_down, call, viewing_telescope_down", "", true, 0},
    {"listed hedge", "HedgeB", 0, Direction::Down, "", "lean_down, call, leaning_down",
     "to_squeezed_vertical, still squeezed_vertical", true, 0},
    {"hedge", "hedge", 0, Direction::Left, "", "lean_left, call, leaning_left",
     "to_squeezed_horizontal, still squeezed_horizontal", true, 0},
    {"closed gate from below", "gate", 0, Direction::Up, "rattle_gate", "rattle_gate_up, call, call",
     "rattle_gate_up, still closed", false, 0},
    {"closed gate from the side", "gate", 0, Direction::Right, "walk_onto_grass",
     "walk_cancel_right, call, call", "", false, 0},
    {"closed gap", "gap", 0, Direction::Left, "prise_hedge_gap", "prise_hedge_gap_left, call, call",
     "prise_hedge_gap_left, still closed", false, 0},
    {"something with no reaction", "Sandpit", 0, Direction::Up, "walk_onto_grass",
     "walk_cancel_up, call, call", "", false, 0},
};

class Obstacles : public ::testing::TestWithParam<ObstacleCase> {};

TEST_P(Obstacles, OneStepAgainstIt) {
    const ObstacleCase& c = GetParam();
    Room room(roomFacing(c.d));
    const std::string name = c.obstacle;
    std::shared_ptr<Entity> thing;
    auto place = [&](int32_t type, Entities& grid) {
        thing = std::make_shared<Entity>(type, room.world().update.get(), 1, 1);
        grid.add(thing);
        thing->doIdle();
    };
    if (name == "snowman") {
        place(EntityType::dizedur, *room.level().entities);
    } else if (name == "hedge") {
        place(EntityType::hedge, *room.world().entities);
    } else if (name == "gate") {
        place(EntityType::exit, *room.world().entities);
        thing->still("closed");
    } else if (name == "gap") {
        place(EntityType::entrance_vertical_closed, *room.world().entities);
    } else {
        place(kind(name, c.flags), *room.world().entities);
    }
    const int32_t px = room.player().x, py = room.player().y;

    EXPECT_EQ(room.walk(c.d), PlayerState::Moving);
    EXPECT_EQ(joined(room.garden.sounds), c.sounds);
    EXPECT_EQ(chain(room.player()), c.player);
    if (*c.thing) {
        EXPECT_EQ(chain(*thing), c.thing);
    }
    EXPECT_EQ(room.player().changed, c.changed);
    EXPECT_EQ(room.player().x, px + c.moved * DirectionTools::toX(c.d));
    EXPECT_EQ(room.player().y, py + c.moved * DirectionTools::toY(c.d));
}

INSTANTIATE_TEST_SUITE_P(Cases, Obstacles, ::testing::ValuesIn(obstacleCases), [](const auto& info) {
    std::string name;
    for (const char* p = info.param.what; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
});

} // namespace

namespace {

using levelrig::chain;
using levelrig::joined;
using levelrig::Room;

std::shared_ptr<Entity> placeIn(Room& room, Entities& grid, int32_t type, int32_t x, int32_t y) {
    auto e = std::make_shared<Entity>(type, room.world().update.get(), x, y);
    grid.add(e);
    e->doIdle();
    return e;
}

TEST(Hugging, RecordsTheSnowmanOnceStartsTheMusicAndTellsTheGarden) {
    Room room("Q''");
    placeIn(room, *room.level().entities, EntityType::dizedur, 1, 0);
    const int& told = static_cast<gardenrig::FixtureGarden&>(room.world()).hugsTold;
    room.walk(Direction::Right);
    EXPECT_EQ(room.world().hugMusic, "background_hugging");
    EXPECT_TRUE(room.world().huggingMusicTimer);
    EXPECT_EQ(room.world().state, PlayerState::Moving) << "the hug takes hold only once it has begun";
    EXPECT_TRUE(room.level().getDizedurAt(1, 0)->hugged);
    // Again after letting go: the name stays listed once.
    room.player().move(-1, 0);
    room.world().state = PlayerState::Still;
    room.player().idle("stand_right");
    room.walk(Direction::Right);
    EXPECT_EQ(told, 2);
    const auto* list = Progress::getHugged();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->dump(), "[\"" + room.level().getDizedurAt(1, 0)->name + "\"]");
}

TEST(Statue, ShowsTheShareOfRoomsSolvedAtTheFirstAttempt) {
    struct Share {
        int32_t rooms, firstTime;
        const char* bubble;
    };
    for (const Share s : {Share{7, 3, "43%"}, Share{8, 1, "13%"}, Share{2, 0, "0%"}, Share{1, 1, "100%"}}) {
        Room room("'''\n'Q'");
        placeIn(room, *room.world().entities, kind("Statue", EntityType::statue), 1, 0);
        auto& levels = room.world().levels;
        for (int32_t i = 1; i < s.rooms; ++i)
            levels.push_back(std::make_shared<Level>(0, 0, &room.world(), 10 * i, 10));
        // Empty entries of the list count neither way.
        levels.push_back(nullptr);
        for (int32_t i = 0; i < s.rooms; ++i)
            levels[i]->hasCompletedWithoutReentering = i < s.firstTime;
        std::string shown;
        {
            testsupport::RecordingBubble bubble;
            room.walk(Direction::Up);
            if (!bubble.texts.empty()) shown = bubble.texts.back();
        }
        EXPECT_EQ(shown, s.bubble) << s.rooms << " rooms, " << s.firstTime << " at the first attempt";
    }
}

TEST(Bench, KickedSidewaysOnTheRowBelowItsTileRocksTheFarSide) {
    // A tall bench listed in the row below its own tile.
    Room room("'''\nQ''");
    const int32_t type = kind("GardenBenchVerticalRight", EntityType::sittable_from_right);
    auto bench = placeIn(room, *room.world().entities, type, 1, 0);
    if (!room.world().entities->at(1, 1, EntityType::obstacle))
        room.world().entities->cell(1, 1)->physical.push_back(bench);
    room.walk(Direction::Right);
    EXPECT_EQ(chain(*bench), "kick_left, still still");
    EXPECT_EQ(joined(room.garden.sounds), "kick_bench");
}

struct SeatCase {
    const char* what;
    bool touch, canDream;
    const char* player;
};

TEST(Bench, SittingDownByPlatformAndDream) {
    const SeatCase cases[] = {
        {"desktop", false, true,
         "stand_right_to_walk_right, sit_right, call, sitting_right, sitting_right, sitting_right, "
         "sitting_right, "
         "call, sitting_right"},
        {"touch, dream open", true, true,
         "stand_right_to_walk_right, sit_right, sitting_to_snoozing_right, call, snoozing_right, call, "
         "snoozing_right"},
        {"touch, no dream yet", true, false,
         "stand_right_to_walk_right, sit_right, call, sitting_right, sitting_right, call, sitting_right"},
    };
    for (const auto& c : cases) {
        Room room("Q''");
        Progress::data["canDream"] = c.canDream;
        Main::touchscreen = c.touch;
        placeIn(room, *room.world().entities, kind("GardenBenchHorizontal", EntityType::sittable), 1, 0);
        room.walk(Direction::Right);
        Main::touchscreen = false;
        EXPECT_EQ(chain(room.player()), c.player) << c.what;
        EXPECT_EQ(Progress::sitDirection, "right") << c.what;
        EXPECT_EQ(room.player().x, 1) << c.what;
    }
}

struct RatingCase {
    const char* what;
    TargetPlatform platform;
    const char* language;
    bool reachedTelescope;
    bool asks;
};

// Sitting down on a phone offers the rating prompt, through the world's menu, once a run.
TEST(Bench, SittingDownOnAPhoneAsksForARatingOnceARun) {
    const RatingCase cases[] = {
        {"iOS", TargetPlatform::iOS, "en", true, true},
        {"Android", TargetPlatform::Android, "en", true, true},
        {"desktop", TargetPlatform::PC, "en", true, false},
        {"iOS in Chinese", TargetPlatform::iOS, "zh", true, false},
        {"iOS before the telescope", TargetPlatform::iOS, "en", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Room room("Q''");
        // The rating prompt opens in the world's menu, as the game's screen opens it.
        LevelSide::connect();
        Atlases::load("Bubble");
        for (const auto& sheet : AssetNames::interfaceSheets())
            if (sheet.name.find("Bubble") != std::string::npos)
                Spritesheets::load(sheet.file, sheet.hotspots, sheet.elementScale);
        Strings::load(platform::Assets::getText("strings"));
        Main::setPlatformFlags(c.platform);
        Strings::language = c.language;
        Progress::data["reachedTelescope"] = c.reachedTelescope;
        placeIn(room, *room.world().entities, kind("GardenBenchHorizontal", EntityType::sittable), 1, 0);
        room.walk(Direction::Right);
        ASSERT_TRUE(room.garden.stepUntil("the sitting chain's rating call", [&] {
            return room.world().menu || chain(room.player()) == "sitting_right";
        }));
        EXPECT_EQ(std::dynamic_pointer_cast<menus::AreYouEnjoyingYourself>(room.world().menu) != nullptr,
                  c.asks);
        EXPECT_EQ(Progress::hasPromptedToRateThisSession, c.asks);
        if (!c.asks) continue;
        // Once a run: sitting down again asks nothing.
        room.world().set_menu(nullptr);
        room.level().promptToRate();
        EXPECT_FALSE(room.world().menu);
    }
}

// The hug's letting go, falling asleep and the hint bubbles sound whether or not the window has the
// focus; only the resting chain's gestures keep quiet without it.
TEST(Sleep, LettingGoFallingAsleepAndHintsSoundWithoutTheFocus) {
    Room room("'Q'");
    Progress::data["canDream"] = true;
    Atlases::load("Bubble");
    Spritesheets::load("LeftArrow");
    Main::focused = false;
    room.player().idle("hugging_right");
    room.level().unhug();
    room.player().idle("sitting_left");
    room.level().promptToSleep();
    room.level().onSnooze();
    EXPECT_EQ(joined(room.garden.sounds), "unhug thought_bubble_open enter_dreamworld");
}

TEST(Sleep, TheArrowHintUsesTheRegisteredSheetsAndFallingAsleepHandsOverToTheDream) {
    Room room("Q''");
    Progress::data["canDream"] = true;
    testsupport::RecordingLevelScreen screen;
    std::vector<std::string>& shown = screen.prompts;
    const int& dreams = screen.dreamsEntered;
    // Without the arrow sheets the hint is left out rather than the game stopped.
    room.player().idle("sitting_left");
    EXPECT_NO_THROW(room.level().promptToSleep());
    EXPECT_TRUE(shown.empty());
    room.garden.sounds.clear();
    // As start-up loads them.
    Atlases::load("Bubble");
    Spritesheets::load("LeftArrow");
    Spritesheets::load("RightArrow");
    for (const char* pose : {"sitting_left", "sitting_right", "inspecting_up"}) {
        room.player().idle(pose);
        room.level().promptToSleep();
    }
    ASSERT_EQ(shown.size(), 2u) << "only a seat facing left or right has an arrow";
    for (const auto& sheet : shown)
        EXPECT_NO_THROW(Spritesheets::get(sheet)) << sheet;
    EXPECT_EQ(shown[0].find("Left") != std::string::npos, true);

    room.level().onSnooze();
    EXPECT_EQ(dreams, 1);
    EXPECT_TRUE(Progress::hasSlept());
    EXPECT_EQ(room.world().inputMode, nullptr);
    EXPECT_EQ(joined(room.garden.sounds), "thought_bubble_open thought_bubble_open enter_dreamworld");
    // Once slept, the hint is not offered again.
    shown.clear();
    room.player().idle("sitting_left");
    room.level().promptToSleep();
    EXPECT_TRUE(shown.empty());
}

} // namespace
