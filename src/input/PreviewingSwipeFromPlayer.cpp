// Swiping on the player's own tile: the chosen step is taken when the finger lifts; a finger that
// leaves the tile goes on as a walk preview.
#include "input/PreviewingSwipeFromPlayer.h"

#include <cmath>

#include "entities/Entity.h"
#include "input/AwaitingInput.h"
#include "input/PreviewingWalk.h"
#include "model/DirectionTools.h"
#include "model/Entities.h"
#include "model/EntityType.h"
#include "overworld/Overworld.h"
#include "platform/Tween.h"
#include "render/camera/Camera.h"

namespace input {

// Turns a finger held on the player into at most one step, or passes it on to another mode.
// Activation stores the finger's position and tile; later moves inside that tile update the chosen
// direction, while a move outside it hands the touch to the push or walk preview. Nothing is
// queued until the finger lifts, so a direction can still be changed or cancelled.
std::pair<int32_t, int32_t> PreviewingSwipeFromPlayer::fingerTile() const {
    platform::Point p = overworld.camera->get_inverseMatrix().transformPoint({touch->x, touch->y});
    return {static_cast<int32_t>(std::floor(p.x)), static_cast<int32_t>(std::floor(p.y))};
}

void PreviewingSwipeFromPlayer::activate() {
    clearInputQueue();
    swiped = false;
    direction.reset();
    if (!touch) return;
    previousTouchX = touch->x;
    previousTouchY = touch->y;
    std::tie(previousTileX, previousTileY) = fingerTile();
    follow(this);
    platform::Tween::pause(overworld.camera);
}

void PreviewingSwipeFromPlayer::deactivate() {
    stopFollowing();
    platform::Tween::resume(overworld.camera);
}

// Scores each direction by projecting the swipe onto it, keeping the highest. For (0.6, 0.8) Right
// scores 0.6, then Down beats it with 0.8.
std::optional<Direction> PreviewingSwipeFromPlayer::best(double vx, double vy) {
    std::optional<Direction> found;
    double score = 0.25;
    for (Direction d : {Direction::Left, Direction::Right, Direction::Up, Direction::Down}) {
        const double s = vx * DirectionTools::toX(d) + vy * DirectionTools::toY(d);
        if (s > score) {
            score = s;
            found = d;
        }
    }
    return found;
}

void PreviewingSwipeFromPlayer::onTouchMove(platform::Event&) {
    update();
}

void PreviewingSwipeFromPlayer::update() {
    if (!touch) return;
    if (touch->x == previousTouchX && touch->y == previousTouchY) return;
    auto [x, y] = fingerTile();
    if (x == previousTileX && y == previousTileY) {
        const double vx = touch->x - previousTouchX;
        const double vy = touch->y - previousTouchY;
        const double len = std::sqrt(vx * vx + vy * vy);
        // After a cancelled swipe a new one must be longer: 14.4 pixels at 96 DPI instead of 4.8,
        // so small jitter does not choose a step again.
        const double threshold = (swiped && !direction ? 0.15 : 0.05) * screenDPI;
        // Below the threshold the movements add up: the start point stays.
        if (len <= threshold) return;
        auto b = best(vx / len, vy / len);
        // Swiping back cancels instead of reversing: Right followed by Left leaves no direction,
        // and only a further swipe picks one.
        if (!b || (direction && *direction == DirectionTools::opposite(*b))) {
            direction.reset();
        } else {
            direction = b;
            swiped = true;
        }
        // The next swipe is measured from here, so a turn is judged by its own movement and not by
        // the whole drag.
        previousTouchX = touch->x;
        previousTouchY = touch->y;
        return;
    }
    // The finger left the player's tile: onto a loose ball beside, it pushes; else it walks.
    const auto d = DirectionTools::fromXY(x - previousTileX, y - previousTileY);
    auto ball = overworld.entities->at(x, y, EntityType::snowball);
    if (d && ball && (ball->type & EntityType::obstacle) == 0 && overworld.previewingPush) {
        PreviewingWalk::handFingerToPush(overworld, touch, x, y, *d);
        return;
    }
    if (overworld.previewingWalk) {
        // The touch is set before the mode changes because the walk preview reads it as soon as it
        // activates.
        overworld.previewingWalk->with(touch);
        overworld.set_inputMode(overworld.previewingWalk);
    }
}

void PreviewingSwipeFromPlayer::onTouchEnd(platform::Event&) {
    if (!touch) return;
    const std::string a = overworld.player->get_animation();
    if (direction) {
        overworld.takeInput(DirectionTools::toKey(*direction));
    } else if (startsWith(a, "view") || startsWith(a, "lean") || startsWith(a, "sit") ||
               startsWith(a, "snooz")) {
        // Without a swipe, a player in one of these poses steps the way the pose ends, if it has
        // such a direction.
        if (auto d = endingDirection(a)) overworld.takeInput(DirectionTools::toKey(*d));
    } else {
        platform::Point p = overworld.getTileAt(touch->x, touch->y);
        const auto x = static_cast<int32_t>(std::floor(p.x));
        const auto y = static_cast<int32_t>(std::floor(p.y));
        if (x == previousTileX && y == previousTileY) {
            // A tap on the player's own tile pokes; so does a tap resolved to another tile that no
            // route can reach.
            overworld.pokePlayer();
        } else if (walkRoute(getRoute(x, y, nullptr), nullptr)) {
            doInput();
        } else {
            overworld.pokePlayer();
        }
    }
    overworld.set_inputMode(overworld.awaitingInput);
}

} // namespace input
