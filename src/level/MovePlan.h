// What one step toward a tile does to the balls there, decided from the grids alone before anything
// is changed or shown: which ball moves where, whether it grows, which floor turns to grass, the
// animation, still, sound and floor track names, or that the step is blocked.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "model/Direction.h"

class Entities;
class Entity;

struct MovePlan {
    enum class Kind {
        // Nothing at the target tile: the player walks.
        Plain,
        // The step is refused.
        Blocked,
        // Something blocking stands at the target tile (obstacle, closed entrance, closed exit).
        Obstacle,
        // The top ball of a stack at the target rolls to the tile beyond; the player stays.
        RollOff,
        // A lone ball moves one tile and the player follows.
        Push,
        // A lone ball moves onto a bigger ball beyond.
        Stack,
        // A small ball moves onto a medium ball on a large ball: a snowman.
        Snowman,
    };

    Kind kind = Kind::Plain;
    // The ball that moves, the first floor beyond it, the obstacle found.
    std::shared_ptr<Entity> ball;
    std::shared_ptr<Entity> floorB;
    std::shared_ptr<Entity> obstacle;
    // A snowman's middle and base balls (already beyond).
    std::shared_ptr<Entity> middle;
    std::shared_ptr<Entity> base;
    // The type the ball grows to on snow (0: it keeps its size), and whether its view follows at
    // once or only after the roll (a rolling ball re-files itself when it lands).
    int32_t growTo = 0;
    bool viewAtOnce = true;
    // The floor beyond is snow and turns to grass.
    bool snowToGrass = false;
    // Names: + the direction word for the animation and the track.
    std::string animation;
    std::string rest;
    std::string sound;
    std::string track;
    std::string trackDone;
    // The sound starts before the chains are queued (a large ball's push), not after them: a sound
    // missing from the pack then stops the step before anything of it is shown.
    bool soundFirst = false;
    // A small ball rolled off a medium ball: the swipe-off-a-stack hint has been learnt.
    bool rolledOffMedium = false;

    // What the player does with the obstacle found (Kind::Obstacle).
    enum class Act {
        // Nothing: the step is refused.
        None,
        // Sit down on a bench entered from a side it is sat on from.
        Sit,
        // Hug a snowman (any of its three balls).
        Hug,
        // Look up at a statue.
        Inspect,
        // The player plays `playerAnimation` on the spot, the obstacle `obstacleAnimation` then rests on
        // `obstacleRest`; the step changes nothing worth an undo step (a kicked bench, a wobbled fir, a
        // rattled gate...).
        Nudge,
        // Look through the telescope, which first turns from `obstacleAnimation` when not facing the step.
        Telescope,
        // Lean into a hedge.
        Lean,
    };
    Act act = Act::None;
    std::string playerAnimation;
    std::string obstacleAnimation;
    std::string obstacleRest;

    // Reads `level` (the handling level's grid) for the balls and floors and `world` for obstacles
    // and exits at the target tile (px + dx, py + dy). Changes nothing.
    static MovePlan decide(const Entities& level, const Entities* world, int32_t px, int32_t py, Direction d);

    // Fills in what the player does with `plan.obstacle` stepping in direction d from row py.
    static void react(MovePlan& plan, int32_t py, Direction d);
};
