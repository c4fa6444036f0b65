// Butterflies in a small level with scripted random draws: where they may fly, how they flee,
// land on and perch on the player and on hedges, and what they do around a player who moves.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "audio/SoundEffects.h"
#include "entities/Entity.h"
#include "level/Level.h"
#include "model/Cell.h"
#include "model/Entities.h"
#include "model/EntityType.h"
#include "model/Random.h"
#include "model/SignalThing.h"
#include "render/Frames.h"
#include "render/SpritesheetAnimator.h"
#include "render/SpritesheetView.h"
#include "support/RecordingRoom.h"
#include "support/StubSheets.h"

namespace {

// Garden registers an asset name for each of these types. The flight test expects the first two to
// block a butterfly and the third to let it pass.
constexpr int32_t fir = 0x40000010;
constexpr int32_t tree = 0x40000011;
constexpr int32_t rock = 0x40000012;

// Draws that make Random pick what a test wants.
double circles(int n) { // Random::int_(2)
    return n == 0 ? 0.1 : 0.75;
}
// Aims at the middle of the entry's share so that rounding cannot tip it into a neighbour: entry 1
// of 6 is 1.5 / 6 = 0.25, and 0.25 * 6 = 1.5 is cut to 1.
double pick(int index, int of) { // Random::choice of a list of `of` entries
    return (index + 0.5) / of;
}
// The draw covers 2 to 5, four values. For 3 this gives 1.5 / 4 = 0.375, which scales to 1.5, is
// cut to 1 and has 2 added again.
double perches(int n) { // Random::int_(6, 2)
    return (n - 2 + 0.5) / 4;
}
// The values are positions in the butterfly's list of six choices, so their order has to match
// that list. The sixth entry has no name here; the fallback draw of 0.99 lands on it and also
// keeps the butterfly on the spot.
enum Pick6 { Left6, Right6, Up6, Down6, None6 };

// A level of 7 x 7 cells at (0, 0) inside a garden grid; its rim is x or y = 0 or 6. The player
// stands outside it until a test moves it.
struct Garden {
    // The level and the entities keep pointers to the signal and the world. Members are destroyed
    // in reverse order, so these two must stay declared ahead of them.
    SignalThing update;
    Entities world;
    std::unique_ptr<Level> level;
    std::shared_ptr<Entity> player;
    // The level's answers about its world: the player, and whether it is in this level.
    testsupport::RecordingRoom room;
    std::vector<std::string> sounds;
    // Used from the front, one value for each random draw, so a test must list them in the order
    // in which the butterfly asks.
    std::deque<double> draws;
    bool drewTooMuch = false;

    Garden() {
        // Frame counts, entity types and sheets are shared by the whole process, so whatever an
        // earlier test left is cleared before the names and sheets are set up.
        Frames::reset();
        EntityType::reset();
        Spritesheets::reset();
        EntityType::assetNames[fir] = "Fir";
        EntityType::assetNames[tree] = "Tree";
        EntityType::assetNames[rock] = "Rock";
        stubsheets::install();
        std::vector<std::string> flights = {"circle", "figure_of_eight", "land_on_player", "perch_on_player",
                                            "alight_from_player"};
        for (const char* d : {"left", "right", "up", "down"})
            for (const char* what : {"fly_", "land_on_hedge_", "perch_on_hedge_", "alight_from_hedge_"})
                flights.push_back(std::string(what) + d);
        stubsheets::add("Butterfly", flights);
        stubsheets::add(
            "Player", {"stand_down", "stand_left", "walk_left", "walk_right", "walk_up", "walk_down", "sit"});

        level = std::make_unique<Level>(-1, 0, &world, &update, 0, 0);
        level->entities->grow(0, 0, 7, 7);
        // The rim cells are marked as inside too, so this flag alone does not keep a butterfly off
        // the rim.
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 7; ++x)
                level->entities->allAt(x, y).inside = true;
        // The player is put into no grid. Butterflies find it through the room, so moving it takes
        // no more than new coordinates.
        player = std::make_shared<Entity>(EntityType::player, &update, 20, 20);
        player->still("stand_down");
        level->entities->room = &room;
        room.player = player;
        SoundEffects::heard = [this](const std::string& alias) { sounds.push_back(alias); };
        // Once the script is used up every cycle is a circle and a figure of eight on the spot.
        Random::setGenerator([this] {
            if (draws.empty()) return 0.99;
            double d = draws.front();
            draws.pop_front();
            return d;
        });
    }
    ~Garden() {
        // The generator and the sound hook both capture this Garden, so they must be removed
        // before it is gone or the next draw or sound would call into a dead object.
        Random::setGenerator(nullptr);
        SoundEffects::heard = nullptr;
        Spritesheets::reset();
        EntityType::reset();
    }

    // Without a grid the entity joins the level; the obstacles of some tests go into the world
    // instead. The caller may ignore the result, as the grid finds the entity again by cell and
    // type.
    std::shared_ptr<Entity> add(int32_t type, int32_t x, int32_t y, Entities* grid = nullptr) {
        auto e = std::make_shared<Entity>(type, &update, x, y);
        (grid ? grid : level->entities.get())->add(e);
        return e;
    }
    // The four sides meet in the corners, so 28 visits cover 24 cells and the lookup prevents a
    // second hedge in a corner. It asks the world, which also finds what was added to the level's
    // grid.
    void hedgeRim() {
        for (int i = 0; i < 7; ++i)
            for (auto [x, y] : {std::pair{0, i}, {6, i}, {i, 0}, {i, 6}})
                if (!world.at(x, y, EntityType::hedge)) add(EntityType::hedge, x, y);
    }
    void playerAt(int32_t x, int32_t y, const std::string& animation) {
        player->set_x(x);
        player->set_y(y);
        // The animation name matters as much as the cell: butterflies read from it whether the
        // player stands or walks, and which way.
        player->still(animation);
    }
    void frame() {
        Frames::set_count(Frames::count + 1);
        Frames::framesAt30 = 1;
        Frames::framesAt60 = 2;
        update.dispatch();
    }
    // What the butterfly shows now and in each of the next n frames, with its cell.
    std::vector<std::string> watch(const Entity& b, int n) {
        // The result has n + 1 entries. The first is the state before any frame, so a second
        // watch() begins by repeating the last entry of the one before.
        std::vector<std::string> seen;
        for (int i = 0; i <= n; ++i) {
            if (i > 0) frame();
            seen.push_back(b.get_animation() + "@" + std::to_string(b.x) + "," + std::to_string(b.y));
        }
        return seen;
    }
};

// An empty result means that nothing has been queued yet. The name is that of the newest action,
// which can be ahead of the animation being shown.
std::string queued(const Entity& e) {
    return e.view->animator->lastQueuedAnimation.value_or("");
}

TEST(Butterfly, MayFlyInsideItsLevelButNotOntoTheRimSnowmenFirsOrTrees) {
    Garden g;
    auto b = g.add(EntityType::butterfly, 3, 3);
    g.add(EntityType::dizedur, 2, 2);
    // The fir, tree and rock stand in the world's grid while the snowman and the ball are in the
    // level's, so the check has to look beyond the butterfly's own grid.
    g.add(fir, 4, 2, &g.world);
    g.add(tree, 2, 4, &g.world);
    g.add(rock, 4, 4, &g.world);
    g.add(EntityType::large, 3, 2);
    struct Case {
        int x, y;
        bool allowed;
        const char* what;
    };
    const Case cases[] = {
        {1, 3, true, "next to the rim"},
        {0, 3, false, "the rim"},
        {6, 6, false, "a rim corner"},
        {-1, 3, false, "outside the level"},
        {9, 9, false, "outside every grid"},
        {2, 2, false, "a snowman"},
        {4, 2, false, "a fir"},
        {2, 4, false, "a tree"},
        {4, 4, true, "another obstacle kind"},
        {3, 2, true, "a ball"},
        {5, 5, true, "an empty cell"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(b->butterflyCouldMoveTo(c.x, c.y), c.allowed) << c.what;
    // The player's cell has to stay open, since a butterfly must share it to land on the player.
    g.playerAt(5, 5, "stand_down");
    EXPECT_TRUE(b->butterflyCouldMoveTo(5, 5)) << "the player";
}

TEST(Butterfly, AnIdleCycleCirclesThenFliesFromTheNewCell) {
    Garden g;
    auto b = g.add(EntityType::butterfly, 3, 3);
    // One circle, then a flight to the right. The script ends there, so what follows comes from
    // the fallback draws: a circle and a figure of eight on the new cell.
    g.draws = {circles(1), pick(Right6, 6)};
    b->doIdle();
    const std::vector<std::string> expected = {"circle@3,3", "fly_right@4,3", "circle@4,3",
                                               "figure_of_eight@4,3", "circle@4,3"};
    EXPECT_EQ(g.watch(*b, 4), expected);
    // The butterfly's cell changes as the flight starts, and both its parent and the lookup by
    // cell must agree with the new position.
    EXPECT_EQ(b->parent, g.level->entities.get());
    EXPECT_EQ(g.world.at(4, 3, EntityType::butterfly), b);
}

TEST(Butterfly, ABlockedFlightLeavesAtMostACircle) {
    Garden g;
    auto b = g.add(EntityType::butterfly, 1, 3); // left of it is the rim, without a hedge
    // Two cycles of two draws. The first has no circle and its flight is refused, so it shows
    // nothing and the second takes over at once with a circle and a figure of eight.
    g.draws = {circles(0), pick(Left6, 6), circles(1), pick(None6, 6)};
    b->doIdle();
    EXPECT_EQ(g.watch(*b, 1), (std::vector<std::string>{"circle@1,3", "figure_of_eight@1,3"}));
}

// The flight goes the way the player walks if that cell is free, then to one of the two sides in
// drawn order, and back against the walk only as a last resort. With right and down blocked, a
// draw of down first still ends in up.
TEST(Butterfly, FleesAPlayerWalkingThroughItsCell) {
    // The player walks through the butterfly's cell towards the right.
    struct Case {
        std::vector<std::pair<int, int>> blocked; // snowmen around (3, 3)
        std::vector<double> draws;
        std::string flight; // "" for none
    };
    const Case cases[] = {
        {{}, {}, "fly_right"},
        {{{4, 3}}, {pick(0, 2)}, "fly_down"}, // clockwise of right first in this draw
        {{{4, 3}}, {pick(1, 2)}, "fly_up"},
        {{{4, 3}, {3, 4}}, {pick(0, 2)}, "fly_up"},
        {{{4, 3}, {3, 4}, {3, 2}}, {pick(0, 2), pick(0, 1)}, "fly_left"},
        {{{4, 3}, {3, 4}, {3, 2}, {2, 3}}, {pick(0, 2), pick(0, 1)}, ""},
    };
    for (const auto& c : cases) {
        Garden g;
        auto b = g.add(EntityType::butterfly, 3, 3);
        for (auto [x, y] : c.blocked)
            g.add(EntityType::dizedur, x, y);
        g.playerAt(3, 3, "walk_right");
        g.draws.assign(c.draws.begin(), c.draws.end());
        EXPECT_EQ(b->butterflyMoveAwayFromPlayer(), !c.flight.empty()) << c.flight;
        EXPECT_EQ(queued(*b), c.flight);
        // An unused value would mean that a choice was skipped. A draw too many does not show
        // here, because an empty script answers 0.99.
        EXPECT_TRUE(g.draws.empty());
    }
}

// The first choice is the cell opposite the player, then the two sides in drawn order. When all
// three are blocked it stays, as the only way left leads to the player.
TEST(Butterfly, FleesAPlayerNextToItButNeverTowardsThem) {
    struct Case {
        std::pair<int, int> player;
        std::vector<std::pair<int, int>> blocked;
        double draw;
        std::string flight;
    };
    const Case cases[] = {
        {{4, 3}, {}, 0, "fly_left"},
        {{4, 3}, {{2, 3}}, pick(0, 2), "fly_down"},
        {{4, 3}, {{2, 3}}, pick(1, 2), "fly_up"},
        {{4, 3}, {{2, 3}, {3, 2}, {3, 4}}, pick(0, 2), ""},
        {{3, 2}, {}, 0, "fly_down"},
        {{2, 3}, {}, 0, "fly_right"},
        {{3, 4}, {}, 0, "fly_up"},
        {{4, 4}, {}, 0, ""}, // diagonal: not next to it
    };
    for (const auto& c : cases) {
        Garden g;
        auto b = g.add(EntityType::butterfly, 3, 3);
        for (auto [x, y] : c.blocked)
            g.add(EntityType::dizedur, x, y);
        g.playerAt(c.player.first, c.player.second, "stand_down");
        // The second value is a spare, and leftovers are not checked here, unlike in the test
        // above.
        g.draws = {c.draw, 0.0};
        EXPECT_EQ(b->butterflyMoveAwayFromPlayer(), !c.flight.empty());
        EXPECT_EQ(queued(*b), c.flight) << c.player.first << "," << c.player.second;
    }
}

TEST(Butterfly, APlayerOnItsCellFacingNoWayStillScaresItSomewhere) {
    Garden g;
    auto b = g.add(EntityType::butterfly, 3, 3);
    // The name "sit" holds no direction to flee along, so the choice is drawn from all four.
    g.playerAt(3, 3, "sit");
    g.draws = {pick(2, 4)}; // of Left, Right, Up, Down
    EXPECT_TRUE(b->butterflyMoveAwayFromPlayer());
    EXPECT_EQ(queued(*b), "fly_up");
}

TEST(Butterfly, LandsOnAStillPlayerPerchesAndTakesOff) {
    Garden g;
    auto b = g.add(EntityType::butterfly, 3, 3);
    g.playerAt(3, 3, "stand_down");
    // No circle comes first, so the landing starts within doIdle(). A draw of 3 gives four frames
    // of perching: the first showing and three repeats.
    g.draws = {circles(0), perches(3)};
    b->doIdle();
    const auto seen = g.watch(*b, 6);
    const std::vector<std::string> expected = {
        "land_on_player@3,3",  "perch_on_player@3,3",    "perch_on_player@3,3", "perch_on_player@3,3",
        "perch_on_player@3,3", "alight_from_player@3,3", "circle@3,3"};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(g.sounds, (std::vector<std::string>{"butterfly_land_on_player"}));
}

TEST(Butterfly, TakesOffRightAfterLandingWhenThePlayerWalksAway) {
    Garden g;
    auto b = g.add(EntityType::butterfly, 3, 3);
    g.playerAt(3, 3, "stand_down");
    g.draws = {circles(0), perches(5)};
    b->doIdle();
    EXPECT_EQ(b->get_animation(), "land_on_player");
    // The player leaves before the landing has been stepped, so the butterfly finds out only when
    // the landing ends. It still plays the take-off before it flees.
    g.playerAt(4, 3, "walk_right");
    const auto seen = g.watch(*b, 2);
    // It flees the player now next to it on the right, and never perches.
    EXPECT_EQ(seen,
              (std::vector<std::string>{"land_on_player@3,3", "alight_from_player@3,3", "fly_left@2,3"}));
    // The landing was shown but stayed silent, so the sound belongs to a landing that ends with
    // the player still there.
    EXPECT_TRUE(g.sounds.empty());
}

TEST(Butterfly, DoesNotLandOnAPlayerBetweenCellsOrOnTheMove) {
    for (const char* how : {"between", "walking"}) {
        Garden g;
        auto b = g.add(EntityType::butterfly, 3, 3);
        g.playerAt(3, 3, std::string(how) == "walking" ? "walk_down" : "stand_down");
        // Cell and animation still say that the player stands at (3, 3); the view's offset alone
        // tells that it is halfway to another cell.
        if (std::string(how) == "between") g.player->view->offsetX = 0.5;
        EXPECT_FALSE(b->butterflyLandOnPlayer()) << how;
        EXPECT_EQ(queued(*b), "") << how;
    }
}

TEST(Butterfly, PerchesOnAHedgeWhileThePlayerIsElsewhereThenComesBack) {
    Garden g;
    g.hedgeRim();
    auto b = g.add(EntityType::butterfly, 1, 3);
    // The flight to the left meets a hedge and becomes a landing on it. A draw of 2 would end
    // after three frames of perching, but six follow because the player is not in the level and
    // the perch is renewed.
    g.draws = {circles(0), pick(Left6, 6), perches(2)};
    b->doIdle();
    auto seen = g.watch(*b, 6);
    const std::vector<std::string> expected = {"land_on_hedge_left@0,3",  "perch_on_hedge_left@0,3",
                                               "perch_on_hedge_left@0,3", "perch_on_hedge_left@0,3",
                                               "perch_on_hedge_left@0,3", "perch_on_hedge_left@0,3",
                                               "perch_on_hedge_left@0,3"};
    EXPECT_EQ(seen, expected);
    // The player enters the level: at the end of the current perch it steps back and idles.
    g.room.holdsPlayer = true;
    // The take-off moves the butterfly back to (1, 3) as it starts, so the cell changes together
    // with the animation.
    seen = g.watch(*b, 2);
    EXPECT_EQ(seen, (std::vector<std::string>{"perch_on_hedge_left@0,3", "alight_from_hedge_left@1,3",
                                              "circle@1,3"}));
    EXPECT_EQ(g.world.at(1, 3, EntityType::butterfly), b);
}

TEST(Butterfly, TakesOffFromAHedgeWhenAWalkingPlayerIsNextToIt) {
    Garden g;
    g.hedgeRim();
    auto b = g.add(EntityType::butterfly, 1, 3);
    g.draws = {circles(0), pick(Left6, 6), perches(4)};
    b->doIdle();
    // While it lands, the player walks up into the cell it came from.
    g.playerAt(1, 3, "walk_up");
    const auto seen = g.watch(*b, 2);
    EXPECT_EQ(seen, (std::vector<std::string>{"land_on_hedge_left@0,3", "alight_from_hedge_left@1,3",
                                              "fly_up@1,2"}));
}

TEST(Butterfly, TheGardenCanDisturbAPerchingButterfly) {
    Garden g;
    g.hedgeRim();
    auto b = g.add(EntityType::butterfly, 5, 3);
    g.draws = {circles(0), pick(Right6, 6), perches(5)};
    b->doIdle();
    g.watch(*b, 2);
    // What follows makes sense only from a perch on the hedge, so a failure here ends the test
    // instead of adding misleading ones.
    ASSERT_EQ(b->get_animation(), "perch_on_hedge_right");
    ASSERT_EQ(b->x, 6);
    g.playerAt(4, 3, "stand_left");
    // Called from outside, in the middle of a perch that was drawn to last longer. It has to break
    // off the perch, step back to x = 5 and queue the escape in one go.
    b->butterflyAlightFromHedge();
    EXPECT_EQ(b->x, 5);
    EXPECT_EQ(b->get_animation(), "alight_from_hedge_right");
    // Away from the player on its left is the rim, so it turns up or down (down in this draw).
    EXPECT_EQ(queued(*b), "fly_down");
    EXPECT_EQ(g.watch(*b, 1).back(), "fly_down@5,4");
}

TEST(Butterfly, DoesNothingOutsideAGrid) {
    Garden g;
    // It is never added to a grid and so has no parent to ask about cells or the player. Each
    // method has to give up before it uses one.
    auto lone = std::make_shared<Entity>(EntityType::butterfly, &g.update, 3, 3);
    EXPECT_FALSE(lone->butterflyCouldMoveTo(3, 4));
    EXPECT_FALSE(lone->butterflyLandOnHedge(Direction::Left));
    EXPECT_FALSE(lone->butterflyMoveAwayFromPlayer());
    EXPECT_FALSE(lone->butterflyLandOnPlayer());
    lone->butterflyStayIfPlayerOutOfLevel(Direction::Up);
    lone->butterflyAlightIfPlayerNearby();
    // The last two methods return nothing, so an empty queue name is the evidence that they and
    // the ones above started no animation.
    EXPECT_EQ(queued(*lone), "");
}

} // namespace
