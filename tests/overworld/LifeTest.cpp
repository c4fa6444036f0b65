// The garden's own life in the shipped garden: butterfly colours and the startling of perched
// butterflies, snowmen that share a dream place borrowing each other's looks, and the guards of the
// player's gestures.
#include <gtest/gtest.h>

#include <string>

#include "entities/Dizedur.h"
#include "model/Random.h"
#include "render/SpritesheetView.h"
#include "support/GardenRig.h"
#include "support/Keys.h"
#include "support/OpenRooms.h"
#include "support/RouteWalk.h"

namespace {

uint32_t colourOf(const Entity& e) {
    auto channel = [](double v) { return static_cast<uint32_t>(v * 255 + 0.5); };
    return channel(e.view->red) << 16 | channel(e.view->green) << 8 | channel(e.view->blue);
}

class GardenLife : public ::testing::Test {
  protected:
    void SetUp() override { garden.build(); }
    Overworld& world() { return *garden.world; }
    Entity& player() { return *garden.world->player; }

    void play(const std::string& moves) { ASSERT_TRUE(gardenrig::playMoves(garden, moves)); }

    gardenrig::Garden garden{testsupport::openRooms()};
};

TEST_F(GardenLife, AButterflysColourIsFixedByItsRoom) {
    const uint32_t expected[] = {0xD66160, 0x766AA6, 0xD25F5E, 0xF9EB45, 0x6075D6, 0xDA8131, 0xD66160};
    for (int32_t id = 0; id < 7; ++id) {
        Level& level = *world().levels.at(static_cast<size_t>(id));
        for (int twice = 0; twice < 2; ++twice) {
            auto butterfly = world().addButterfly(level, level.offsetX + 2, level.offsetY + 2);
            EXPECT_EQ(colourOf(*butterfly), expected[id]) << "room " << id;
            EXPECT_EQ(butterfly->parent, level.entities.get());
        }
    }
}

TEST_F(GardenLife, OnlyPerchedButterfliesAroundThePlayerTakeOff) {
    // The player stands at (3, 3) in the first room. A new butterfly starts by fleeing a player next
    // to it, so each is given its pose first and then put in place.
    Level& room = *world().levels[0];
    auto at = [&](int32_t x, int32_t y, const std::string& animation) {
        auto butterfly = world().addButterfly(room, 1, -1);
        butterfly->idle(animation);
        room.entities->remove(butterfly);
        butterfly->set_x(x);
        butterfly->set_y(y);
        room.entities->add(butterfly);
        return butterfly;
    };
    auto onPlayer = at(3, 3, "perch_on_player");
    auto onHedge = at(2, 3, "perch_on_hedge_right");
    auto flying = at(4, 3, "fly_left");
    auto farAway = at(1, 1, "perch_on_player");
    world().disturbButterflies();
    EXPECT_EQ(onPlayer->get_animation(), "alight_from_player");
    EXPECT_EQ(onHedge->get_animation(), "alight_from_hedge_right");
    EXPECT_EQ(std::make_pair(onHedge->x, onHedge->y), std::make_pair(1, 3))
        << "off the hedge, back the way it came";
    EXPECT_EQ(flying->get_animation(), "fly_left");
    EXPECT_EQ(farAway->get_animation(), "perch_on_player");
}

TEST(GardenLifeAlone, ARoomWithoutHedgesKeepsItsButterflyOnItsTopLeftTile) {
    gardenrig::Options options;
    options.levels = "Bare\nbald buttons\n''''\n'Q''\n''''\n";
    options.layout = "LAYOUT VERSION 1\n\n5,7\n\n";
    gardenrig::Garden bare(options);
    Overworld& w = bare.build();
    w.spawnButterflyIn(*w.levels[0]);
    auto butterfly = w.entities->at(5, 7, EntityType::butterfly);
    ASSERT_TRUE(butterfly);
}

// The open rooms' Pell: its snowman, built by the solver's moves at (3, 2), shares its dream place with
// Brin's.
class SharedDreamPlace : public GardenLife {
  protected:
    void SetUp() override {
        GardenLife::SetUp();
        play("LLURUUURDD");
        own = world().levels[0]->snowmen.at(0);
        other = world().levels[1]->snowmen.at(0);
        ASSERT_TRUE(own->assigned);
        ASSERT_EQ(std::make_pair(own->x, own->y), std::make_pair(3, 2));
        for (const auto& s : {own, other}) {
            s->inDream = true;
            s->dreamX = 40;
            s->dreamY = 50;
        }
        head = world().levels[0]->entities->at(3, 2, EntityType::dizedur_head);
        middle = world().levels[0]->entities->at(3, 2, EntityType::dizedur_middle);
        ASSERT_TRUE(head && middle);
    }

    // The first frame number whose draw for the snowman's tile is `index`.
    static int frameDrawing(int index) {
        for (int frame = 1; frame < 100000; ++frame) {
            const uint32_t seed = (3u * 6709u + 2u * 23981u) * static_cast<uint32_t>(frame);
            if (Random::int_(60, 0, static_cast<int32_t>(seed)) == index) return frame;
        }
        return -1;
    }

    std::shared_ptr<Dizedur> own, other;
    std::shared_ptr<Entity> head, middle;
};

TEST_F(SharedDreamPlace, NowAndThenASnowmanShowsTheLookOfTheOtherThenItsOwn) {
    const std::string ownHead = "small_dizedur_" + own->head;
    Frames::count = 0;
    world().animateSnowmen();
    EXPECT_EQ(head->get_animation(), ownHead) << "frame 0 draws 9: nobody acts";

    Frames::count = frameDrawing(0);
    world().animateSnowmen();
    EXPECT_EQ(head->get_animation(), "small_dizedur_" + other->head);
    EXPECT_EQ(middle->get_animation(), "medium_dizedur_" + other->body);
    ASSERT_TRUE(garden.stepUntil("its own look again", [&] { return head->get_animation() == ownHead; }));

    // The second look of a group of two does not exist: the snowman keeps its own.
    Frames::count = frameDrawing(1);
    world().animateSnowmen();
    EXPECT_EQ(head->get_animation(), ownHead);
}

TEST_F(SharedDreamPlace, ASnowmanNoLongerStandingLeavesTheDream) {
    world().levels[0]->entities->remove(head);
    Frames::count = 0;
    world().animateSnowmen();
    EXPECT_FALSE(own->inDream);
    EXPECT_FALSE(own->assigned);
    EXPECT_FALSE(other->inDream) << "its dream group goes with it";
}

TEST_F(GardenLife, GesturesWaitForThePlayerAndLeavePosesByTheMoveRule) {
    // Moving, or with input waiting, a shrug or a stumble only empties the queue.
    garden.press(RIGHT);
    ASSERT_EQ(world().state, PlayerState::Moving);
    world().inputQueue = {1, UP};
    garden.sounds.clear();
    world().doShrug();
    EXPECT_TRUE(world().inputQueue.empty());
    world().inputQueue = {1, UP};
    world().doStumble("up");
    EXPECT_TRUE(world().inputQueue.empty());
    EXPECT_TRUE(garden.sounds.empty());
    ASSERT_TRUE(garden.settle());

    // In a pose facing left, a shrug gets up with the bare step right, which leaves the pose in place.
    const auto tile = std::make_pair(player().x, player().y);
    player().idle("leaning_left");
    world().doShrug();
    EXPECT_NE(player().get_animation(), "shrug_left");
    ASSERT_TRUE(garden.settle());
    EXPECT_EQ(std::make_pair(player().x, player().y), tile);
    EXPECT_TRUE(player().get_animation().rfind("stand_", 0) == 0) << player().get_animation();
}

TEST_F(GardenLife, AFacingWordIsNeverNull) {
    // Before any move, an animation without a way faces the screen.
    player().idle("shrug_null");
    EXPECT_EQ(world().facingWord(), "down");
    world().doShrug();
    EXPECT_EQ(player().get_animation(), "shrug_down");
    ASSERT_TRUE(garden.settle());
    play("U");
    player().idle("scratch_head_null");
    EXPECT_EQ(world().facingWord(), "up");
}

} // namespace
