// Following a finger that chooses where to walk: the previewed route, the hand-over to a push, and
// the walk, pose change or gesture when the finger lifts.
#include "input/PreviewingWalk.h"
#include "base/MainFlags.h"

#include <cmath>
#include <cstdlib>
#include <tuple>

#include "entities/Entity.h"
#include "input/AwaitingInput.h"
#include "input/PreviewingPush.h"
#include "level/Level.h"
#include "model/DirectionTools.h"
#include "model/Entities.h"
#include "model/EntityType.h"
#include "overworld/Overworld.h"
#include "platform/Log.h"
#include "platform/Tween.h"
#include "render/SpritesheetView.h"
#include "render/camera/Camera.h"

namespace input {

namespace {

// Previews a walk to the finger's tile and carries it out on release. Activation and each change
// of tile compute a route, which is translated into named trail pieces and drawn with pooled
// entities. A move onto a ball may instead give the touch to the push preview. On release the
// route is walked, or, when that fails, the player's pose and the tile decide the response. Pieces
// stay in the active list until they are cleared, whether by a redraw or by the end of a fade, and
// then return to the pool.
const char* name(Direction d) {
    switch (d) {
    case Direction::Left:
        return "Left";
    case Direction::Right:
        return "Right";
    case Direction::Up:
        return "Up";
    default:
        return "Down";
    }
}

bool holds(Entities* grid, int32_t x, int32_t y, int32_t type) {
    return grid && grid->at(x, y, type) != nullptr;
}

// Compares the whole type, so an entity that has further type bits besides the requested ones does
// not count.
bool holdsExactly(Entities* grid, int32_t x, int32_t y, int32_t type) {
    if (!grid) return false;
    auto e = grid->at(x, y, type);
    return e && e->type == type;
}

} // namespace

void PreviewingWalk::activate() {
    clearInputQueue();
    // The start tile must come from the at-start reading, since later readings compare themselves
    // with startX and startY.
    platform::Point p = getTile(true);
    startX = toX = static_cast<int32_t>(std::floor(p.x));
    startY = toY = static_cast<int32_t>(std::floor(p.y));
    route = getRoute(toX, toY, nullptr);
    moved = false;
    draw(route);
    follow(this);
    if (overworld.camera) platform::Tween::pause(overworld.camera);
}

void PreviewingWalk::deactivate() {
    fade(overworld.dream ? 0.1 : 0);
    stopFollowing();
    if (overworld.camera) platform::Tween::resume(overworld.camera);
}

// While getTileAt still gives the start tile, its answer stands; once it differs, the plain camera
// transform decides. Outside a dream, a point without floor is redirected to an open exit in view,
// if there is one. The result may be fractional, so callers floor it.
platform::Point PreviewingWalk::getTile(bool atStart) {
    platform::Point p = overworld.getTileAt(touch->x, touch->y);
    auto x = static_cast<int32_t>(std::floor(p.x));
    auto y = static_cast<int32_t>(std::floor(p.y));
    if (!atStart && (x != startX || y != startY)) {
        p = overworld.camera->get_inverseMatrix().transformPoint({touch->x, touch->y});
        x = static_cast<int32_t>(std::floor(p.x));
        y = static_cast<int32_t>(std::floor(p.y));
    }
    if (!overworld.dream && !overworld.entities->at(x, y, EntityType::floor)) {
        if (auto e = getExitOnScreen()) {
            p.x = e->x;
            p.y = e->y;
        }
    }
    return p;
}

// Scans the camera bounds column by column and returns the first exit that is not closed, not the
// one nearest the finger. The right and bottom bounds are exclusive.
std::shared_ptr<Entity> PreviewingWalk::getExitOnScreen() {
    const Bounds& b = overworld.camera->get_bounds();
    for (int32_t x = b.x; x < b.x + b.width; ++x)
        for (int32_t y = b.y; y < b.y + b.height; ++y) {
            auto e = overworld.entities->at(x, y, EntityType::exit);
            if (e && e->get_animation() != "closed") return e;
        }
    return nullptr;
}

// The longer axis wins: (2, -1) gives Right. Equal distances, including (0, 0) and (1, 1), give no
// direction, which also rules out a hand-over to a push.
std::optional<Direction> PreviewingWalk::getDirection(int32_t dx, int32_t dy) {
    const int32_t a = std::abs(dx);
    const int32_t b = std::abs(dy);
    if (a == b) return std::nullopt;
    if (a > b) return dx < 0 ? Direction::Left : Direction::Right;
    return dy < 0 ? Direction::Up : Direction::Down;
}

void PreviewingWalk::onTouchMove(platform::Event&) {
    if (!touch) return;
    platform::Point p = getTile(false);
    const auto x = static_cast<int32_t>(std::floor(p.x));
    const auto y = static_cast<int32_t>(std::floor(p.y));
    if (x == toX && y == toY) return;
    // toX and toY still hold the previous tile here, so this must be tested before they are
    // overwritten. Unless the flag allows it from anywhere, a push starts only when the finger
    // comes directly from the player's tile.
    const bool fromPlayer = toX == overworld.player->x && toY == overworld.player->y;
    if ((MainFlags::swipeFromMoveToPush || fromPlayer) &&
        handOverToPush(x, y, getDirection(x - toX, y - toY)))
        return;
    toX = x;
    toY = y;
    route = getRoute(x, y, nullptr);
    moved = true;
    draw(route);
}

void PreviewingWalk::onTouchEnd(platform::Event&) {
    if (!touch) return;
    platform::Point p = getTile(false);
    const auto x = static_cast<int32_t>(std::floor(p.x));
    const auto y = static_cast<int32_t>(std::floor(p.y));
    overworld.inputQueue.clear();
    Entity& player = *overworld.player;
    // Dragging away and back to the player cancels the walk without any reaction. A plain tap on
    // the player has moved unset and goes on to the pose handling below.
    if (!(moved && x == player.x && y == player.y)) {
        // The route from the last move is reused unless the finger lifts on a different tile.
        if (x != toX || y != toY) route = getRoute(x, y, nullptr);
        // The player walks up to a hedge and does not try to step into it.
        if (holdsExactly(overworld.entities.get(), x, y, EntityType::hedge) && route && route->size() > 2)
            route->pop_back();
        if (walkRoute(route, nullptr)) {
            doInput();
        } else {
            const std::string a = player.get_animation();
            auto leave = [&] {
                if (auto d = endingDirection(a)) overworld.takeInput(DirectionTools::toKey(*d));
            };
            // Viewing and leaning end on a tap anywhere that yields no walk, while sitting and
            // snoozing end only on a tap on the player.
            if (startsWith(a, "view") || startsWith(a, "lean")) {
                leave();
            } else if (x == player.x && y == player.y) {
                if (startsWith(a, "sit") || startsWith(a, "snooz"))
                    leave();
                else
                    overworld.pokePlayer();
            } else {
                overworld.doShrug();
            }
        }
    }
    // Input handled above may already have switched modes, and that newer mode must not be
    // replaced.
    if (overworld.inputMode.get() == this) overworld.set_inputMode(overworld.awaitingInput);
}

// Needs a clear direction, a ball that is not exactly a dizedur, and a standable tile behind it.
// Moving Right onto a ball at (4, 2) requires (3, 2) to be standable.
bool PreviewingWalk::handOverToPush(int32_t x, int32_t y, std::optional<Direction> d) {
    auto& push = overworld.previewingPush;
    if (!push || !touch || !d) return false;
    if (!overworld.entities->at(x, y, EntityType::snowball) ||
        holdsExactly(overworld.entities.get(), x, y, EntityType::dizedur))
        return false;
    if (!isStandable(x - DirectionTools::toX(*d), y - DirectionTools::toY(*d), nullptr)) return false;
    handFingerToPush(overworld, touch, x, y, *d);
    return true;
}

void PreviewingWalk::handFingerToPush(Overworld& world, const std::shared_ptr<TouchPoint>& touch, int32_t x,
                                      int32_t y, Direction d) {
    // The finger reads from just inside the ball on the pushing side, so the drag counts from there.
    const double ox = d == Direction::Left ? -0.49 : d == Direction::Right ? 0.49 : 0;
    const double oy = d == Direction::Up ? -0.49 : d == Direction::Down ? 0.49 : 0;
    // For a ball at (4, 2) pushed Right this is the screen position of (4.01, 2.5); pushed Left,
    // of (4.99, 2.5).
    platform::Point s = world.camera->get_matrix().transformPoint({x + 0.5 - ox, y + 0.5 - oy});
    auto& push = *world.previewingPush;
    push.direction = d;
    push.mode = PreviewingPushMode::SingleDirection;
    // Subtracting the current offset recovers the finger's unshifted position, so an earlier shift
    // is not counted twice. Direction, mode and touch are all set before the push mode becomes
    // current.
    touch->offset(s.x - (touch->x - touch->offsetX), s.y - (touch->y - touch->offsetY));
    push.with(touch);
    world.set_inputMode(world.previewingPush);
}

// Names each tile's piece by the direction entering it and the one leaving it. For (0,0), (1,0),
// (1,1) the first tile gets nothing, (1,0) gets the turn from Right to Down, and (1,1) a straight
// Down piece. Routes under two nodes give no pieces.
std::vector<std::tuple<int32_t, int32_t, std::string>>
PreviewingWalk::pieces(const std::optional<Route>& r, std::optional<Direction> endDirection) {
    std::vector<std::tuple<int32_t, int32_t, std::string>> out;
    if (!r || r->size() < 2) return out;
    std::optional<Direction> prev;
    for (size_t i = 0; i < r->size(); ++i) {
        const Node& n = *(*r)[i];
        std::optional<Direction> d;
        bool blocked = false, hedge = false, bench = false;
        if (i + 1 < r->size()) {
            const Node& m = *(*r)[i + 1];
            // The grid is looked up for each next tile, since a route may run into another level.
            Entities* grid = overworld.getLevelAt(m.x, m.y).entities.get();
            d = DirectionTools::fromXY(m.x - n.x, m.y - n.y);
            blocked = holds(grid, m.x, m.y, EntityType::obstacle | EntityType::snowball);
            hedge = holdsExactly(grid, m.x, m.y, EntityType::hedge);
            bench = (d == Direction::Right && holds(grid, m.x, m.y, EntityType::sittable_from_left)) ||
                    (d == Direction::Left && holds(grid, m.x, m.y, EntityType::sittable_from_right));
            auto exit = overworld.entities->at(m.x, m.y, EntityType::exit);
            if (exit && exit->get_animation() == "closed") blocked = true;
        }
        std::string piece;
        if (prev && d) {
            // A reversal has no picture: it is logged and the tile stays bare, but the rest of the
            // trail is still laid.
            if (*d == DirectionTools::opposite(*prev))
                platform::log(std::string("Warning: tried to draw path from ") + name(*prev) + " to " +
                              name(*d));
            else if (*d == *prev || hedge)
                piece = DirectionTools::toString(*prev);
            else
                piece = DirectionTools::toString(*prev) + "_to_" + DirectionTools::toString(*d);
        } else if (prev) {
            // The last tile has no next node, so the tile straight ahead is checked for a seat
            // that can be used from this side.
            if (!endDirection || *endDirection == *prev) {
                int32_t cx = n.x + DirectionTools::toX(*prev);
                int32_t cy = n.y + DirectionTools::toY(*prev);
                Entities* lc = overworld.getLevelAt(cx, cy).entities.get();
                const bool sittable =
                    (*prev == Direction::Right && holds(lc, cx, cy, EntityType::sittable_from_left)) ||
                    (*prev == Direction::Left && holds(lc, cx, cy, EntityType::sittable_from_right));
                piece = sittable ? DirectionTools::toString(*prev) + "_in_front_of_sittable"
                                 : DirectionTools::toString(*prev);
            } else if (*endDirection == DirectionTools::opposite(*prev)) {
                platform::log(std::string("Warning: tried to draw final path from ") + name(*prev) + " to " +
                              name(*endDirection));
            } else {
                piece = DirectionTools::toString(*prev) + "_to_" + DirectionTools::toString(*endDirection);
            }
        }
        if (!piece.empty()) out.emplace_back(n.x, n.y, piece);
        // Stopping after the piece is stored keeps the tile before the obstacle, ball, closed exit
        // or seat as the trail's end. If the very first step is blocked, nothing is drawn.
        if (bench || blocked) break;
        prev = d;
    }
    return out;
}

void PreviewingWalk::draw(const std::optional<Route>& r, std::optional<Direction> endDirection) {
    clear();
    for (auto& [x, y, piece] : pieces(r, endDirection))
        createArrow(x, y, piece);
}

void PreviewingWalk::createArrow(int32_t x, int32_t y, const std::string& animation) {
    std::shared_ptr<Entity> e;
    if (pool.empty()) {
        e = std::make_shared<Entity>(EntityType::player_path, overworld.update.get());
    } else {
        e = pool.back();
        pool.pop_back();
    }
    if (e->view) {
        // Reused pieces may come back from a fade, so alpha and colour are set again each time.
        e->view->alpha = alpha;
        e->view->color(color);
    }
    e->set_x(x);
    e->set_y(y);
    if (e->view) e->still(animation);
    overworld.entities->add(e);
    activePaths.push_back(e);
}

PreviewingWalk::~PreviewingWalk() {
    for (auto& e : activePaths)
        stopFade(*e, true);
}

void PreviewingWalk::clear() {
    while (!activePaths.empty()) {
        // The piece leaves the list before its fade is stopped, because the fade's completion
        // calls clear again. That nested call then cannot pool the same piece twice, and the outer
        // loop finds the list empty.
        auto e = activePaths.back();
        activePaths.pop_back();
        // A fade still running ends here; its completion clears what is left.
        stopFade(*e);
        overworld.entities->remove(e);
        pool.push_back(e);
    }
}

// Pieces remain active while fading, so a draw in the meantime clears them at once and reuses
// them.
void PreviewingWalk::fade(double delay) {
    fadeOut(activePaths, delay, [this] { clear(); });
}

} // namespace input
