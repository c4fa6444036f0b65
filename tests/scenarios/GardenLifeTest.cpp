// The shipped garden's life, played headless: sitting on a bench, hugging a built snowman (its music,
// its timers, the long-hug achievement), the statue's share of rooms, every kind of garden obstacle,
// the idle chain and the gestures, the reset and undo prompts, butterflies and achievements written
// to the saved progress.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "entities/Dizedur.h"
#include "model/DirectionTools.h"
#include "overworld/GardenMusicWorld.h"
#include "overworld/MusicChoice.h"
#include "render/Animation.h"
#include "render/Animator.h"
#include "render/DisplayListSpritesheetView.h"
#include "render/Spritesheet.h"
#include "render/SpritesheetAnimator.h"
#include "render/SpritesheetView.h"
#include "shell/GameHooks.h"
#include "support/GardenFakes.h"
#include "support/GardenRig.h"
#include "support/Keys.h"
#include "support/OpenRooms.h"
#include "support/RecordingLevelScreen.h"

namespace {

// Pell, the first of the open rooms, as the solver solves it from its spawn; its snowman stands at (3, 2) and
// the player at (3, 1) above it. "RRDR" then leaves by the opened entrance at (6, 2).
const char* const SOLVE_FIRST_ROOM = "LLURUUURDD";
const char* const LEAVE_FIRST_ROOM = "RRDR";

int codeOf(char c) {
    return c == 'L' ? LEFT : c == 'U' ? UP : c == 'R' ? RIGHT : DOWN;
}

bool startsWith(const std::string& s, const std::string& prefix) {
    return s.rfind(prefix, 0) == 0;
}

class Life : public ::testing::Test {
  protected:
    // The garden on the stage with its input modes, so keys reach its idle mode as in the game.
    void SetUp() override { garden.buildOnStage(0); }

    Overworld& world() { return *garden.world; }
    Level& firstRoom() { return *garden.world->levels[0]; }
    Entity& player() { return *garden.world->player; }
    std::pair<int, int> at() const { return {garden.world->player->x, garden.world->player->y}; }

    void play(const std::string& moves) {
        for (char c : moves) {
            garden.press(codeOf(c));
            ASSERT_TRUE(garden.settle()) << "after " << c;
        }
    }

    bool played(const std::string& sound) const {
        return std::find(garden.sounds.begin(), garden.sounds.end(), sound) != garden.sounds.end();
    }

    bool achieved(const std::string& id) const {
        const auto ids = Progress::getAchievements();
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    }

    std::string savedFile() {
        Files::flush();
        return testsupport::readFile(garden.progressFile());
    }

    std::string musicChoice() {
        GardenMusicWorld music(world());
        MusicChoice choice(music);
        return choice.getBackgroundMusicIdFromState();
    }

    // Puts the player standing on the garden's own ground at (x, y), with no room active, as if it
    // had walked there.
    void placeOnGround(int32_t x, int32_t y) {
        player().parent->remove(world().player);
        world().activeLevel = nullptr;
        player().set_x(x);
        player().set_y(y);
        world().fakeLevel->entities->add(world().player);
        player().changed = false;
        world().lastPlayerX = x;
        world().lastPlayerY = y;
        world().fakeLevel->playerIdle("down");
        garden.frame();
    }

    // Ground the player may stand on: floor of the garden itself, outside every room, and free.
    bool standableGround(int32_t x, int32_t y) {
        Overworld& w = world();
        return w.entities->at(x, y, EntityType::floor) && !w.entities->at(x, y, EntityType::obstacle) &&
               !w.entities->at(x, y, EntityType::entrance_closed | EntityType::exit) &&
               &w.getLevelByBounds(x, y) == w.fakeLevel.get();
    }

    // The first thing of the garden's ground that `match` picks, with a tile of free ground from which
    // a step in one of `ways` meets it: the step's direction and the tile.
    struct Approach {
        std::shared_ptr<Entity> thing;
        Direction d;
        int32_t x, y;
    };
    std::optional<Approach> approach(const std::function<bool(const Entity&)>& match,
                                     std::vector<Direction> ways) {
        for (const auto& e : world().fakeLevel->entities->array) {
            if (!match(*e)) continue;
            for (int32_t cx = e->x; cx < e->x + e->width; ++cx)
                for (int32_t cy = e->y; cy < e->y + e->height; ++cy)
                    for (Direction d : ways) {
                        const int32_t px = cx - DirectionTools::toX(d), py = cy - DirectionTools::toY(d);
                        if (standableGround(px, py)) return Approach{e, d, px, py};
                    }
        }
        return std::nullopt;
    }

    // The first room's snowman, built by the solver's moves, hugged from above with the key held:
    // the player steps onto its tile for the hug.
    void hugTheFirstSnowman() {
        play(SOLVE_FIRST_ROOM);
        ASSERT_TRUE(firstRoom().entities->at(3, 2, EntityType::dizedur));
        ASSERT_EQ(at(), std::make_pair(3, 1));
        // Solving the first room sends the camera to its entrance and back; a hug begun meanwhile
        // would have its zoom taken over by the camera's way back.
        garden.frames(60 * 4);
        garden.sounds.clear();
        garden.keyDown(DOWN);
        ASSERT_TRUE(garden.stepUntil(
            "hugging", [&] { return world().state == PlayerState::Hugging; }, 120));
    }

    gardenrig::Garden garden{testsupport::openRooms()};
};

TEST_F(Life, SittingOnABenchAndStandingUp) {
    auto bench = approach([](const Entity& e) { return (e.type & EntityType::sittable_from_left) != 0; },
                          {Direction::Right});
    ASSERT_TRUE(bench) << "the shipped garden has no bench to sit on from its left";
    placeOnGround(bench->x, bench->y);
    garden.sounds.clear();
    garden.press(RIGHT);
    ASSERT_TRUE(garden.settle());
    EXPECT_EQ(at(), std::make_pair(bench->x + 1, bench->y)) << "sat down on the bench";
    EXPECT_TRUE(played("sit_down"));
    EXPECT_TRUE(startsWith(player().get_animation(), "sit")) << player().get_animation();
    EXPECT_EQ(musicChoice(), "background_sitting");
    garden.frames(240);
    EXPECT_EQ(player().get_animation(), "sitting_right") << "seated, the player stays seated";

    // Standing up is the step away from the seat's facing; a second step then walks on.
    garden.press(LEFT);
    ASSERT_TRUE(garden.settle());
    EXPECT_EQ(at(), std::make_pair(bench->x, bench->y));
    EXPECT_FALSE(startsWith(player().get_animation(), "sit")) << player().get_animation();
    garden.press(LEFT);
    ASSERT_TRUE(garden.settle());
    EXPECT_EQ(at(), std::make_pair(bench->x - 1, bench->y));
}

TEST_F(Life, HuggingABuiltSnowmanPlaysItsMusicAndLettingGoStepsBack) {
    hugTheFirstSnowman();
    EXPECT_TRUE(played("hug"));
    EXPECT_EQ(world().hugMusic, std::optional<std::string>("background_hugging"));
    ASSERT_TRUE(world().huggingMusicTimer);
    EXPECT_EQ(musicChoice(), "background_hugging");
    garden.frames(70);
    EXPECT_FALSE(world().huggingMusicTimer) << "the hug music timer runs one second";
    EXPECT_EQ(musicChoice(), "background_hugging") << "a held hug keeps its music";
    const auto hugged = Progress::getHugged();
    ASSERT_TRUE(hugged);
    EXPECT_EQ(hugged->size(), 1u);

    EXPECT_EQ(at(), std::make_pair(3, 2)) << "hugging from above stands on the snowman's tile";

    // Releasing the key lets go: the idle input mode tests the hug when a key goes up.
    garden.sounds.clear();
    garden.keyUp(DOWN);
    EXPECT_EQ(world().state, PlayerState::Moving) << "still hugging after the key went up";
    ASSERT_TRUE(garden.settle());
    EXPECT_TRUE(played("unhug"));
    EXPECT_EQ(at(), std::make_pair(3, 1)) << "letting go steps back";
    EXPECT_NE(musicChoice(), "background_hugging");
    EXPECT_FALSE(achieved("bff")) << "a short hug is no long hug";
    garden.press(LEFT);
    ASSERT_TRUE(garden.settle());
    EXPECT_EQ(at(), std::make_pair(2, 1)) << "input is back after letting go";
}

TEST_F(Life, AHugHeldThroughTheWholeZoomEarnsBffInTheSavedProgress) {
    hugTheFirstSnowman();
    garden.frames(60 * 20);
    EXPECT_FALSE(achieved("bff")) << "granted before the zoom ended";
    garden.frames(60 * 14);
    EXPECT_EQ(world().state, PlayerState::Hugging);
    EXPECT_TRUE(achieved("bff"));
    EXPECT_NE(savedFile().find("\"bff\""), std::string::npos);
}

TEST_F(Life, AHugZoomCutShortEarnsNothing) {
    hugTheFirstSnowman();
    garden.frames(60 * 10);
    // A forced framing stops the camera's tweens, which runs their ends at once.
    world().updateCameraTarget(true);
    garden.frames(60 * 30);
    EXPECT_FALSE(achieved("bff"));
}

TEST_F(Life, HuggingTheLastSnowmanNotYetHuggedEarnsHugs) {
    std::string firstName;
    for (const auto& level : world().levels) {
        if (!level) continue;
        for (const auto& s : level->snowmen) {
            if (level.get() == &firstRoom())
                firstName = s->name;
            else
                Progress::hugged(s->name);
        }
    }
    ASSERT_EQ(firstRoom().snowmen.size(), 1u);
    world().checkHuggedAllSnowmenAchievement();
    EXPECT_FALSE(achieved("hugs")) << "the first room's snowman was never hugged";
    hugTheFirstSnowman();
    EXPECT_TRUE(achieved("hugs"));
    EXPECT_NE(savedFile().find("\"hugs\""), std::string::npos);
}

TEST_F(Life, TheStatueShowsTheShareOfRoomsSolvedAtTheFirstVisit) {
    testsupport::RecordingBubble bubble;
    std::vector<std::string>& bubbles = bubble.texts;
    play(SOLVE_FIRST_ROOM);
    auto statue =
        approach([](const Entity& e) { return (e.type & EntityType::statue) != 0; }, {Direction::Up});
    ASSERT_TRUE(statue);
    placeOnGround(statue->x, statue->y);
    garden.sounds.clear();
    garden.press(UP);
    ASSERT_TRUE(garden.settle());
    int placed = 0;
    for (const auto& level : world().levels)
        placed += level ? 1 : 0;
    ASSERT_FALSE(bubbles.empty());
    EXPECT_EQ(bubbles.back(), std::to_string(static_cast<int>(100.0 / placed + 0.5)) + "%");
    EXPECT_TRUE(played("thought_bubble_open"));
    EXPECT_EQ(player().get_animation(), "inspecting_up");
    EXPECT_EQ(musicChoice(), "background_statue");
}

// The game's own prompts: the key hints of the reset and undo controls, in the thought bubble.
TEST(LifePrompts, TheGameShowsTheKeyHintOfResetThenOfUndo) {
    gardenrig::Garden garden{testsupport::openRooms()};
    garden.saveProgress(R"({"level": 1})");
    GameHooks::install();
    for (const auto& atlas : AssetNames::atlases())
        Atlases::load(atlas);
    for (const auto& sheet : AssetNames::interfaceSheets())
        if (sheet.name == "ResetBubblePrompt" || sheet.name == "UndoBubblePrompt")
            Spritesheets::load(sheet.file, sheet.hotspots, sheet.elementScale);
    // The hints the bubble was opened on, by sheet and animation.
    testsupport::RecordingBubble bubble;
    auto shownSince = [&](size_t from) {
        std::vector<std::string> names;
        for (size_t i = from; i < bubble.images.size(); ++i) {
            auto hint = std::dynamic_pointer_cast<DisplayListSpritesheetView>(bubble.images[i]);
            EXPECT_TRUE(hint && hint->view && hint->view->animator->animation);
            if (hint && hint->view && hint->view->animator->animation)
                names.push_back(hint->view->spritesheet->name + " " + hint->view->animator->animation->name);
        }
        return names;
    };
    Overworld& world = garden.build();
    auto play = [&](const std::string& moves) {
        for (char c : moves) {
            garden.press(codeOf(c));
            ASSERT_TRUE(garden.settle()) << "after " << c;
        }
    };
    play("LUURDLL");
    EXPECT_EQ(shownSince(0), std::vector<std::string>{"ResetBubblePrompt keyboard"});
    garden.press(RESET);
    ASSERT_TRUE(garden.settle());
    const size_t before = bubble.images.size();
    garden.sounds.clear();
    play("LUURDLL");
    EXPECT_EQ(shownSince(before), std::vector<std::string>{"UndoBubblePrompt keyboard"});
    EXPECT_EQ(std::count(garden.sounds.begin(), garden.sounds.end(), "thought_bubble_open"), 1);
    EXPECT_EQ(world.state, PlayerState::Still);
}

struct ObstacleKind {
    const char* what;
    std::function<bool(const Entity&)> match;
    std::vector<Direction> ways;
    const char* sound;
    const char* animation;
};

std::function<bool(const Entity&)> asset(const std::string& prefix) {
    return [prefix](const Entity& e) {
        auto name = EntityType::assetNames.find(e.type);
        return name != EntityType::assetNames.end() && startsWith(name->second, prefix);
    };
}

const std::vector<Direction> ANY = {Direction::Up, Direction::Down, Direction::Left, Direction::Right};

TEST_F(Life, WalkingIntoEveryKindOfGardenObstacle) {
    const ObstacleKind kinds[] = {
        {"fir", asset("Fir"), ANY, "push_fir", "push_fir_"},
        {"tree", asset("Tree"), ANY, "push_fir", "push_fir_"},
        {"potted plant", asset("PottedPlant"), ANY, "push_plant", "push_plant_"},
        {"bird bath", asset("BirdBath"), ANY, "push_bird_bath", "push_plant_"},
        {"bird table", asset("BirdTable"), ANY, "kick_bird_table", "kick_"},
        {"watering can", asset("WateringCan"), ANY, "kick_watering_can", "kick_"},
        {"garden table",
         [](const Entity& e) { return asset("GardenTable")(e) && !asset("GardenTableBench")(e); }, ANY,
         "kick_garden_table", "kick_"},
        {"telescope", asset("Telescope"), ANY, "", "view_telescope_"},
        {"hedge", [](const Entity& e) { return e.type == EntityType::hedge; }, ANY, "", "lean_"},
        {"closed gate",
         [](const Entity& e) { return e.type == EntityType::exit; },
         {Direction::Up},
         "rattle_gate",
         "rattle_gate_up"},
        {"closed gap", [](const Entity& e) { return (e.type & EntityType::entrance_closed) != 0; }, ANY,
         "prise_hedge_gap", "prise_hedge_gap_"},
        {"bench from its back",
         [](const Entity& e) { return (e.type & EntityType::sittable) != 0; },
         {Direction::Up},
         "kick_bench",
         "kick_up"},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.what);
        auto a = approach(kind.match, kind.ways);
        if (!a) {
            ADD_FAILURE() << "the shipped garden has no " << kind.what << " to walk into";
            continue;
        }
        placeOnGround(a->x, a->y);
        garden.sounds.clear();
        const Direction d = a->d;
        garden.press(DirectionTools::toKey(d));
        EXPECT_TRUE(startsWith(player().get_animation(), kind.animation)) << player().get_animation();
        ASSERT_TRUE(garden.settle());
        if (*kind.sound) {
            EXPECT_TRUE(played(kind.sound)) << "sounds: " << garden.sounds.size();
        }
        EXPECT_EQ(at(), std::make_pair(a->x, a->y)) << "the player stays on its own tile";
        // Input comes back, and the step back leaves a pose (the telescope, a lean).
        garden.press(DirectionTools::toKey(DirectionTools::opposite(d)));
        ASSERT_TRUE(garden.settle());
        const std::string after = player().get_animation();
        EXPECT_FALSE(startsWith(after, "view") || startsWith(after, "lean")) << after;
    }
}

TEST_F(Life, IdlingRunsTheRestingChainToAGestureAndGesturesNeverLoseTheirWay) {
    // Standing at the spawn, the chain of resting loops ends in a scratch or a wave, then starts again.
    ASSERT_TRUE(garden.stepUntil(
        "a resting gesture", [&] { return played("scratch") || played("wave"); }, 60 * 60));
    ASSERT_TRUE(garden.stepUntil("the gesture's animation", [&] {
        return startsWith(player().get_animation(), "scratch_head_left") ||
               startsWith(player().get_animation(), "wave_left");
    }));
    ASSERT_TRUE(garden.stepUntil("resting again", [&] { return player().get_animation() == "stand_left"; }));

    // A poke while idling is a gesture of its own, with its sound.
    garden.sounds.clear();
    world().pokePlayer();
    EXPECT_TRUE(player().get_animation() == "scratch_head_left" || player().get_animation() == "wave_left")
        << player().get_animation();
    EXPECT_TRUE(played("scratch") || played("wave"));
    garden.sounds.clear();
    world().pokePlayer();
    EXPECT_TRUE(garden.sounds.empty()) << "a poke in the middle of a gesture does nothing";

    // A poke as a step begins ("stand_right_to_walk_right" starts like a resting loop) does nothing
    // either: the step keeps its end, and input comes back long before the lost-step rescue would.
    ASSERT_TRUE(garden.stepUntil("resting again", [&] { return player().get_animation() == "stand_left"; }));
    garden.keyDown(39);
    garden.frame();
    garden.keyUp(39);
    ASSERT_EQ(world().state, PlayerState::Moving);
    ASSERT_TRUE(startsWith(player().get_animation(), "stand_")) << player().get_animation();
    garden.sounds.clear();
    world().pokePlayer();
    EXPECT_TRUE(garden.sounds.empty()) << "a poke on a player who has just set off";
    EXPECT_TRUE(garden.settle(40));

    // A shrug after an animation whose name gives no way takes the way the player last moved.
    play("R");
    player().idle("shrug_null");
    garden.sounds.clear();
    world().doShrug();
    EXPECT_EQ(player().get_animation(), "shrug_right");
    EXPECT_TRUE(played("shrug"));
    ASSERT_TRUE(garden.stepUntil("resting after the shrug",
                                 [&] { return player().get_animation() == "stand_right"; }));
    EXPECT_EQ(world().facingWord(), "right");
}

TEST_F(Life, AStumbleAgainstABallThatWillNotMoveNamesTheRoom) {
    testsupport::RecordingBubble bubble;
    std::vector<std::string>& bubbles = bubble.texts;
    play(SOLVE_FIRST_ROOM);
    play(LEAVE_FIRST_ROOM);
    ASSERT_EQ(world().activeLevel, nullptr);
    ASSERT_EQ(at(), std::make_pair(6, 2));
    // Two large balls in a row inside the entrance: the first cannot be pushed onto the second.
    for (int32_t x : {4, 5}) {
        auto ball = std::make_shared<Entity>(EntityType::large, world().update.get(), x, 2);
        firstRoom().entities->add(ball);
        ball->doIdle();
    }
    bubbles.clear();
    garden.sounds.clear();
    world().doStumble("left");
    EXPECT_EQ(player().get_animation(), "walk_cancel_left");
    EXPECT_EQ(world().activeLevel, &firstRoom());
    EXPECT_EQ(player().parent, firstRoom().entities.get());
    EXPECT_EQ(bubbles, std::vector<std::string>{"Pell"});
    EXPECT_TRUE(played("thought_bubble_open"));
    EXPECT_TRUE(played("walk_onto_grass"));
    ASSERT_TRUE(garden.settle());
    EXPECT_EQ(at(), std::make_pair(6, 2));
}

// Brin, the second room (at (10, 1)); a reset in Pell, the first, teaches nothing.
TEST(LifePrompts, StuckShowsTheResetPromptThenAfterAResetTheUndoPrompt) {
    gardenrig::Garden garden{testsupport::openRooms()};
    garden.saveProgress(R"({"level": 1})");
    Overworld& world = garden.build();
    Level& brin = *world.levels[1];
    ASSERT_EQ(world.activeLevel, &brin);
    testsupport::RecordingLevelScreen screen;
    std::vector<std::string>& prompts = screen.prompts;
    auto play = [&](const std::string& moves) {
        for (char c : moves) {
            garden.press(codeOf(c));
            ASSERT_TRUE(garden.settle()) << "after " << c;
        }
    };
    // The large ball pushed against the right side and a small one against the left: they can never
    // meet again.
    const std::string apart = "LUURDLL";
    play(apart);
    ASSERT_TRUE(brin.entities->at(15, 4, EntityType::large));
    ASSERT_TRUE(brin.entities->at(11, 5, EntityType::small));
    ASSERT_TRUE(brin.isStuck());
    EXPECT_EQ(prompts, std::vector<std::string>{"reset"});

    garden.press(RESET);
    ASSERT_TRUE(garden.settle());
    EXPECT_TRUE(Progress::hasBeenPromptedToReset());
    EXPECT_EQ(std::make_pair(world.player->x, world.player->y), std::make_pair(14, 6));
    prompts.clear();
    play(apart);
    EXPECT_EQ(prompts, std::vector<std::string>{"undo"}) << "taught once, reset is not prompted again";
    Files::flush();
    EXPECT_NE(testsupport::readFile(garden.progressFile()).find("\"hasBeenPromptedToReset\": true"),
              std::string::npos);
}

TEST_F(Life, ButterfliesComeToARoomFinishedAtTheFirstVisitAndPerchOnItsHedgesLater) {
    play(SOLVE_FIRST_ROOM);
    ASSERT_TRUE(firstRoom().hasCompletedWithoutReentering);
    std::shared_ptr<Entity> butterfly;
    for (const auto& e : firstRoom().entities->array)
        if (e->type == EntityType::butterfly) butterfly = e;
    ASSERT_TRUE(butterfly) << "the new snowman brought a butterfly";
    EXPECT_TRUE(firstRoom().contains(butterfly->x, butterfly->y));
    EXPECT_FALSE(achieved("butterflies")) << "the other rooms are not finished";
    play(LEAVE_FIRST_ROOM);
    butterfly.reset();

    // A later session finds the room's butterfly again.
    garden.quit();
    garden.build();
    ASSERT_EQ(world().activeLevel, nullptr);
    int butterflies = 0;
    for (const auto& e : firstRoom().entities->array)
        butterflies += e->type == EntityType::butterfly ? 1 : 0;
    EXPECT_EQ(butterflies, 1);

    // Placed while the player is out of the room, a butterfly perches on one of its hedges and stays.
    world().spawnButterflyIn(firstRoom());
    std::shared_ptr<Entity> perched;
    for (const auto& e : firstRoom().entities->array)
        if (e->type == EntityType::butterfly) perched = e;
    ASSERT_TRUE(perched);
    ASSERT_TRUE(startsWith(perched->get_animation(), "perch_on_hedge_")) << perched->get_animation();
    EXPECT_TRUE(world().entities->at(perched->x, perched->y, EntityType::hedge));
    EXPECT_TRUE(firstRoom().contains(perched->x, perched->y));
    garden.frames(300);
    EXPECT_TRUE(startsWith(perched->get_animation(), "perch_on_hedge_")) << "stays while the player is out";

    // The player comes up beside its hedge from the garden side: it takes off and leaves the hedge.
    const auto way = DirectionTools::fromAnimation(perched->get_animation());
    ASSERT_TRUE(way);
    const int32_t hx = perched->x, hy = perched->y;
    std::optional<std::pair<int32_t, int32_t>> from;
    for (Direction d : ANY) {
        const int32_t nx = hx + DirectionTools::toX(d), ny = hy + DirectionTools::toY(d);
        const int32_t fx = nx + DirectionTools::toX(d), fy = ny + DirectionTools::toY(d);
        if (standableGround(nx, ny) && standableGround(fx, fy)) {
            from = {fx, fy};
            placeOnGround(fx, fy);
            garden.press(DirectionTools::toKey(DirectionTools::opposite(d)));
            break;
        }
    }
    if (!from) {
        // A hedge with no open ground beside it: the player comes in through the room instead.
        placeOnGround(6, 2);
        play("L");
    }
    ASSERT_TRUE(garden.stepUntil("the butterfly off its hedge", [&] {
        return !startsWith(perched->get_animation(), "perch_on_hedge_") &&
               !startsWith(perched->get_animation(), "land_on_hedge_") &&
               !(perched->x == hx && perched->y == hy);
    }));
}

TEST_F(Life, TheLastRoomFinishedAtItsFirstVisitEarnsButterflies) {
    for (const auto& level : world().levels)
        if (level && level.get() != &firstRoom()) level->hasCompletedWithoutReentering = true;
    play(SOLVE_FIRST_ROOM);
    EXPECT_TRUE(achieved("butterflies"));
    EXPECT_NE(savedFile().find("\"butterflies\""), std::string::npos);
}

TEST(LifeAtNight, NoButterfliesAndNoButterflyAchievement) {
    gardenrig::Garden garden;
    garden.saveProgress(R"({"canDream": true})");
    Overworld& world = garden.build();
    for (const auto& level : world.levels)
        if (level) level->hasCompletedWithoutReentering = true;
    world.spawnButterflyIn(*world.levels[0]);
    world.checkButterflyAchievement();
    for (const auto& e : world.entities->array) {
        EXPECT_NE(e->type, EntityType::butterfly);
    }
    const auto ids = Progress::getAchievements();
    EXPECT_EQ(std::count(ids.begin(), ids.end(), "butterflies"), 0);
}

} // namespace
