// The rule for one step inside a room, case by case: what the step returns, which sounds start and
// which animations and callbacks the player, the moved ball and the rolled-over floor queue, and how
// the room looks once the move has ended.
#include <gtest/gtest.h>

#include <cctype>

#include "audio/SoundEffects.h"
#include "level/LevelRig.h"
#include "level/MovePlan.h"
#include "platform/Error.h"

namespace {

using levelrig::chain;
using levelrig::joined;
using levelrig::Room;

struct MoveCase {
    const char* what;
    // The room (level-text legend; Q the player on grass, P on snow), stepped right.
    const char* grid;
    PlayerState result;
    const char* sounds;
    const char* player;
    // The ball that moved (at its tile once the move has ended) and the floor beyond (the step's
    // target plus one), right after the step.
    const char* ball;
    const char* floor;
    const char* after;
    // A thing the level text cannot hold, put on the tile beyond the target first (0: none).
    int32_t beyond = 0;
};

void PrintTo(const MoveCase& c, std::ostream* os) {
    *os << c.what;
}

const char* const WALK = "stand_right_to_walk_right, walk_right, call, walk_right_to_stand_right, call";
const char* const CANCEL = "walk_cancel_right, call, call";

// Every outcome of the ball rules, on grass and on snow, and the refusals.
const MoveCase cases[] = {
    {"plain step", "Q''", PlayerState::Moving, "", WALK, "", "", "'P'"},
    {"leaning into a hedge", "Q#'", PlayerState::Moving, "", "lean_right, call, leaning_right", "", "",
     "P#'"},
    {"refused, from snow", "P1", PlayerState::Moving, "walk_onto_snow", CANCEL, "", "", "P1"},
    {"small onto grass", "Q1''", PlayerState::Moving, "push_small_ball_onto_grass",
     "small_to_small_right, call, call", "small_to_small_right, still small",
     "small_to_medium_right, still small_to_medium_done_right", "'P1'"},
    {"small onto snow grows", "Q1.'", PlayerState::Moving, "push_small_ball_onto_snow",
     "small_to_medium_right, call, call", "small_to_medium_right, still medium",
     "small_to_medium_right, still small_to_medium_done_right", "'P2'"},
    {"small against a hedge", "Q1#", PlayerState::Moving, "walk_onto_grass", CANCEL, "", "", "P1#"},
    {"small against a small", "Q11'", PlayerState::Moving, "walk_onto_grass", CANCEL, "", "", "P11'"},
    {"small with nothing beyond", "Q1", PlayerState::Moving, "walk_onto_grass", CANCEL, "", "", "P1"},
    {"small onto medium", "Q12'", PlayerState::Moving, "small_ball_onto_medium_ball",
     "small_to_small_on_medium_right, call, call", "small_to_small_on_medium_right, still small_on_medium",
     "", "'P3'"},
    {"small onto large", "Q14'", PlayerState::Moving, "small_ball_onto_large_ball",
     "small_to_small_on_large_right, call, call", "small_to_small_on_large_right, still small_on_large", "",
     "'P5'"},
    {"small onto small on medium", "Q13'", PlayerState::Moving, "walk_onto_grass", CANCEL, "", "", "P13'"},
    {"snowman", "Q16'", PlayerState::Moving, "small_ball_onto_medium_ball_on_large_ball",
     "small_to_small_dizedur_right, call", "small_to_small_dizedur_right, call", "", "'PD'"},
    {"small rolls off medium onto grass", "Q3''", PlayerState::Moving, "small_ball_on_medium_ball_to_grass",
     "small_on_medium_to_small_right, call", "small_on_medium_to_small_right, call, call, still small",
     "small_on_medium_to_medium_right, still small_on_medium_to_medium_done_right", "P21'"},
    {"small rolls off medium onto snow", "Q3.'", PlayerState::Moving, "small_ball_on_medium_ball_to_snow",
     "small_on_medium_to_medium_right, call",
     "small_on_medium_to_medium_right, call, call, call, still medium",
     "small_on_medium_to_medium_right, still small_on_medium_to_medium_done_right", "P22'"},
    {"small rolls off large onto grass", "Q5''", PlayerState::Moving, "small_ball_on_large_ball_to_grass",
     "small_on_large_to_small_right, call", "small_on_large_to_small_right, call, call, still small",
     "small_on_large_to_medium_right, still small_on_large_to_medium_done_right", "P41'"},
    {"small rolls off large onto snow", "Q5.'", PlayerState::Moving, "small_ball_on_large_ball_to_snow",
     "small_on_large_to_medium_right, call", "small_on_large_to_medium_right, call, call, call, still medium",
     "small_on_large_to_medium_right, still small_on_large_to_medium_done_right", "P42'"},
    {"stack rolls against a ball", "Q31'", PlayerState::Moving, "walk_onto_grass", CANCEL, "", "", "P31'"},
    {"medium onto grass", "Q2''", PlayerState::Moving, "push_medium_ball_onto_grass",
     "medium_to_medium_right, call, call", "medium_to_medium_right, still medium",
     "medium_to_large_right, still medium_to_large_done_right", "'P2'"},
    {"medium onto snow grows", "Q2.'", PlayerState::Moving, "push_medium_ball_onto_snow",
     "medium_to_large_right, call, call", "medium_to_large_right, still large",
     "medium_to_large_right, still medium_to_large_done_right", "'P4'"},
    {"medium onto large", "Q24'", PlayerState::Moving, "medium_ball_onto_large_ball",
     "medium_to_medium_on_large_right, call, call", "medium_to_medium_on_large_right, still medium_on_large",
     "", "'P6'"},
    {"medium against a medium", "Q22'", PlayerState::Moving, "walk_onto_grass", CANCEL, "", "", "P22'"},
    {"medium against small on large", "Q25'", PlayerState::Moving, "walk_onto_grass", CANCEL, "", "", "P25'"},
    {"medium against a small", "Q21'", PlayerState::Moving, "walk_onto_grass", CANCEL, "", "", "P21'"},
    {"medium rolls off large onto grass", "Q6''", PlayerState::Moving, "medium_ball_on_large_ball_to_grass",
     "medium_on_large_to_medium_right, call", "medium_on_large_to_medium_right, call, call, still medium",
     "medium_on_large_to_large_right, still medium_on_large_to_large_done_right", "P42'"},
    {"medium rolls off large onto snow", "Q6.'", PlayerState::Moving, "medium_ball_on_large_ball_to_snow",
     "medium_on_large_to_large_right, call", "medium_on_large_to_large_right, call, call, call, still large",
     "medium_on_large_to_large_right, still medium_on_large_to_large_done_right", "P44'"},
    {"large onto grass", "Q4''", PlayerState::Moving, "push_large_ball_onto_grass",
     "large_to_large_right, call, call", "large_to_large_right, still large",
     "large_to_large_right, still large_to_large_done_right", "'P4'"},
    {"large onto snow", "Q4.'", PlayerState::Moving, "push_large_ball_onto_snow",
     "large_to_large_right, call, call", "large_to_large_right, still large",
     "large_to_large_right, still large_to_large_done_right", "'P4'"},
    {"large never stacks", "Q44'", PlayerState::Moving, "walk_onto_grass", CANCEL, "", "", "P44'"},
    {"large against a small", "Q41'", PlayerState::Moving, "walk_onto_grass", CANCEL, "", "", "P41'"},
    // Refusals: never three balls on one tile, a stack never rolls onto anything, no ball rolls into a
    // hedge, a closed entrance or a snowman, and none rolls off the room.
    {"small against small on large", "Q15'", PlayerState::Moving, "walk_onto_grass", CANCEL, "", "", "P15'"},
    {"medium against medium on large", "Q26'", PlayerState::Moving, "walk_onto_grass", CANCEL, "", "",
     "P26'"},
    {"stack rolls against a hedge", "Q3#", PlayerState::Moving, "walk_onto_grass", CANCEL, "", "", "P3#"},
    {"small off large against a medium", "Q52'", PlayerState::Moving, "walk_onto_grass", CANCEL, "", "",
     "P52'"},
    {"medium off large against a small", "Q61'", PlayerState::Moving, "walk_onto_grass", CANCEL, "", "",
     "P61'"},
    {"stack with nothing beyond", "Q5", PlayerState::Moving, "walk_onto_grass", CANCEL, "", "", "P5"},
    {"medium against a hedge", "Q2#", PlayerState::Moving, "walk_onto_grass", CANCEL, "", "", "P2#"},
    {"large against a hedge", "Q4#", PlayerState::Moving, "walk_onto_grass", CANCEL, "", "", "P4#"},
    {"small against a closed entrance", "Q1''", PlayerState::Moving, "walk_onto_grass", CANCEL, "", "",
     "P1''", EntityType::entrance_horizontal_closed},
    {"medium against a snowman", "Q2''", PlayerState::Moving, "walk_onto_grass", CANCEL, "", "", "P2D'",
     EntityType::dizedur},
    {"large against a closed entrance", "Q4''", PlayerState::Moving, "walk_onto_grass", CANCEL, "", "",
     "P4''", EntityType::entrance_vertical_closed},
    {"medium with nothing beyond", "Q2", PlayerState::Moving, "walk_onto_grass", CANCEL, "", "", "P2"},
    {"large with nothing beyond", "Q4", PlayerState::Moving, "walk_onto_grass", CANCEL, "", "", "P4"},
};

class MoveRule : public ::testing::TestWithParam<MoveCase> {};

TEST_P(MoveRule, OneStepRight) {
    const MoveCase& c = GetParam();
    Room room(c.grid);
    const int32_t px = room.player().x;
    if (c.beyond)
        room.level().entities->add(std::make_shared<Entity>(c.beyond, room.level().update, px + 2, 0));
    ASSERT_EQ(room.map().find('P'), 0u) << "the player starts at the left";
    // The ball at the target, the one on top when two share the tile.
    auto ball = room.level().entities->at(px + 1, 0, EntityType::small);
    if (!ball) ball = room.level().entities->at(px + 1, 0, EntityType::medium);
    if (!ball) ball = room.level().entities->at(px + 1, 0, EntityType::large);
    auto floor = room.floorAt(px + 2, 0);

    EXPECT_EQ(room.walk(Direction::Right), c.result);
    EXPECT_EQ(joined(room.garden.sounds), c.sounds);
    EXPECT_EQ(chain(room.player()), c.player);
    if (*c.ball) {
        EXPECT_EQ(chain(*ball), c.ball);
    }
    if (*c.floor) {
        EXPECT_EQ(chain(*floor), c.floor);
    }
    ASSERT_TRUE(room.settle());
    EXPECT_EQ(room.map(), c.after);
    // Snow a ball rolled over is grass for good; every ball is drawn on the layer of its size.
    if (floor && c.grid[px + 2] == '.' && *c.floor) {
        EXPECT_EQ(floor->type, EntityType::grass);
    }
    for (const auto& e : room.level().entities->array) {
        if (e->type & EntityType::snowball) {
            EXPECT_EQ(e->view->type, e->type)
                << EntityType::toString(e->type) << " at " << e->x << "," << e->y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MoveRule, ::testing::ValuesIn(cases), [](const auto& info) {
    std::string name;
    for (const char* p = info.param.what; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
});

// A push's sound comes where the rule puts it: a large ball's before its chains, the others' after
// theirs. A sound missing from the pack stops the step right there (the moves and the floor's change
// are made by then, the floor track never is), so what is queued shows where the sound played.
// A room taken down in the middle of a move (the world rebuilt, the game quit) lets go of every
// entity, though their queued callbacks hold them (a rolling ball moves itself when its roll ends),
// and so of every view and sheet they keep: in the middle of each move, and of each move's undo.
TEST(MoveRuleTeardown, ARoomTakenDownMidMoveLetsGoOfItsEntities) {
    for (const MoveCase& c : cases) {
        for (const bool undoing : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (undoing ? ", undone" : ""));
            std::vector<std::weak_ptr<Entity>> held;
            {
                Room room(c.grid);
                room.walk(Direction::Right);
                if (undoing) {
                    ASSERT_TRUE(room.settle());
                    room.world().undo();
                }
                // The list read is the room's whole: the player, every ball and every floor the
                // room's map shows (a list read empty would let go of nothing and pass).
                int balls = 0, floors = 0, heldBalls = 0, heldFloors = 0;
                for (const char tile : room.map()) {
                    balls += tile == '1' || tile == '2' || tile == '4'   ? 1
                             : tile == '3' || tile == '5' || tile == '6' ? 2
                                                                         : 0;
                    floors += tile == '.' || tile == '\'' || tile == ':' || tile == 'P';
                }
                bool player = false;
                for (const auto& entity : room.level().entities->all()) {
                    held.push_back(entity);
                    player |= entity.get() == &room.player();
                    heldBalls += (entity->type & EntityType::snowball) != 0;
                    heldFloors += (entity->type & EntityType::floor) != 0;
                }
                EXPECT_TRUE(player) << "the player is not among the room's entities";
                EXPECT_GE(heldBalls, balls) << room.map();
                EXPECT_GE(heldFloors, floors) << room.map();
            }
            for (const auto& entity : held)
                if (auto kept = entity.lock())
                    ADD_FAILURE() << "an entity of type " << kept->type << " at (" << kept->x << ", "
                                  << kept->y << ") is kept";
        }
    }
}

TEST(MoveRuleSounds, AMissingSoundStopsThePushWhereItsSoundPlays) {
    struct Case {
        const char* grid;
        const char* sound;
        const char* ball;  // the pushed ball's chain when the step stopped
        const char* after; // the room then
    };
    const Case cases[] = {
        {"Q4.'", "push_large_ball_onto_snow", "still large", "'P4'"},
        {"Q4''", "push_large_ball_onto_grass", "still large", "'P4'"},
        {"Q2.'", "push_medium_ball_onto_snow", "medium_to_large_right, still large", "'P4'"},
        {"Q2''", "push_medium_ball_onto_grass", "medium_to_medium_right, still medium", "'P2'"},
        {"Q1''", "push_small_ball_onto_grass", "small_to_small_right, still small", "'P1'"},
    };
    for (const Case& c : cases) {
        Room room(c.grid);
        auto ball = room.ballAt(1, 0);
        auto floor = room.floorAt(2, 0);
        const auto floorView = floor->view;
        SoundEffects::heard = [&c](const std::string& alias) {
            if (alias == c.sound) throw platform::Error("Audio not found: " + alias);
        };
        try {
            room.walk(Direction::Right);
            ADD_FAILURE() << c.grid << ": the step went on without its sound";
        } catch (const platform::Error& e) {
            EXPECT_EQ(std::string(e.what()), std::string("Audio not found: ") + c.sound);
        }
        EXPECT_EQ(chain(*ball), c.ball) << c.grid;
        EXPECT_EQ(room.map(), c.after) << c.grid;
        EXPECT_EQ(floor->type, EntityType::grass) << c.grid << ": snow turns to grass before the sound";
        EXPECT_EQ(floor->view, floorView) << c.grid << ": no track after a missing sound";
    }
}

} // namespace
