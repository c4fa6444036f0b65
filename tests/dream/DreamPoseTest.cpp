// Steps into what stands in the dream (benches, snowmen, statues) and out of the poses they leave the
// player in: sitting, asleep, inspecting.
#include <gtest/gtest.h>

#include "dream/DreamRig.h"
#include "model/DirectionTools.h"
#include "support/GardenFakes.h"

namespace {

using dreamrig::chain;
using dreamrig::joined;
using dreamrig::Room;

std::shared_ptr<Entity> put(Room& room, int32_t type, int32_t x, int32_t y) {
    auto e = std::make_shared<Entity>(type, room.world().update.get(), x, y);
    room.world().fakeLevel->entities->add(e);
    e->doIdle();
    return e;
}

int32_t typeNamed(const char* name) {
    return EntityType::types.at(name);
}

struct ObstacleCase {
    const char* what;
    const char* kind; // the obstacle's type name
    Direction direction;
    const char* player;
    // The player's tile after the step (it starts at (1, 1), the obstacle one step away).
    int32_t x;
    int32_t y;
};

void PrintTo(const ObstacleCase& c, std::ostream* os) {
    *os << c.what;
}

const ObstacleCase obstacles[] = {
    {"bench open to the left, from the left", "obstacle-18", Direction::Right,
     "stand_right_to_walk_right, sit_right, call, sitting_right", 2, 1},
    {"bench open to the left, from the right", "obstacle-18", Direction::Left, "walk_cancel_left, call, call",
     1, 1},
    {"bench open to the right, from the right", "obstacle-19", Direction::Left,
     "stand_left_to_walk_left, sit_left, call, sitting_left", 0, 1},
    {"bench from below", "obstacle-18", Direction::Up, "walk_cancel_up, call, call", 1, 1},
    {"snowman from the side", "dizedur", Direction::Right, "hug_right, call, hugging_right", 2, 1},
    {"snowman from below", "dizedur", Direction::Up, "hug_up, call, hugging_up", 1, 1},
    {"statue from below", "obstacle-33", Direction::Up, "inspect_up, call, inspecting_up", 1, 1},
    {"statue from the side", "obstacle-33", Direction::Left, "walk_cancel_left, call, call", 1, 1},
};

class DreamObstacle : public ::testing::TestWithParam<ObstacleCase> {};

TEST_P(DreamObstacle, StepFromRest) {
    const ObstacleCase& c = GetParam();
    Room room("'''\n'Q'\n'''");
    const int32_t ox = 1 + DirectionTools::toX(c.direction), oy = 1 + DirectionTools::toY(c.direction);
    auto obstacle = put(room, typeNamed(c.kind), ox, oy);
    testsupport::RecordingBubble bubble;
    std::vector<std::string>& bubbles = bubble.texts;
    EXPECT_EQ(room.walk(c.direction), PlayerState::Moving);
    EXPECT_EQ(chain(room.player()), c.player);
    EXPECT_EQ(room.player().x, c.x);
    EXPECT_EQ(room.player().y, c.y);
    if (EntityType::is(obstacle->type, EntityType::statue) && c.direction == Direction::Up) {
        EXPECT_EQ(chain(*obstacle), "dream_lift, dream_float");
        EXPECT_EQ(joined(bubbles), "0%");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DreamObstacle, ::testing::ValuesIn(obstacles), [](const auto& info) {
    std::string name;
    for (const char* p = info.param.what; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
});

// Sat down facing right: the same way again falls asleep (and leaves the dream), any other way
// stands up on the left.
TEST(DreamPose, SittingSleepsOrStandsUp) {
    for (Direction d : {Direction::Right, Direction::Up, Direction::Left}) {
        Room room("Q''");
        put(room, typeNamed("obstacle-18"), 1, 0);
        room.walk(Direction::Right);
        ASSERT_TRUE(room.settle());
        ASSERT_EQ(room.player().get_animation(), "sitting_right");
        EXPECT_EQ(Progress::sitDirection, std::optional<std::string>("right"));
        EXPECT_EQ(room.walk(d), PlayerState::Moving);
        if (d == Direction::Right) {
            EXPECT_EQ(chain(room.player()),
                      "sitting_to_snoozing_right, call, snoozing_right, call, snoozing_right");
            ASSERT_TRUE(room.garden.stepUntil("asleep", [&] { return room.world().keepPosition; }));
        } else {
            EXPECT_EQ(chain(room.player()), "stand_up_left, call, walk_left_to_stand_left, call");
            EXPECT_EQ(room.player().x, 0);
        }
    }
}

// Asleep facing right: pressing left wakes and stands up once sitting; anything else only sits up.
TEST(DreamPose, WakingUp) {
    for (Direction d : {Direction::Left, Direction::Down}) {
        Room room("'Q'");
        room.player().play("snoozing_right");
        EXPECT_EQ(room.walk(d), PlayerState::Moving);
        EXPECT_EQ(room.garden.sounds.front(), "wake_up_in_dream");
        ASSERT_TRUE(room.settle());
        EXPECT_EQ(room.player().x, d == Direction::Left ? 0 : 1);
    }
}

// Leaving the inspect pose sinks the statue; a step the other way is taken right after.
TEST(DreamPose, LeavingTheStatue) {
    Room room("'''\n'Q'");
    auto statue = put(room, typeNamed("obstacle-33"), 1, 0);
    room.walk(Direction::Up);
    ASSERT_TRUE(room.settle());
    room.walk(Direction::Left);
    EXPECT_EQ(chain(room.player()), "uninspect_up, call, call");
    ASSERT_FALSE(room.world().inputQueue.empty());
    EXPECT_EQ(room.world().inputQueue.front(), 37);
    ASSERT_TRUE(room.settle());
    EXPECT_EQ(room.player().x, 0);
    EXPECT_TRUE(room.garden.stepUntil(
        "the statue back on its plinth", [&] { return statue->get_animation() == "dream_still"; }, 300));
}

} // namespace
