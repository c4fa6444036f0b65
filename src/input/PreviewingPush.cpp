// Following a finger on a snowball: the chosen direction and number of pushes, the preview's own
// reading of the ball rules, the path sprites that show it, and the queued pushes when it lifts.
#include "input/PreviewingPush.h"
#include "base/MainFlags.h"

#include <cmath>
#include <cstdlib>

#include "entities/Entity.h"
#include "input/AwaitingInput.h"
#include "input/PreviewingWalk.h"
#include "level/Level.h"
#include "model/DirectionTools.h"
#include "model/Entities.h"
#include "model/EntityType.h"
#include "overworld/Overworld.h"
#include "platform/Actuator.h"
#include "platform/Clock.h"
#include "platform/Tween.h"
#include "render/SpritesheetView.h"
#include "render/camera/Camera.h"
#include "storage/Progress.h"

namespace input {

namespace {

using S = SnowballPathState;

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The prefix is completed with a direction word to name the picture; the state is what the pushed
// ball has become after the step.
struct Transition {
    const char* prefix;
    S state;
};

// The keep, shrink and grow tables by from-state (the first six states).
const Transition kKeep[] = {
    {"small_to_small_", S::Small},          {"medium_to_medium_", S::Medium},
    {"large_to_large_", S::Large},          {"small_on_medium_to_small_", S::Small},
    {"small_on_large_to_small_", S::Small}, {"medium_on_large_to_medium_", S::Medium}};
// The rows must keep the order of the enum, since previewPush indexes them by state. A small ball
// melts to Empty here, which getValidPath takes as the end of the path.
const Transition kShrink[] = {
    {"small_to_nothing_", S::Empty},          {"medium_to_small_", S::Small},
    {"large_to_medium_", S::Medium},          {"small_on_medium_to_nothing_", S::Empty},
    {"small_on_large_to_nothing_", S::Empty}, {"medium_on_large_to_small_", S::Small}};
// A large ball stays large. The stack rows speak of the top ball alone: a small one rolled off a
// medium one becomes medium.
const Transition kGrow[] = {{"small_to_medium_", S::Medium},
                            {"medium_to_large_", S::Large},
                            {"large_to_large_", S::Large},
                            {"small_on_medium_to_medium_", S::Medium},
                            {"small_on_large_to_medium_", S::Medium},
                            {"medium_on_large_to_large_", S::Large}};

// A zero vector comes back unchanged instead of being divided by zero.
platform::Point normalised(platform::Point p) {
    const double len = std::sqrt(p.x * p.x + p.y * p.y);
    return len > 0 ? platform::Point{p.x / len, p.y / len} : p;
}

} // namespace

// The pool makes a new entity when it has none to lend. The type given here is a placeholder that
// createPathPreview replaces on each use.
PreviewingPush::PreviewingPush(Overworld& overworld)
    : TouchInputMode(overworld), paths([&overworld] {
          return std::make_shared<Entity>(EntityType::snowball_path_small, overworld.update.get());
      }) {}

// A running fade ends in a callback that holds this object, so the fades have to stop before it
// goes.
PreviewingPush::~PreviewingPush() {
    for (auto& e : activePaths)
        stopFade(*e, true);
}

// getValidPath ends a path at a push from or onto one of these.
bool PreviewingPush::isStack(SnowballPathState s) {
    return s == S::SmallOnMedium || s == S::SmallOnLarge || s == S::MediumOnLarge ||
           s == S::SmallOnMediumOnLarge;
}

// Where the player must stand to push: for a ball at (5,3) pushed right, (4,3).
std::pair<int32_t, int32_t> PreviewingPush::pushingTile(Direction d) const {
    return {startX - DirectionTools::toX(d), startY - DirectionTools::toY(d)};
}

// The reverse of pushingTile: the push the player could make from the current tile. A diagonal,
// distant or shared tile gives nothing.
std::optional<Direction> PreviewingPush::adjacentPushDirection() const {
    const int32_t px = overworld.player->x;
    const int32_t py = overworld.player->y;
    if (py == startY && px == startX + 1) return Direction::Left;
    if (py == startY && px == startX - 1) return Direction::Right;
    if (px == startX && py == startY - 1) return Direction::Down;
    if (px == startX && py == startY + 1) return Direction::Up;
    return std::nullopt;
}

// The touch has to be handed over before the mode becomes current; without one, the queue is
// cleared and nothing else is set up.
void PreviewingPush::activate() {
    clearInputQueue();
    if (!touch) return;
    startTouchX = previousTouchX = touch->x;
    startTouchY = previousTouchY = touch->y;
    platform::Point p = overworld.getTileAt(touch->x, touch->y);
    startX = previousTileX = static_cast<int32_t>(std::floor(p.x));
    startY = previousTileY = static_cast<int32_t>(std::floor(p.y));
    startTime = platform::Clock::now();
    // Read once at the start: the swipe test in onTouchMove judges directions from this state for
    // the whole gesture.
    state = getState(startX, startY);
    moved = swiped = suspiciouslyQuickSwipe = false;
    // Without a fixed direction the route leads to the ball's own tile, as for a plain tap; with
    // one it leads to the tile behind the ball.
    if (mode == PreviewingPushMode::AnyDirection || !direction) {
        route = getRoute(startX, startY, nullptr);
    } else {
        auto [x, y] = pushingTile(*direction);
        route = getRoute(x, y, nullptr);
    }
    // With moved still false, updateAnyDirection keeps the route just found, which a tap walks
    // when the finger lifts. In single-direction mode this already previews one push.
    update(startX, startY);
    draw();
    follow(this);
    // getTile goes through the camera's matrix, so a moving camera would change the tile under a
    // resting finger. deactivate resumes the tween.
    if (overworld.camera) platform::Tween::pause(overworld.camera);
}

void PreviewingPush::deactivate() {
    // A gesture takes its pictures away at once, while after a plain tap they linger: the push
    // hints for 0.5, and the walk for 0.1 while the player has yet to show competence.
    const bool gesture = moved || swiped || mode == PreviewingPushMode::SingleDirection;
    fade(gesture ? 0 : 0.5);
    if (overworld.previewingWalk)
        overworld.previewingWalk->fade(gesture || Progress::hasDisplayedCompetence() ? 0 : 0.1);
    stopFollowing();
    if (overworld.camera) platform::Tween::resume(overworld.camera);
}

platform::Point PreviewingPush::getTile() {
    const double s = overworld.camera->get_scale() / screenDPI;
    if (MainFlags::minTileSizeOnScreen > s) {
        // Tiles smaller than the minimum on screen: a fixed finger travel counts as one tile.
        const double u = MainFlags::minTileSizeOnScreen * screenDPI;
        // The start point is converted once and the finger's travel added in tiles: if u is 60, a
        // move of 90 to the right adds 1.5 tiles, however small the tiles are drawn.
        platform::Point p = overworld.camera->get_inverseMatrix().transformPoint({startTouchX, startTouchY});
        return {p.x + (touch->x - startTouchX) / u, p.y + (touch->y - startTouchY) / u};
    }
    return overworld.camera->get_inverseMatrix().transformPoint({touch->x, touch->y});
}

// Two readings of the finger: entering another tile sets direction and length by distance, while
// motion inside the first tile picks a direction by its angle. onTouchEnd calls this too, so the
// final position counts.
void PreviewingPush::onTouchMove(platform::Event&) {
    if (!touch) return;
    platform::Point p = getTile();
    const auto tx = static_cast<int32_t>(std::floor(p.x));
    const auto ty = static_cast<int32_t>(std::floor(p.y));
    // After a path was cut for speed, the next event is evaluated even on the same tile, so the
    // full length returns once the quick-swipe time is over.
    if (tx != previousTileX || ty != previousTileY || suspiciouslyQuickSwipe) {
        suspiciouslyQuickSwipe = false;
        update(tx, ty);
        moved = true;
        previousTileX = tx;
        previousTileY = ty;
        return;
    }
    // Swipes by angle count until the finger has first left the ball's tile; from then on tiles
    // alone decide.
    if (mode != PreviewingPushMode::AnyDirection || moved || tx != startX || ty != startY) return;
    double vx = touch->x - previousTouchX;
    double vy = touch->y - previousTouchY;
    const double len = std::sqrt(vx * vx + vy * vy);
    // Once a swipe has been cancelled a new one needs three times the travel: at a screenDPI of
    // 160, 24 instead of 8. This keeps a small tremble from choosing again.
    const double threshold = (swiped && !direction ? 0.15 : 0.05) * screenDPI;
    // Below the threshold the reference point stays, so slow motion adds up.
    if (len <= threshold) return;
    vx /= len;
    vy /= len;
    std::optional<Direction> best;
    double bestScore = -1;
    for (Direction d : {Direction::Left, Direction::Right, Direction::Up, Direction::Down}) {
        // Obstacles are ignored so that a swipe towards a blocked cell still gets a direction; the
        // lift then answers with a stumble or a walk up to the ball.
        auto step = previewPush(state, startX, startY, d, true);
        if (!step) continue;
        platform::Point v = getSwipeVector(d, state, step->state);
        const double score = vx * v.x + vy * v.y;
        // Both vectors have length 1, so the score is the cosine of the angle between them; above
        // 0.25 means within about 75 degrees. The best match wins, and on a tie the earlier
        // direction.
        if (score > 0.25 && score > bestScore) {
            best = d;
            bestScore = score;
        }
    }
    // Swiping against the chosen direction, or along none that fits, cancels the choice. With
    // swiped still set, lifting now gives a shrug.
    if (!best || (direction && DirectionTools::opposite(*best) == *direction)) {
        direction.reset();
        length = 0;
        path.clear();
        route.reset();
        draw();
    } else {
        // Treated as if the finger had reached the neighbouring tile, which asks for exactly one
        // push.
        update(startX + DirectionTools::toX(*best), startY + DirectionTools::toY(*best));
        swiped = true;
    }
    // The next swipe is measured from here, so a reversal is noticed without first undoing the
    // earlier travel.
    previousTouchX = touch->x;
    previousTouchY = touch->y;
}

void PreviewingPush::update(int32_t x, int32_t y) {
    if (mode == PreviewingPushMode::AnyDirection)
        updateAnyDirection(x, y);
    else
        updateSingleDirection(x, y);
}

void PreviewingPush::updateAnyDirection(int32_t x, int32_t y) {
    if (x == startX && y == startY) {
        direction.reset();
        length = 0;
        path.clear();
        // Coming back to the ball after moving means calling it off, so the tap's route goes as
        // well. Before any move it must stay.
        if (moved) route.reset();
        draw();
        return;
    }
    const auto old = direction;
    direction = getDirection(x - startX, y - startY);
    // getDirection has no answer for an exact diagonal with nothing chosen before. This fallback
    // always has one, so the uses of direction below are valid.
    if (!direction) direction = getDirection2();
    // The finger's distance along the push direction: an offset of (3,1) with Right gives 3. On a
    // diagonal that keeps an older, opposite direction it is negative, and the path comes out
    // empty.
    const int32_t count =
        DirectionTools::toX(*direction) * (x - startX) + DirectionTools::toY(*direction) * (y - startY);
    path = getValidPath(startX, startY, *direction, count);
    length = static_cast<int32_t>(path.size());
    // A fast flick easily overshoots, so it counts as one push until quickSwipeSeconds have
    // passed. The flag makes the next move event measure again.
    if (length >= 2 && platform::Clock::now() - startTime < quickSwipeSeconds) {
        path.resize(1);
        length = 1;
        suspiciouslyQuickSwipe = true;
    }
    // The route depends on the tile behind the ball and not on the length, so the search runs
    // again just when the direction changes.
    if (direction != old) {
        auto [px, py] = pushingTile(*direction);
        if (isStandable(px, py, nullptr))
            route = getRoute(px, py, nullptr);
        else
            route.reset();
    }
    draw();
}

// On an exact diagonal the current direction holds, which stops the preview flickering between two
// axes; it may be unset.
std::optional<Direction> PreviewingPush::getDirection(int32_t dx, int32_t dy) {
    const int32_t a = std::abs(dx);
    const int32_t b = std::abs(dy);
    if (a == b) return direction;
    if (a > b) return dx < 0 ? Direction::Left : Direction::Right;
    return dy < 0 ? Direction::Up : Direction::Down;
}

// Uses the finger's raw travel instead of tiles. Equal travel on both axes goes sideways, and no
// travel at all gives Right.
Direction PreviewingPush::getDirection2() {
    const double dx = touch ? touch->x - startTouchX : 0;
    const double dy = touch ? touch->y - startTouchY : 0;
    if (std::abs(dy) > std::abs(dx)) return dy < 0 ? Direction::Up : Direction::Down;
    return dx < 0 ? Direction::Left : Direction::Right;
}

void PreviewingPush::updateSingleDirection(int32_t x, int32_t y) {
    // A handed-over touch always brings its direction; without one the finger is simply followed.
    if (!direction) return updateAnyDirection(x, y);
    const int32_t dx = x - startX;
    const int32_t dy = y - startY;
    const int32_t sx = DirectionTools::toX(*direction);
    const int32_t sy = DirectionTools::toY(*direction);
    const auto dominant = getDirection(dx, dy);
    // The second test finds any offset across the push line: for Right, (3,0) gives 0 on both
    // sides and stays, while (3,1) gives 1 against 0 and hands over. The first catches (-1,0),
    // which is on the line but backwards.
    if ((dominant && *dominant == DirectionTools::opposite(*direction)) || sx * dy != -dx * sy) {
        // Back or sideways off the push line: the finger goes on choosing a walk.
        if (touch && overworld.previewingWalk) {
            touch->offset(0, 0);
            // The walk preview gets the touch before it becomes current. After the switch this
            // mode must not draw, hence the return.
            overworld.previewingWalk->with(touch);
            overworld.set_inputMode(overworld.previewingWalk);
        }
        return;
    }
    // A finger still resting on the ball counts as one push, as the direction is already settled.
    const int32_t count = std::max(1, sx * dx + sy * dy);
    path = getValidPath(startX, startY, *direction, count);
    length = static_cast<int32_t>(path.size());
    if (length >= 2 && platform::Clock::now() - startTime < quickSwipeSeconds) {
        path.resize(1);
        length = 1;
        suspiciouslyQuickSwipe = true;
    }
    draw();
}

void PreviewingPush::onTouchEnd(platform::Event& event) {
    if (!touch) return;
    // May change direction, length or even the current mode, so nothing below may be worked out
    // before it.
    onTouchMove(event);
    // The last move may have handed the finger to the walk preview; it joined this end too late to
    // hear it, so it is given the end here rather than waiting for one that never comes.
    if (overworld.inputMode.get() != this) {
        if (overworld.previewingWalk && overworld.inputMode == overworld.previewingWalk)
            overworld.previewingWalk->onTouchEnd(event);
        return;
    }
    const auto adjacent = adjacentPushDirection();
    auto shrug = [this] { overworld.doShrug(); };
    // The player stands behind a ball that cannot move: it starts the step and takes it back.
    auto stumble = [this](Direction d) { overworld.doStumble(DirectionTools::toString(d)); };
    // A possible push: the queue becomes the marker, the walk to the tile behind the ball, a
    // second 1, and one arrow code per push. If the player is already there, walkRoute returns
    // false with an empty queue and just the pushes are queued.
    if (length > 0 && direction) {
        if (length >= 2 && *direction == Direction::Right && !Progress::hasBeenPromptedToSwipeMultiple())
            Progress::didSwipeMultiple();
        if (walkRoute(route, nullptr)) overworld.inputQueue.push_back(1);
        for (int32_t i = 0; i < length; ++i)
            overworld.inputQueue.push_back(DirectionTools::toKey(*direction));
        doInput();
    } else if (moved || swiped || mode == PreviewingPushMode::SingleDirection) {
        // A gesture that leads to no possible push. Without a direction there is nothing to try;
        // with one, the player stumbles if already behind the ball.
        if (!direction) {
            shrug();
        } else if (adjacent && *adjacent == *direction) {
            stumble(*direction);
        } else if (walkRoute(route, nullptr)) {
            // One more step after the walk, so the player arrives behind the ball and tries the
            // push that the preview found impossible.
            overworld.inputQueue.push_back(DirectionTools::toKey(*direction));
            doInput();
        } else {
            shrug();
        }
    } else if (adjacent) {
        // The cell beyond the ball: player at (4,3) and ball at (5,3) look at (6,3). A tap from
        // beside the ball stumbles when that cell is blocked and the push fails; if the push is
        // possible nothing is queued, since pushing takes a swipe.
        const int32_t bx = startX + DirectionTools::toX(*adjacent);
        const int32_t by = startY + DirectionTools::toY(*adjacent);
        if (getValidPath(startX, startY, *adjacent, 1).empty() &&
            overworld.entities->at(bx, by, EntityType::blocking))
            stumble(*adjacent);
    } else if (walkRoute(route, nullptr)) {
        doInput();
        // Shows a newer player where the walk goes; deactivate then fades it after a short delay.
        if (!Progress::hasDisplayedCompetence() && overworld.previewingWalk)
            overworld.previewingWalk->draw(route);
    } else {
        shrug();
    }
    // Comes last because leaving the mode runs deactivate, which reads moved and swiped to choose
    // the fade delay.
    overworld.set_inputMode(overworld.awaitingInput);
}

// In a dream with a fake level the balls are read from that level's grid, as previewPush does; the
// two must agree or a path would start from the wrong state.
SnowballPathState PreviewingPush::getState(int32_t x, int32_t y) {
    Level& level = overworld.dream && overworld.fakeLevel ? *overworld.fakeLevel : overworld.getLevelAt(x, y);
    Entities* grid = level.entities.get();
    if (!grid) return S::Empty;
    bool s = false, m = false, l = false;
    if (auto e = grid->at(x, y, EntityType::small)) {
        const std::string a = e->get_animation();
        // Just the resting pictures count, so a small or medium ball in the middle of another
        // animation is not seen. A large one counts by being there.
        s = a == "small" || a == "small_on_medium" || a == "small_on_large";
    }
    if (auto e = grid->at(x, y, EntityType::medium)) {
        const std::string a = e->get_animation();
        m = a == "medium" || a == "medium_on_large";
    }
    l = grid->at(x, y, EntityType::large) != nullptr;
    // The fullest stack is tested first; otherwise a stack of three would match the small and
    // medium test.
    if (s && m && l) return S::SmallOnMediumOnLarge;
    if (s && m) return S::SmallOnMedium;
    if (s && l) return S::SmallOnLarge;
    if (s) return S::Small;
    if (m && l) return S::MediumOnLarge;
    if (m) return S::Medium;
    if (l) return S::Large;
    return S::Empty;
}

// Plays the pushes one after another without touching the world, carrying the ball's state and
// cell along. The result may be shorter than count, and is empty when count is zero or negative.
std::vector<PushStep> PreviewingPush::getValidPath(int32_t x, int32_t y, Direction d, int32_t count) {
    std::vector<PushStep> out;
    SnowballPathState s = getState(x, y);
    const int32_t sx = DirectionTools::toX(d);
    const int32_t sy = DirectionTools::toY(d);
    // Checked for the first push alone: afterwards the player stands on the cell the ball has just
    // left.
    if (!isStandable(x - sx, y - sy, nullptr)) return out;
    for (int32_t i = 0; i < count; ++i) {
        auto step = previewPush(s, x, y, d);
        // A ball that would melt away ends the path before that push, so the push is neither shown
        // nor queued.
        if (!step || step->state == S::Empty) break;
        out.push_back(*step);
        // The push that builds a stack or takes one apart is kept, but is the last.
        if (isStack(s) || isStack(step->state)) break;
        s = step->state;
        x += sx;
        y += sy;
    }
    return out;
}

// One push by the rules of this preview: nothing when it is refused, otherwise the picture, its
// tile and the new state. Balls on the target cell are looked at first, then obstacles, then the
// floor.
std::optional<PushStep> PreviewingPush::previewPush(SnowballPathState from, int32_t x, int32_t y, Direction d,
                                                    bool ignoreObstacles) {
    const int32_t tx = x + DirectionTools::toX(d);
    const int32_t ty = y + DirectionTools::toY(d);
    // The level is chosen by the target cell, and its grid also answers for the ball's own cell
    // further down.
    Level& level =
        overworld.dream && overworld.fakeLevel ? *overworld.fakeLevel : overworld.getLevelAt(tx, ty);
    Entities* grid = level.entities.get();
    if (!grid) return std::nullopt;
    const std::string word = DirectionTools::toString(d);
    auto made = [&](const char* prefix, S to, int32_t px, int32_t py) {
        return PushStep{px, py, std::string(prefix) + word, to};
    };
    const bool small = grid->at(tx, ty, EntityType::small) != nullptr;
    const bool medium = grid->at(tx, ty, EntityType::medium) != nullptr;
    const bool large = grid->at(tx, ty, EntityType::large) != nullptr;
    // Nothing goes on top of a small ball, whatever lies under it.
    if (small) return std::nullopt;
    if (medium) {
        // A medium ball carries just a lone small one. The top of a stack cannot be pushed
        // straight onto another ball, since its from-state is not Small.
        if (from != S::Small) return std::nullopt;
        if (large) return made("small_to_small_dizedur_", S::SmallOnMediumOnLarge, tx, ty);
        return made("small_to_small_on_medium_", S::SmallOnMedium, tx, ty);
    }
    if (large) {
        if (from == S::Small) return made("small_to_small_on_large_", S::SmallOnLarge, tx, ty);
        if (from == S::Medium) return made("medium_to_medium_on_large_", S::MediumOnLarge, tx, ty);
        return std::nullopt;
    }
    const bool obstacle = grid->at(tx, ty, EntityType::obstacle) != nullptr;
    bool rolling = false;
    {
        auto ball = grid->at(x, y, EntityType::small);
        if (!ball) ball = grid->at(x, y, EntityType::medium);
        // A ball whose animation ends in the push's own word, such as "left", is taken to be
        // rolling that way already. This refuses medium and large balls below, but not small ones.
        rolling = ball && endsWith(ball->get_animation(), word);
    }
    if (!ignoreObstacles && obstacle) return std::nullopt;
    const Transition* table = nullptr;
    if (overworld.dream) {
        // In a dream the ball keeps its size on snow and shrinks elsewhere; outside one it grows
        // on snow and keeps its size on grass. Other floors refuse it unless obstacles are
        // ignored.
        table = grid->at(tx, ty, EntityType::snow) ? kKeep : kShrink;
    } else {
        auto floor = grid->at(tx, ty, EntityType::floor);
        if (!floor) return std::nullopt;
        if (floor->type == EntityType::snow)
            table = kGrow;
        else if (ignoreObstacles || floor->type == EntityType::grass)
            table = kKeep;
        else
            return std::nullopt;
    }
    // Has to stand before the lookup: the tables have six rows, and these two states have none.
    if (from == S::SmallOnMediumOnLarge || from == S::Empty) return std::nullopt;
    if ((from == S::Medium || from == S::Large) && rolling) return std::nullopt;
    // A medium ball on snow outside a dream takes "medium_to_large_"; with "left" added, that is
    // the picture's name, and the new state is Large.
    const Transition& t = table[static_cast<int>(from)];
    // Taking the top ball off a stack: its picture starts on the stack's tile.
    if (from == S::SmallOnMedium || from == S::SmallOnLarge || from == S::MediumOnLarge)
        return d == Direction::Down ? made(t.prefix, t.state, x, ty) : made(t.prefix, t.state, x, y);
    return made(t.prefix, t.state, tx, ty);
}

// The way a finger is expected to move for this push, at length 1 so that onTouchMove can compare
// angles. Sideways pushes slant where the ball climbs or drops; up and down do not.
platform::Point PreviewingPush::getSwipeVector(Direction d, SnowballPathState from, SnowballPathState to) {
    switch (d) {
    case Direction::Up:
        return {0, -1};
    case Direction::Down:
        return {0, 1};
    case Direction::Left:
        return normalised(getLeftSwipeVector(from, to));
    case Direction::Right:
        break;
    }
    return normalised(getRightSwipeVector(from, to));
}

// Negative y is upwards, so climbing slants up and leaving a stack slants down. Small onto medium,
// (-48,-24), becomes about (-0.89,-0.45) once normalised.
platform::Point PreviewingPush::getLeftSwipeVector(SnowballPathState from, SnowballPathState to) {
    switch (from) {
    case S::Small:
        if (to == S::SmallOnMedium) return {-48, -24};
        if (to == S::SmallOnLarge) return {-48, -32};
        if (to == S::SmallOnMediumOnLarge) return {-48, -54};
        return {-1, 0};
    case S::Medium:
        return to == S::MediumOnLarge ? platform::Point{-48, -30} : platform::Point{-1, 0};
    case S::SmallOnMedium:
        return {-48, 24};
    case S::SmallOnLarge:
        return {-48, 32};
    case S::MediumOnLarge:
        return {-48, 30};
    default:
        return {-1, 0};
    }
}

// The left vector mirrored, so a new slant has to be entered just once.
platform::Point PreviewingPush::getRightSwipeVector(SnowballPathState from, SnowballPathState to) {
    platform::Point p = getLeftSwipeVector(from, to);
    return {-p.x, p.y};
}

void PreviewingPush::draw() {
    // Both previews are rebuilt from nothing, so sprites from the last finger position cannot
    // remain.
    clear();
    if (overworld.previewingWalk) overworld.previewingWalk->clear();
    if (direction) {
        if (length > 0) {
            const size_t last = static_cast<size_t>(length) - 1;
            for (size_t i = 0; i < path.size() && i <= last; ++i) {
                // Three pushes show two lines, then the ball with its arrow on the final step.
                if (i != last) {
                    createLine(path[i]);
                } else {
                    createSnowball(path[i]);
                    createArrow(path[i]);
                }
            }
        }
        if (overworld.previewingWalk) overworld.previewingWalk->draw(route, direction);
        return;
    }
    // After a gesture without a direction the screen stays empty, showing that lifting now pushes
    // nothing.
    if (moved || swiped) return;
    if (auto d = adjacentPushDirection()) {
        // Beside the ball, the push the player could make right away is hinted; if it is
        // impossible, the two directions across it are tried instead.
        if (!drawFadedPreview(*d)) {
            drawFadedPreview(DirectionTools::clockwise(*d));
            drawFadedPreview(DirectionTools::counterClockwise(*d));
        }
    } else if (Progress::hasDisplayedCompetence()) {
        if (overworld.previewingWalk) overworld.previewingWalk->draw(route);
    } else {
        for (Direction d : {Direction::Up, Direction::Down, Direction::Left, Direction::Right})
            drawFadedPreview(d);
    }
}

// Reports whether the push is possible, which draw uses to choose other hints.
bool PreviewingPush::drawFadedPreview(Direction d) {
    auto p = getValidPath(startX, startY, d, 1);
    if (p.empty()) return false;
    auto ball = createSnowball(p.front());
    auto arrow = createArrow(p.front());
    // Hints are half as strong as a chosen push: with the dream's alpha of 0.75, 0.375.
    if (ball->view) ball->view->alpha = alpha * 0.5;
    // The entity stands one row lower and the view's offset of -1 lifts the picture back. This
    // must follow createArrow, which sets the offsets to zero.
    arrow->move(0, 1);
    if (arrow->view) {
        arrow->view->alpha = alpha * 0.5;
        arrow->view->set_type(EntityType::snowball_path_important);
        arrow->view->offsetY = -1;
    }
    return true;
}

// The sprite's type follows the ball that moves, not the stack: small on large is still a small
// path. Large falls through to the default.
std::shared_ptr<Entity> PreviewingPush::createPathPreview(const std::optional<PushStep>& step) {
    if (!step) return nullptr;
    auto e = paths.get();
    int32_t type = EntityType::snowball_path_large;
    switch (step->state) {
    case S::Small:
    case S::SmallOnMedium:
    case S::SmallOnLarge:
    case S::SmallOnMediumOnLarge:
        type = EntityType::snowball_path_small;
        break;
    case S::Medium:
    case S::MediumOnLarge:
        type = EntityType::snowball_path_medium;
        break;
    default:
        break;
    }
    if (e->view) e->view->set_type(type);
    e->set_type(type);
    e->set_x(step->x);
    e->set_y(step->y);
    if (e->view) {
        // A pooled entity still has the tint and offset of its last use.
        e->view->red = e->view->green = e->view->blue = 1;
        e->view->offsetX = e->view->offsetY = 0;
    }
    // Listed both in the world and in activePaths; clear takes it out of both.
    overworld.entities->add(e);
    activePaths.push_back(e);
    return e;
}

std::shared_ptr<Entity> PreviewingPush::createTintedPiece(const std::optional<PushStep>& step,
                                                          const std::string& kind) {
    auto e = createPathPreview(step);
    if (e && e->view) {
        // Two different names meet here: the step's animation is the picture, and the mode's own
        // is the suffix that picks another sheet.
        e->view->still(step->animation + kind + animation, 0);
        e->view->alpha = alpha;
        e->view->color(color);
    }
    return e;
}

std::shared_ptr<Entity> PreviewingPush::createLine(const std::optional<PushStep>& step) {
    return createTintedPiece(step, "");
}

std::shared_ptr<Entity> PreviewingPush::createArrow(const std::optional<PushStep>& step) {
    return createTintedPiece(step, "_with_arrow");
}

std::shared_ptr<Entity> PreviewingPush::createSnowball(const std::optional<PushStep>& step) {
    auto e = createPathPreview(step);
    if (e && e->view) {
        e->view->still(step->animation + "_snowball" + animation, 0);
        e->view->alpha = alpha;
        // The ball is a light grey instead of the mode's colour, so it still looks like snow among
        // the tinted lines.
        e->view->red = e->view->green = e->view->blue = 0.9;
    }
    return e;
}

// The sprites stay in the world until the fade is over; its callback then returns them to the
// pool.
void PreviewingPush::fade(double delay) {
    fadeOut(activePaths, delay, [this] { clear(); });
}

void PreviewingPush::clear() {
    while (!activePaths.empty()) {
        auto e = activePaths.back();
        activePaths.pop_back();
        // Stopped before the entity goes back to the pool; a fade still running would otherwise
        // dim it in its next use.
        stopFade(*e);
        overworld.entities->remove(e);
        paths.free(e);
    }
}

} // namespace input
