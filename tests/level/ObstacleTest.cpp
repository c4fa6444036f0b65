// Stepping against the garden's fixed things: sitting on or kicking a bench, hugging a snowman,
// looking up at a statue, wobbling firs and plants, kicking tables, the telescope, leaning into
// hedges, rattling the closed gate and prising a closed gap; and what each leaves for undo.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "level/LevelRig.h"
#include "model/DirectionTools.h"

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

const ObstacleCase cases[] = {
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

INSTANTIATE_TEST_SUITE_P(Cases, Obstacles, ::testing::ValuesIn(cases), [](const auto& info) {
    std::string name;
    for (const char* p = info.param.what; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
});

} // namespace
