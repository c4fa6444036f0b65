// One step in the dream: the arch out of the finished dream, the poses (asleep, sitting,
// inspecting), which of the move rules applies, plain walking, the blocked step, benches, snowmen
// and statues, the floor a pushed ball marks, and the end of a step.
#include <cmath>

#include "base/MainFlags.h"
#include "dream/DreamSurroundings.h"
#include "dream/DreamWorld.h"
#include "entities/Dizedur.h"
#include "entities/Entity.h"
#include "entities/History.h"
#include "level/Level.h"
#include "model/DirectionTools.h"
#include "model/Entities.h"
#include "model/EntityState.h"
#include "model/EntityType.h"
#include "render/Animator.h"
#include "render/AnimatorQueue.h"
#include "render/SpritesheetAnimator.h"
#include "render/SpritesheetView.h"
#include "storage/Config.h"
#include "storage/Progress.h"

namespace {

bool startsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

// What stops a ball from entering a tile: an obstacle, a closed entrance or any snowball.
constexpr int32_t STOPPER = 0x58000000;

bool isArch(const std::shared_ptr<Entity>& e) {
    return e && e->getAssetName() == std::optional<std::string>("TopiaryArchLeft");
}

} // namespace

// The direction a pose faces, read from the end of its name; a name without one faces the way the
// player last moved, else down, so no animation name is ever built from a missing direction.
static Direction poseDirection(const Entity& player) {
    if (auto d = DirectionTools::fromAnimation(player.get_animation())) return *d;
    if (auto d = DirectionTools::fromAnimation(player.get_lastMovementAnimation())) return *d;
    return Direction::Down;
}

PlayerState DreamWorld::walk(Direction direction) {
    if (get_allCompleted() && direction == Direction::Down &&
        isArch(fakeLevel->entities->at(player->x - 1, player->y + 1, EntityType::topiary)))
        return PlayerState::Still;
    PlayerState result = walk2(direction);
    if (result == PlayerState::Moving) playWalkingSound();
    if (get_allCompleted() && direction == Direction::Up &&
        isArch(fakeLevel->entities->at(player->x - 1, player->y, EntityType::topiary))) {
        const std::string w = DirectionTools::toString(direction);
        const int32_t dx = DirectionTools::toX(direction);
        const int32_t dy = DirectionTools::toY(direction);
        Entity* walker = player.get();
        auto step = [walker, dx, dy] { walker->move(dx, dy); };
        player->idle("walk_" + w)
            ->call(step)
            ->idle("walk_" + w + "_to_walk_" + w)
            ->idle("walk_" + w)
            ->call(step)
            ->idle("walk_" + w + "_to_walk_" + w)
            ->idle("walk_" + w)
            ->call([this] { doEnding(); });
        state = PlayerState::Moving;
        set_inputMode(nullptr);
        // The walk out runs on its own: the caller stores what is returned as the world's state,
        // which must stay Moving even when the step itself was refused.
        result = PlayerState::Moving;
    }
    return result;
}

void DreamWorld::playWalkingSound() {
    Entities& grid = *fakeLevel->entities;
    const int32_t x = player->x, y = player->y;
    if (grid.at(x, y, EntityType::snow))
        playSound("walk_onto_snow_dream");
    else if (grid.at(x, y, EntityType::blobs))
        playSound("walk_onto_blobs_dream");
    else if (grid.at(x, y, EntityType::sludge))
        playSound("walk_onto_sludge_dream");
    else
        playSound("walk_normal_dream");
}

PlayerState DreamWorld::walk2(Direction direction) {
    Step step;
    step.direction = direction;
    step.word = DirectionTools::toString(direction);
    step.dx = DirectionTools::toX(direction);
    step.dy = DirectionTools::toY(direction);
    step.px = player->x;
    step.py = player->y;
    step.moveDone = [this] { movingDone(); };
    Level* fake = fakeLevel.get();
    step.idle = [fake, w = step.word] { fake->playerIdle(w); };
    player->changed = true;

    const std::string pose = player->get_animation();
    const Direction s = poseDirection(*player);
    const std::string sw = DirectionTools::toString(s);
    // The tile the player stands up onto: the side opposite to the way the seat faces.
    const int32_t ux = player->x - DirectionTools::toX(s);
    const int32_t uy = player->y - DirectionTools::toY(s);
    const bool seatBlocked = fakeLevel->entities->at(ux, uy, EntityType::snowball) != nullptr;

    if (startsWith(pose, "sitting_to_snoozing_") || startsWith(pose, "snoozing_")) {
        if (state != PlayerState::Still) return PlayerState::Still;
        playSound("wake_up_in_dream");
        auto q = player->play("snoozing_to_sitting_" + sw);
        if (!seatBlocked && direction == DirectionTools::opposite(s)) {
            Entity* p = player.get();
            q->call([this, p, step] {
                p->play("stand_up_" + step.word)
                    ->call(step.moveDone)
                    ->idle("walk_" + step.word + "_to_stand_" + step.word)
                    ->call(step.idle);
                p->move(step.dx, step.dy);
                playSound("stand_up");
            });
        } else {
            q->call(step.moveDone)->idle("sitting_" + sw);
        }
        return PlayerState::Moving;
    }
    if (startsWith(pose, "sitting_") || startsWith(pose, "sit_")) {
        if (state != PlayerState::Still) return PlayerState::Still;
        if (seatBlocked || step.word == sw) {
            player->play("sitting_to_snoozing_" + sw)
                ->call(step.moveDone)
                ->idle("snoozing_" + sw, 50)
                ->call([this] { onSnooze(); })
                ->idle("snoozing_" + sw);
        } else {
            const Direction away = DirectionTools::opposite(s);
            const std::string u = DirectionTools::toString(away);
            player->play("stand_up_" + u)
                ->call(step.moveDone)
                ->idle("walk_" + u + "_to_stand_" + u)
                ->call([fake, u] { fake->playerIdle(u); });
            player->move(DirectionTools::toX(away), DirectionTools::toY(away));
            playSound("stand_up");
        }
        return PlayerState::Moving;
    }
    if (startsWith(pose, "inspect")) {
        if (state != PlayerState::Still) return PlayerState::Still;
        if (auto statue = entities->at(player->x, player->y - 1, EntityType::statue))
            statue->queue()->idle("dream_drop")->still("dream_still");
        player->play("uninspect_" + sw);
        // The step asked for is taken as soon as the player has turned back.
        if (direction != s) inputQueue.insert(inputQueue.begin(), DirectionTools::toKey(direction));
        player->queue()->call(step.moveDone)->call(step.idle);
        return PlayerState::Moving;
    }

    const int32_t nx = step.px + step.dx, ny = step.py + step.dy;
    const int32_t bx = nx + step.dx, by = ny + step.dy;
    if (auto obstacle = entities->at(nx, ny, EntityType::blocking)) {
        // A held key walks on into an obstacle without touching it.
        if (state != PlayerState::Still && !longWalk && DirectionTools::fromAnimation(pose) == direction)
            return blockedStep(step);
        const bool bench =
            (step.word == "left" && EntityType::is(obstacle->type, EntityType::sittable_from_right)) ||
            (step.word == "right" && EntityType::is(obstacle->type, EntityType::sittable_from_left));
        if (bench) return sit(step);
        if (EntityType::is(obstacle->type, EntityType::snowball)) return hug(step);
        if (EntityType::is(obstacle->type, EntityType::statue) && direction == Direction::Up)
            return inspect(step, obstacle);
        return blockedStep(step);
    }

    auto small = entities->at(nx, ny, EntityType::small);
    auto medium = entities->at(nx, ny, EntityType::medium);
    auto large = entities->at(nx, ny, EntityType::large);
    const bool beyondFree = !entities->at(bx, by, STOPPER);
    if (small && !medium && !large) return pushSmall(step, small);
    if (medium && !small && !large) return pushMedium(step, medium);
    if (large && !small && !medium) return pushLarge(step, large);
    if (small && medium && !large && beyondFree) return moveStacked(step, small, medium);
    if (small && large && !medium && beyondFree) return moveStacked(step, small, large);
    if (medium && large && !small && beyondFree) return moveStacked(step, medium, large);
    if (!small && !medium && !large) return plainWalk(step);
    return blockedStep(step);
}

PlayerState DreamWorld::plainWalk(const Step& step) {
    const std::string& w = step.word;
    player->move(step.dx, step.dy);
    if (Config::stopEveryTile) {
        player->idle("stand_" + w + "_to_walk_" + w)
            ->play("walk_" + w)
            ->idle("walk_" + w + "_to_stand_" + w)
            ->idle("stand_" + w, -1)
            ->call(step.moveDone)
            ->call(step.idle);
    } else {
        // movingDone comes before the walk-to-stand turn, so a step taken at once replaces it.
        const std::string start =
            state == PlayerState::Still ? "stand_" + w + "_to_walk_" + w : "walk_" + w + "_to_walk_" + w;
        player->idle(start)
            ->play("walk_" + w)
            ->call(step.moveDone)
            ->idle("walk_" + w + "_to_stand_" + w)
            ->call(step.idle);
    }
    return PlayerState::Moving;
}

PlayerState DreamWorld::blockedStep(const Step& step) {
    if (longWalk || state == PlayerState::Still) {
        // The bump is an undo step of its own: the player was marked changed when the step began.
        player->idle("walk_cancel_" + step.word)->call(step.moveDone)->call(step.idle);
        playWalkingSound();
        return PlayerState::Moving;
    }
    player->changed = false;
    return PlayerState::Still;
}

PlayerState DreamWorld::sit(const Step& step) {
    const std::string& w = step.word;
    player->move(step.dx, step.dy);
    Progress::sitDirection = w;
    auto q = player->idle("stand_" + w + "_to_walk_" + w)->play("sit_" + w);
    if (MainFlags::touchscreen) {
        q->play("sitting_to_snoozing_" + w)
            ->call(step.moveDone)
            ->idle("snoozing_" + w, 50)
            ->call([this] { onSnooze(); })
            ->idle("snoozing_" + w);
    } else {
        q->call(step.moveDone)->idle("sitting_" + w);
    }
    playSound("sit_down");
    return PlayerState::Moving;
}

PlayerState DreamWorld::hug(const Step& step) {
    if (step.direction != Direction::Up) player->move(step.dx, step.dy);
    fakeLevel->startHugMusic("hugging_dreamworld");
    Level* fake = fakeLevel.get();
    // No end of move: a hug records no undo step, and the level's unhug takes over.
    player->play("hug_" + step.word)->call([fake] { fake->hugStart(); })->idle("hugging_" + step.word);
    return PlayerState::Moving;
}

PlayerState DreamWorld::inspect(const Step& step, const std::shared_ptr<Entity>& statue) {
    const std::string now = statue->get_animation();
    const int offset = statue->view && statue->view->animator ? statue->view->animator->offset : 0;
    if (now == "dream_float") {
        statue->idle("dream_float", offset)->idle("dream_float");
    } else if (now == "dream_drop") {
        statue->idle("dream_drop", offset)->idle("dream_lift")->idle("dream_float");
    } else if (now == "dream_still") {
        statue->idle("dream_lift")->idle("dream_float");
    }
    player->play("inspect_" + step.word)->call(step.moveDone)->idle("inspecting_" + step.word);
    // The share of the garden's snowmen that have come into the dream, out of 33.
    int32_t n = 0;
    if (const auto garden = DreamSurroundings::worlds().garden())
        for (const auto& level : garden->levels)
            if (level)
                for (const auto& s : level->snowmen)
                    n += s->inDream ? 1 : 0;
    const auto percent = static_cast<int32_t>(std::floor(n * 100 / 33.0 + 0.5));
    showThoughtBubble(std::to_string(percent) + "%");
    playSound("thought_bubble_open");
    return PlayerState::Moving;
}

void DreamWorld::markFloor(const Step& step, int32_t x, int32_t y, const std::string& transition,
                           const std::string& rest, bool toSnow) {
    auto floor = makeFloorAt(x, y, EntityType::empty);
    Entities& grid = *fakeLevel->entities;
    grid.remove(floor);
    // The old picture stays drawn beneath the new mark.
    floor->views.push_back(floor->view);
    floor->set_view(std::make_shared<SpritesheetView>(floor->createAsset(), EntityType::path));
    floor->play(transition + step.word)->still(rest + step.word);
    if (toSnow) floor->set_type(EntityType::snow);
    grid.add(floor);
}

std::shared_ptr<Entity> DreamWorld::makeFloorAt(int32_t x, int32_t y, int32_t type) {
    if (auto snow = entities->at(x, y, EntityType::snow)) return snow;
    // The floor counts as part of the dream's starting state, of its type: its creation is no undo
    // step of its own, and an undone push brings it back to this state and leaves it in place. The
    // snow a ball leaves behind thus stays under the ball put back, where only a push away, which
    // makes the same snow, could ever find it.
    auto floor = std::make_shared<Entity>(type, update.get(), x, y);
    floor->id = floorIdAt(x, y);
    fakeLevel->entities->add(floor);
    floor->still("grass");
    History& history = *fakeLevel->history;
    auto snapshot = EntityState::fromEntity(floor);
    history.entityStates[floor->id] = snapshot;
    if (history.resetState) history.resetState->entities[floor->id] = snapshot;
    floor->changed = false;
    tempEntities.push_back(floor);
    return floor;
}

void DreamWorld::movingDone() {
    fakeLevel->save();
    lastPlayerX = player->x;
    lastPlayerY = player->y;
    firstMove = false;
    checkInput();
    updateHUD();
}
