// The shared route and queue operations of every input mode.
#include "input/InputMode.h"

#include "entities/Entity.h"
#include "level/Level.h"
#include "model/DirectionTools.h"
#include "model/Entities.h"
#include "model/EntityType.h"
#include "overworld/Overworld.h"

// Virtual, so a mode can add to it; here the codes still waiting are dropped and the world's state
// and flags stay as they are.
void InputMode::clearInputQueue() {
    overworld.inputQueue.clear();
}

void InputMode::doInput() {
    // walkRoute puts a 1 in front of its steps, so even a walk of one step has two entries and
    // sets both flags; a lone code sets neither.
    if (overworld.inputQueue.size() > 1) {
        overworld.firstMove = true;
        overworld.longWalk = true;
    }
    // A world busy with a step is left alone and the codes stay in the queue.
    if (overworld.state == PlayerState::Still) overworld.checkInput();
}

// A bench cell is refused before the path finder is asked, so overrides cannot make it standable.
bool InputMode::isStandable(int32_t x, int32_t y, const Overrides* overrides) {
    Level& level = overworld.getLevelAt(x, y);
    if (level.entities && level.entities->at(x, y, EntityType::sittable)) return false;
    return PathFinding::reachable(x, y, overworld, overrides, false, false);
}

// The side flags come from the bench type; a side counts when the bench allows it and the cell
// next to (x, y) on that side can be stood on.
bool InputMode::isSittable(bool fromLeft, bool fromRight, int32_t x, int32_t y) {
    const bool left = fromLeft && isStandable(x - 1, y, nullptr);
    const bool right = fromRight && isStandable(x + 1, y, nullptr);
    return left || right;
}

// Compares the end of the name, so "hug_left" gives Left. None of the four words ends in another,
// so their order does not matter.
std::optional<Direction> InputMode::endingDirection(const std::string& animation) {
    auto ends = [&](const std::string& word) {
        return animation.size() >= word.size() &&
               animation.compare(animation.size() - word.size(), word.size(), word) == 0;
    };
    if (ends("left")) return Direction::Left;
    if (ends("right")) return Direction::Right;
    if (ends("up")) return Direction::Up;
    if (ends("down")) return Direction::Down;
    return std::nullopt;
}

// findRoute takes no start cell, so a hugging player is moved for the length of the search and put
// back before the return. A new early return in between would leave the player on the wrong tile.
std::optional<InputMode::Route> InputMode::getRoute(int32_t x, int32_t y, const Overrides* overrides) {
    Entity& player = *overworld.player;
    const int32_t savedX = player.x;
    const int32_t savedY = player.y;
    const std::string animation = player.get_animation();
    if (startsWith(animation, "hug_") || startsWith(animation, "hugging_") ||
        startsWith(animation, "unhug_")) {
        // Searched from where the player stands once the hug is over.
        if (auto d = endingDirection(animation)) {
            // A player at x 5 in "hugging_left" is searched from x 6. Up has no shift, so that
            // search starts on the player's own tile.
            if (*d == Direction::Left) player.set_x(savedX + 1);
            if (*d == Direction::Right) player.set_x(savedX - 1);
            if (*d == Direction::Down) player.set_y(savedY - 1);
        }
    }
    int32_t ty = y;
    auto bench = overworld.entities->at(x, y, EntityType::sittable);
    auto statue = overworld.entities->at(x, y, EntityType::statue);
    bool belowStatue = false;
    if (bench) {
        const bool fl = (bench->type & EntityType::sittable_from_left) != 0;
        const bool fr = (bench->type & EntityType::sittable_from_right) != 0;
        // The other row of the bench: with bench->y at 4, a tap on row 4 gives 5 and a tap on row
        // 5 gives 4.
        const int32_t y2 = bench->y + (bench->y == y ? 1 : 0);
        // Tried in order: the sides of the tapped row, the sides of the other row, above or below
        // the tapped row, then above or below the other. The empty branches matter, since they
        // keep the tapped row and stop the later tests.
        if (isSittable(fl, fr, x, y)) {
        } else if (isSittable(fl, fr, x, y2)) {
            ty = y2;
        } else if (isStandable(x, y - 1, nullptr) || isStandable(x, y + 1, nullptr)) {
        } else if (isStandable(x, y2 - 1, nullptr) || isStandable(x, y2 + 1, nullptr)) {
            ty = y2;
        }
    } else if (statue && isStandable(x, y + 1, nullptr)) {
        ty = y + 1;
        belowStatue = true;
    }
    auto route = PathFinding::findRoute(x, ty, overworld, overrides);
    // The last step walks up into the statue, which is how the player inspects it.
    if (belowStatue && route) route->push_back(std::make_shared<Node>(x, y));
    player.set_x(savedX);
    player.set_y(savedY);
    return route;
}

bool InputMode::walkTo(int32_t x, int32_t y, const Overrides* overrides) {
    return walkRoute(getRoute(x, y, overrides), overrides);
}

// The old queue is dropped and a hug let go before the route is looked at, so both happen even
// when the result is false.
bool InputMode::walkRoute(std::optional<Route> route, const Overrides* overrides) {
    auto& queue = overworld.inputQueue;
    queue.clear();
    const std::string animation = overworld.player->get_animation();
    if (overworld.activeLevel && (startsWith(animation, "hug_") || startsWith(animation, "hugging_")))
        overworld.activeLevel->unhug();
    if (!route || route->size() < 2) return false;
    queue.push_back(1);
    // Read again because unhug may have changed the animation.
    const std::string pose = overworld.player->get_animation();
    if (startsWith(pose, "view") || startsWith(pose, "lean")) {
        if (auto d = endingDirection(pose)) overworld.takeInput(DirectionTools::toKey(*d));
    }
    // The nodes are shared pointers, so this reset also reaches the route the caller still holds.
    for (auto& node : *route)
        node->firstDir = -1;
    for (size_t i = 0; i + 1 < route->size(); ++i) {
        const Node& n = *(*route)[i];
        const Node& m = *(*route)[i + 1];
        bool test = true;
        if (overrides) {
            for (const auto& o : *overrides) {
                // The first override naming the next cell decides: an unblocked one skips the ball
                // test below, and later entries for that cell are not read.
                if (o.x && o.y && *o.x == m.x && *o.y == m.y) {
                    if (!o.blocked) test = false;
                    break;
                }
            }
        }
        if (test) {
            auto ball = overworld.entities->at(m.x, m.y, EntityType::snowball);
            // The walk stops short of the ball but still counts as a walk; with the ball on the
            // first step, the marker may be all that was queued.
            if (ball && (ball->type & EntityType::obstacle) == 0 && !queue.empty()) return true;
        }
        // From (3,4) to (4,4) queues 39. The step into a statue, from (x, y + 1) to (x, y), queues
        // 38.
        if (m.x == n.x - 1)
            queue.push_back(37);
        else if (m.x == n.x + 1)
            queue.push_back(39);
        else if (m.y == n.y - 1)
            queue.push_back(38);
        else if (m.y == n.y + 1)
            queue.push_back(40);
    }
    return true;
}
