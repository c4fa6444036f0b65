// Butterflies: idle cycles of circling, figures of eight and short flights, landing and perching on
// hedges and on a player who stands still, and fleeing from a player who comes close. Everything is
// chained on the butterfly's animator queue; callbacks hold the butterfly weakly, so a butterfly
// that is gone is left alone.
#include <algorithm>

#include "audio/SoundEffects.h"
#include "entities/Entity.h"
#include "entities/EntityRoom.h"
#include "model/Cell.h"
#include "model/DirectionTools.h"
#include "model/Entities.h"
#include "model/EntityType.h"
#include "model/Random.h"
#include "render/AnimatorQueue.h"
#include "render/PlayAnimator.h"
#include "render/SpritesheetAnimator.h"
#include "render/SpritesheetView.h"

namespace {

// Plans a butterfly's behaviour one cycle at a time on its animator queue. A cycle first tries to
// flee from the player, then to land on them, and otherwise draws a hedge landing, a short flight
// or a figure of eight; its last entry plans the next cycle. Changes of cell are mostly queued as
// callbacks, so x and y stay as they were until the queue gets there. Since the player can move in
// the meantime, landings look at the player again once they have played.
bool startsWith(const std::string& s, const std::string& prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

EntityRoom* roomOf(const Entity& e) {
    return e.parent ? e.parent->room : nullptr;
}

// Null when the butterfly is in no grid, its grid has no room or the room gives no player; callers
// treat these alike, as no player to react to.
std::shared_ptr<Entity> playerOf(const Entity& e) {
    EntityRoom* room = roomOf(e);
    return room ? room->worldPlayer() : nullptr;
}

// Judged by the name of the animation started last, so a player that has started none counts as
// not standing.
bool standing(const Entity& player) {
    return startsWith(player.get_animation(), "stand_");
}

// A callback that runs an operation on the butterfly if it still exists.
template <class F> std::function<void()> later(Entity& e, F operation) {
    // A strong pointer would sit in the queue of the very entity it points to and keep it alive.
    // For an entity not held by a shared pointer the weak one is empty and the callback does
    // nothing.
    std::weak_ptr<Entity> weak = e.weak_from_this();
    return [weak, operation] {
        if (auto self = weak.lock()) operation(*self);
    };
}

} // namespace

void Entity::butterflyIdle() {
    if (!butterflyMoveAwayFromPlayer()) {
        const int circles = Random::int_(2);
        for (int i = 0; i < circles; ++i)
            queue()->idle("circle", 0, false);
        if (!butterflyLandOnPlayer()) {
            // Two of the six entries are empty, so an even draw gives a figure of eight one time
            // in three and each direction one time in six.
            const std::vector<std::optional<Direction>> picks = {Direction::Left, Direction::Right,
                                                                 Direction::Up,   Direction::Down,
                                                                 std::nullopt,    std::nullopt};
            const std::optional<Direction> d = *Random::choice(picks);
            if (!d)
                butterflyFigureOfEight();
            else if (!butterflyLandOnHedge(*d))
                butterflyMove(*d);
        }
    }
    // Appended last, so the next cycle is planned from the cell this one reaches. When nothing
    // else could be queued, the next cycle simply draws again.
    queue()->call(later(*this, [](Entity& e) { e.butterflyIdle(); }));
}

bool Entity::butterflyLandOnPlayer() {
    auto player = playerOf(*this);
    if (!player || player->x != x || player->y != y || !standing(*player)) return false;
    // The player's cell can already match while the picture is still drawn off it; landing waits
    // until both agree.
    if (!player->view || player->view->offsetX != 0 || player->view->offsetY != 0) return false;
    auto q = queue();
    q->idle("land_on_player", 0, false);
    // Must directly follow the landing: the check recognises it by the current animation's name,
    // which the first perch would replace.
    q->call(later(*this, [](Entity& e) { e.butterflyAlightIfPlayerNearby(); }));
    q->call([] { SoundEffects::play("butterfly_land_on_player"); });
    // Queued as a callback because it reads how far the player's animation has got at that moment,
    // not at planning time.
    q->call(later(*this, [](Entity& e) { e.butterflyPerchOnPlayer(); }));
    const int perches = Random::int_(6, 2);
    for (int i = 0; i < perches; ++i)
        q->idle("perch_on_player", 0, false);
    q->idle("alight_from_player", 0, false);
    return true;
}

bool Entity::butterflyLandOnHedge(Direction d) {
    // Hedges are looked up in the grid above the level's own, with the same coordinates, so both
    // grids are needed.
    if (!parent || !parent->parent || !parent->allAt(x, y).inside) return false;
    const int32_t dx = DirectionTools::toX(d), dy = DirectionTools::toY(d);
    if (!parent->parent->at(x + dx, y + dy, EntityType::hedge)) return false;
    const std::string word = DirectionTools::toString(d);
    auto q = queue();
    // The butterfly is filed on the hedge's cell before the landing plays. From (4, 7) going right
    // it sits at (5, 7), and taking off later subtracts the same step.
    q->call(later(*this, [dx, dy](Entity& e) { e.move(dx, dy); }));
    q->idle("land_on_hedge_" + word, 0, false);
    q->call(later(*this, [](Entity& e) { e.butterflyAlightIfPlayerNearby(); }));
    // One perch is queued outside the loop, so there is a rest whatever number is drawn.
    q->idle("perch_on_hedge_" + word, 0, false);
    const int perches = Random::int_(6, 2);
    for (int i = 0; i < perches; ++i)
        q->idle("perch_on_hedge_" + word, 0, false);
    q->call(later(*this, [d](Entity& e) { e.butterflyStayIfPlayerOutOfLevel(d); }));
    return true;
}

void Entity::butterflyStayIfPlayerOutOfLevel(Direction d) {
    EntityRoom* room = roomOf(*this);
    if (!room) return;
    const std::string word = DirectionTools::toString(d);
    if (room->holdsWorldPlayer()) {
        const int32_t dx = DirectionTools::toX(d), dy = DirectionTools::toY(d);
        call(later(*this, [dx, dy](Entity& e) { e.move(-dx, -dy); }))
            ->idle("alight_from_hedge_" + word, 0, false)
            ->call(later(*this, [](Entity& e) { e.butterflyIdle(); }));
    } else {
        // One perch at a time, then the question is asked again, so a player who enters is noticed
        // when the current perch ends.
        idle("perch_on_hedge_" + word, 0, false)->call(later(*this, [d](Entity& e) {
            e.butterflyStayIfPlayerOutOfLevel(d);
        }));
    }
}

void Entity::butterflyFigureOfEight() {
    queue()->idle("figure_of_eight", 0, false);
}

void Entity::butterflyPerchOnPlayer() {
    auto player = playerOf(*this);
    if (!player || !player->view) return;
    auto q = queue();
    // Starts at the player animator's current offset and goes in by insert, ahead of the perches
    // already waiting in the queue.
    q->insert(std::make_shared<PlayAnimator>(q, view->animator->getAnimation("perch_on_player"),
                                             player->view->animator->offset, std::nullopt));
}

void Entity::butterflyAlightIfPlayerNearby() {
    auto player = playerOf(*this);
    if (!player) return;
    const std::string animation = get_animation();
    const bool still = standing(*player);
    const int32_t px = player->x, py = player->y;
    // Diagonals do not count: for a butterfly at (5, 5), a player at (5, 6) is beside it and one
    // at (6, 6) is not.
    const bool beside =
        (py == y && (px == x - 1 || px == x + 1)) || (px == x && (py == y - 1 || py == y + 1));
    if (startsWith(animation, "land_on_hedge_") && !still && beside) {
        butterflyAlightFromHedge();
        return;
    }
    // Stricter than on a hedge: the player must still stand on this very cell, and anything else
    // sends the butterfly off.
    if (animation == "land_on_player" && !(px == x && py == y && still)) butterflyAlightFromPlayer();
}

void Entity::butterflyAlightFromHedge() {
    // Called only while landing or perching on a hedge, whose animation ends with the direction.
    const auto d = DirectionTools::fromAnimation(get_animation());
    if (!d) return;
    // Undoes the step onto the hedge at once, not through the queue, so the flight planned below
    // is checked from the cell in front of it.
    move(-DirectionTools::toX(*d), -DirectionTools::toY(*d));
    idle("alight_from_hedge_" + DirectionTools::toString(*d), 0, false);
    butterflyMoveAwayFromPlayer();
    queue()->call(later(*this, [](Entity& e) { e.butterflyIdle(); }));
}

// No step back is needed, unlike on a hedge, because the butterfly landed on the cell it was
// already in.
void Entity::butterflyAlightFromPlayer() {
    idle("alight_from_player", 0, false);
    butterflyMoveAwayFromPlayer();
    queue()->call(later(*this, [](Entity& e) { e.butterflyIdle(); }));
}

bool Entity::butterflyMoveAwayFromPlayer() {
    auto player = playerOf(*this);
    if (!player) return false;
    if (player->x == x && player->y == y && !standing(*player)) {
        const auto p = DirectionTools::fromAnimation(player->get_animation());
        // A player whose animation names no way (sitting, hugging) gives nothing to flee from in
        // particular: any free way will do.
        if (!p) return butterflyTryMoves({Direction::Left, Direction::Right, Direction::Up, Direction::Down});
        // Flees ahead of the walking player first, then to either side; going back the way the
        // player came is the last resort.
        if (butterflyMove(*p)) return true;
        if (butterflyTryMoves({DirectionTools::clockwise(*p), DirectionTools::counterClockwise(*p)}))
            return true;
        return butterflyMove(DirectionTools::opposite(*p));
    }
    std::optional<Direction> towards;
    if (player->y == y && player->x == x + 1)
        towards = Direction::Right;
    else if (player->x == x && player->y == y + 1)
        towards = Direction::Down;
    else if (player->x == x && player->y == y - 1)
        towards = Direction::Up;
    else if (player->y == y && player->x == x - 1)
        towards = Direction::Left;
    // A player standing on the butterfly's own cell also ends up here, and the false lets
    // butterflyIdle try a landing.
    if (!towards) return false;
    // With the player at (6, 5) and the butterfly at (5, 5), towards is right: left is tried
    // first, then up and down in random order.
    if (butterflyMove(DirectionTools::opposite(*towards))) return true;
    return butterflyTryMoves(
        {DirectionTools::clockwise(*towards), DirectionTools::counterClockwise(*towards)});
}

bool Entity::butterflyTryMoves(std::vector<Direction> directions) {
    while (!directions.empty()) {
        const Direction d = *Random::choice(directions);
        // A refused direction is dropped, so each is tried at most once and the loop ends.
        directions.erase(std::find(directions.begin(), directions.end(), d));
        if (butterflyMove(d)) return true;
    }
    return false;
}

bool Entity::butterflyMove(Direction d) {
    const int32_t dx = DirectionTools::toX(d), dy = DirectionTools::toY(d);
    // Checked against the present cell although the move runs later, so no other move should be
    // waiting in the queue. True means the flight was queued, not that it has happened.
    if (!butterflyCouldMoveTo(x + dx, y + dy)) return false;
    queue()
        ->call(later(*this, [dx, dy](Entity& e) { e.move(dx, dy); }))
        ->idle("fly_" + DirectionTools::toString(d), 0, false);
    return true;
}

bool Entity::butterflyCouldMoveTo(int32_t cx, int32_t cy) {
    if (!parent || !parent->parent) return false;
    if (bordersLevel(cx, cy)) return false;
    // Still needed after the rim test, which is also false for cells outside the level.
    if (!parent->allAt(cx, cy).inside) return false;
    if (parent->at(cx, cy, EntityType::dizedur)) return false;
    if (auto obstacle = parent->parent->at(cx, cy, EntityType::obstacle)) {
        // Only firs and trees block the way; a butterfly may fly over other obstacles.
        auto name = EntityType::assetNames.find(obstacle->type);
        if (name != EntityType::assetNames.end() && (name->second == "Fir" || name->second == "Tree"))
            return false;
    }
    return true;
}
