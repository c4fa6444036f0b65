// The decision of one step against the grids: obstacles first, then the balls of the target tile and
// what lies beyond.
#include "level/MovePlan.h"

#include "entities/Entity.h"
#include "model/DirectionTools.h"
#include "model/Entities.h"
#include "model/EntityType.h"

namespace {

// A ball rolled or pushed onto snow grows; any floor that is not snow leaves it as it is. Floors other
// than grass and snow only come from hand-edited levels; they act as grass, so every push that moves
// a ball also ends its move.
void onFloor(MovePlan& plan, int32_t grown, const std::string& keep, const std::string& grow,
             const std::string& soundStem) {
    // Needs plan.floorB set; decide gives up before calling here when there is no floor beyond. A
    // lone small ball pushed onto snow gets growTo medium, small_to_medium_ and
    // push_small_ball_onto_snow; on grass it gets growTo 0, small_to_small_ and
    // push_small_ball_onto_grass.
    const bool snow = plan.floorB->type == EntityType::snow;
    plan.snowToGrass = snow;
    plan.growTo = snow ? grown : 0;
    plan.animation = snow ? grow : keep;
    plan.sound = soundStem + (snow ? "snow" : "grass");
}

} // namespace

// Works on two tiles, the target one step ahead and the one beyond it: from (3, 5) with dx 1 and
// dy 0 they are (4, 5) and (5, 5). Obstacles are settled first, then the target's balls from small
// to large, since the smallest ball there is the one that moves.
MovePlan MovePlan::decide(const Entities& level, const Entities* world, int32_t px, int32_t py, Direction d) {
    MovePlan plan;
    const int32_t dx = DirectionTools::toX(d);
    const int32_t dy = DirectionTools::toY(d);
    const int32_t tx = px + dx, ty = py + dy;
    const int32_t bx = px + 2 * dx, by = py + 2 * dy;

    // The level's own grid is asked before the world's, and a null world skips both world lookups.
    // An exit counts as an obstacle in every state but "open", so one still opening also stops the
    // step.
    plan.obstacle = level.at(tx, ty, EntityType::blocking);
    if (!plan.obstacle && world) plan.obstacle = world->at(tx, ty, EntityType::blocking);
    if (!plan.obstacle && world) {
        auto exit = world->at(tx, ty, EntityType::exit);
        if (exit && exit->get_animation() != "open") plan.obstacle = exit;
    }
    if (plan.obstacle) {
        plan.kind = Kind::Obstacle;
        react(plan, py, d);
        return plan;
    }

    auto small = level.at(tx, ty, EntityType::small);
    auto medium = level.at(tx, ty, EntityType::medium);
    auto large = level.at(tx, ty, EntityType::large);
    plan.floorB = level.at(bx, by, EntityType::floor);
    // A hit on this mask refuses a roll-off or a large ball's push, but sends a lone small or
    // medium ball on to the stacking checks.
    const bool occupied = level.at(bx, by, 0x58000000) != nullptr;

    if (!small && !medium && !large) return plan; // the plain step
    // Blocked is set up front, so a bare return further down means refusal until a case finds its
    // move possible and changes kind. A blocked plan can still carry a ball, so go by kind, not by
    // ball.
    plan.kind = Kind::Blocked;
    // Without a floor beyond no ball can move, and the code below reads floorB without checking it
    // again.
    if (!plan.floorB) return plan;

    if (small) {
        if (medium && large) return plan;
        if (medium || large) {
            if (occupied) return plan;
            plan.kind = Kind::RollOff;
            plan.ball = small;
            plan.rest = "small";
            if (medium) {
                onFloor(plan, EntityType::medium, "small_on_medium_to_small_", "small_on_medium_to_medium_",
                        "small_ball_on_medium_ball_to_");
                plan.viewAtOnce = false;
                plan.rolledOffMedium = true;
                // The track carries the growing name on either floor, while the animation chosen
                // by onFloor depends on the floor.
                plan.track = "small_on_medium_to_medium_";
            } else {
                onFloor(plan, EntityType::medium, "small_on_large_to_small_", "small_on_large_to_medium_",
                        "small_ball_on_large_ball_to_");
                plan.track = "small_on_large_to_medium_";
            }
            // Has to follow onFloor, which sets growTo: on snow the small ball comes to rest as
            // "medium", otherwise it keeps the "small" set above.
            if (plan.growTo) plan.rest = "medium";
            plan.trackDone = plan.track + "done_";
            return plan;
        }
        plan.ball = small;
        if (!occupied) {
            plan.kind = Kind::Push;
            onFloor(plan, EntityType::medium, "small_to_small_", "small_to_medium_", "push_small_ball_onto_");
            plan.rest = plan.growTo ? "medium" : "small";
            plan.track = "small_to_medium_";
            plan.trackDone = "small_to_medium_done_";
            return plan;
        }
        // A small ball beyond refuses the move even when it shares the tile with a medium or large
        // one, which the tests below would otherwise accept as a base.
        if (level.at(bx, by, EntityType::small)) return plan;
        auto mediumB = level.at(bx, by, EntityType::medium);
        auto largeB = level.at(bx, by, EntityType::large);
        // Both sizes are tested together first, or a medium on a large would pass for a lone
        // medium and give Stack. None of these cases calls onFloor, so the ball does not grow and
        // snowToGrass stays false.
        if (mediumB && largeB) {
            plan.kind = Kind::Snowman;
            plan.middle = mediumB;
            plan.base = largeB;
            plan.animation = "small_to_small_dizedur_";
            plan.sound = "small_ball_onto_medium_ball_on_large_ball";
        } else if (mediumB) {
            plan.kind = Kind::Stack;
            plan.animation = "small_to_small_on_medium_";
            plan.rest = "small_on_medium";
            plan.sound = "small_ball_onto_medium_ball";
        } else if (largeB) {
            plan.kind = Kind::Stack;
            plan.animation = "small_to_small_on_large_";
            plan.rest = "small_on_large";
            plan.sound = "small_ball_onto_large_ball";
        }
        return plan;
    }

    if (medium) {
        plan.ball = medium;
        if (large) {
            if (occupied) return plan;
            plan.kind = Kind::RollOff;
            onFloor(plan, EntityType::large, "medium_on_large_to_medium_", "medium_on_large_to_large_",
                    "medium_ball_on_large_ball_to_");
            plan.viewAtOnce = false;
            plan.rest = plan.growTo ? "large" : "medium";
            plan.track = "medium_on_large_to_large_";
            plan.trackDone = "medium_on_large_to_large_done_";
            return plan;
        }
        if (!occupied) {
            plan.kind = Kind::Push;
            onFloor(plan, EntityType::large, "medium_to_medium_", "medium_to_large_",
                    "push_medium_ball_onto_");
            plan.rest = plan.growTo ? "large" : "medium";
            plan.track = "medium_to_large_";
            plan.trackDone = "medium_to_large_done_";
            return plan;
        }
        // A medium ball stacks only on a large one with no other ball on it: a medium or small
        // ball there refuses the move, and so does an occupied tile without a large ball.
        if (level.at(bx, by, EntityType::medium) || level.at(bx, by, EntityType::small) ||
            !level.at(bx, by, EntityType::large))
            return plan;
        plan.kind = Kind::Stack;
        plan.animation = "medium_to_medium_on_large_";
        plan.rest = "medium_on_large";
        plan.sound = "medium_ball_onto_large_ball";
        return plan;
    }

    plan.ball = large;
    if (occupied) return plan;
    plan.kind = Kind::Push;
    plan.animation = "large_to_large_";
    plan.rest = "large";
    // Set here without onFloor because the size stays the same: growTo remains 0 while snow still
    // turns to grass. Over other floors the sound stays empty.
    plan.snowToGrass = plan.floorB->type == EntityType::snow;
    // A large ball never grows, and sounds only over the two floors it has sounds for.
    if (plan.floorB->type == EntityType::snow)
        plan.sound = "push_large_ball_onto_snow";
    else if (plan.floorB->type == EntityType::grass)
        plan.sound = "push_large_ball_onto_grass";
    plan.soundFirst = true;
    plan.track = "large_to_large_";
    plan.trackDone = "large_to_large_done_";
    return plan;
}

// Needs plan.obstacle set. The type bits for sittable things, snowballs and statues are tried
// first, then the asset name, then hedges, exits and closed entrances. An obstacle that matches
// nothing keeps Act::None, which refuses the step.
void MovePlan::react(MovePlan& plan, int32_t py, Direction d) {
    const Entity& o = *plan.obstacle;
    const std::string w = DirectionTools::toString(d);
    auto nudge = [&](std::string player, std::string obstacle, std::string rest, std::string sound) {
        plan.act = Act::Nudge;
        plan.playerAnimation = std::move(player);
        plan.obstacleAnimation = std::move(obstacle);
        plan.obstacleRest = std::move(rest);
        plan.sound = std::move(sound);
    };
    // A sideways kick against the row below the thing's own tile hits its far side.
    const std::string kickSide = DirectionTools::isHorizontal(d) && py == o.y + 1
                                     ? DirectionTools::toString(DirectionTools::opposite(d))
                                     : w;

    if (o.type & EntityType::sittable) {
        // Stepping left means arriving from the right, hence the crossed pairs. A vertical step,
        // or one from a side without its bit, kicks the bench instead.
        const bool sit = (d == Direction::Left && (o.type & EntityType::sittable_from_right)) ||
                         (d == Direction::Right && (o.type & EntityType::sittable_from_left));
        if (sit) {
            plan.act = Act::Sit;
            plan.sound = "sit_down";
        } else {
            nudge("kick_" + w, "kick_" + kickSide, "still", "kick_bench");
        }
        return;
    }
    if (o.type & EntityType::snowball) {
        plan.act = Act::Hug;
        plan.sound = "hug";
        return;
    }
    if (o.type & EntityType::statue) {
        // Only a step up, from below, inspects the statue; other directions leave Act::None.
        if (d == Direction::Up) {
            plan.act = Act::Inspect;
            plan.sound = "thought_bubble_open";
        }
        return;
    }

    const auto found = EntityType::assetNames.find(o.type);
    // A type without an asset name gives an empty string, which skips the name tests but not the
    // hedge, exit and entrance tests after them.
    const std::string a = found == EntityType::assetNames.end() ? std::string() : found->second;
    if (!a.empty()) {
        if (a == "Fir" || a == "Tree") return nudge("push_fir_" + w, "wobble_" + w, "still", "push_fir");
        if (a == "Telescope") {
            plan.act = Act::Telescope;
            // A telescope already facing the step gets neither a turn nor a rest name. One facing
            // left on a step up gets left_to_up and rests on "up".
            const auto facing = DirectionTools::fromAnimation(o.get_animation());
            // A telescope facing no way in particular is simply shown facing the step, with no turn.
            if (facing != d) {
                if (facing) plan.obstacleAnimation = DirectionTools::toString(*facing) + "_to_" + w;
                plan.obstacleRest = w;
            }
            plan.playerAnimation = "view_telescope_" + w;
            return;
        }
        if (a.rfind("PottedPlant", 0) == 0 || a == "BirdBath") {
            // Plants only rock from side to side.
            const std::string s = d == Direction::Up ? "right" : d == Direction::Down ? "left" : w;
            return nudge("push_plant_" + w, "wobble_" + s, "still",
                         a == "BirdBath" ? "push_bird_bath" : "push_plant");
        }
        if (a == "BirdTable" || a == "WateringCan")
            return nudge("kick_" + w, "kick_" + w, "still",
                         a == "BirdTable" ? "kick_bird_table" : "kick_watering_can");
        if (a == "GardenTable") return nudge("kick_" + w, "kick_" + kickSide, "still", "kick_garden_table");
    }
    if (o.type == EntityType::hedge || a.rfind("Hedge", 0) == 0) {
        plan.act = Act::Lean;
        plan.playerAnimation = "lean_" + w;
        plan.obstacleAnimation = "to_squeezed_" + DirectionTools::toOrientation(d);
        plan.obstacleRest = "squeezed_" + DirectionTools::toOrientation(d);
        return;
    }
    // A sideways step, or an exit that is already opening, falls through without a rattle.
    if (o.type == EntityType::exit && DirectionTools::isVertical(d) && o.get_animation() != "opening")
        return nudge("rattle_gate_" + w, "rattle_gate_" + w, "closed", "rattle_gate");
    if (o.type & EntityType::entrance_closed)
        return nudge("prise_hedge_gap_" + w, "prise_hedge_gap_" + w, "closed", "prise_hedge_gap");
}
