// One step of the player inside a level: leaving a pose, the target tile's obstacle, the balls (as
// decided by MovePlan), the plain and the blocked step. Everything is decided against the grid
// first; then entities change, sounds start and animations and callbacks are queued.
#include <algorithm>
#include <cmath>
#include <utility>

#include "audio/SoundEffects.h"
#include "base/MainFlags.h"
#include "entities/Entity.h"
#include "level/Level.h"
#include "level/LevelProgress.h"
#include "level/LevelWorld.h"
#include "level/MovePlan.h"
#include "model/DirectionTools.h"
#include "model/EntityType.h"
#include "render/AnimatorQueue.h"
#include "render/SpritesheetView.h"
#include "storage/CloudSave.h"
#include "storage/Config.h"
#include "storage/Progress.h"

namespace {

// rfind with start position 0 can match at index 0 and nowhere else, so this is a prefix test that
// does not search the rest of the string.
bool startsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

// Sounds of the move rule play whatever the focus (unlike the idle gestures).
void sound(const std::string& id) {
    // An empty id means the plan has no sound for this step.
    if (!id.empty()) Level::playSound(id);
}

// A pushed ball closes a text bubble (a level name) at once; a picture (a hint) stays.
void closeTextBubble(LevelWorld& world) {
    if (!world.bubbleShowsImage()) world.closeBubble(true);
}

// A plain step lets the swipe-several hint close in its own time.
void closeSwipeBubble(LevelWorld& world) {
    if (world.bubbleVisible() && world.bubbleShowsSwipeHint()) world.closeBubble(false);
}

} // namespace

// Takes one step, or leaves the current pose, and returns the state that results. Still means
// nothing was queued and onDone will not run. Moving means animations were queued and onDone runs
// from one of their queues, except in a hug, which hands over to hugStart() instead.
PlayerState Level::walk(Direction direction, std::function<void()> onDone) {
    // Shared with the stand-up callback, which reads it when it runs; only standing up from a seat
    // changes it.
    auto word = std::make_shared<std::vector<std::string>>(1, DirectionTools::toString(direction));
    // A copy, so it keeps the direction asked for even when standing up from a seat rewrites the
    // shared word.
    const std::string d = (*word)[0];
    const int32_t dx = DirectionTools::toX(direction);
    const int32_t dy = DirectionTools::toY(direction);
    // Filled in here so that the branches below can queue onDone without testing it.
    if (!onDone) onDone = [this] { movingDone(); };
    auto idleFor = [this](const std::string& w) { return [this, w] { playerIdle(w); }; };

    LevelWorld& world = *overworld;
    std::shared_ptr<Entity> player = get_player();
    const PlayerState state = get_state();
    // Set before the outcome is known; a blocked step and a nudge clear it again.
    player->changed = true;

    // Leaving a pose never touches the target tile.
    const std::string pose = player->get_animation();
    // The pose carries its direction in its name, and for a seat that is the way the player moved
    // onto it. The tile they came from is therefore one step against P: sitting_right at x 5 was
    // entered from x 4, so sx = 5 - 1 = 4. A pose naming no direction falls back to the one asked
    // for.
    const Direction P = DirectionTools::fromAnimation(pose).value_or(direction);
    const std::string w = DirectionTools::toString(P);
    const int32_t sx = player->x - DirectionTools::toX(P);
    const int32_t sy = player->y - DirectionTools::toY(P);
    // Looked up in the world's grid, not the level's own. A match on the tile behind the seat
    // means the player cannot stand up.
    const bool seatBlocked = world.worldGrid().at(sx, sy, 0x58000000) != nullptr;

    // Has to come before the plain sitting test, because "sitting_to_snoozing_" also starts with
    // "sitting_".
    if (startsWith(pose, "sitting_to_snoozing_") || startsWith(pose, "snoozing_")) {
        if (state != PlayerState::Still) return PlayerState::Still;
        sound("wake_up");
        auto q = player->play("snoozing_to_sitting_" + w);
        // Every direction wakes the player, but just the one leading off the seat goes on to stand
        // up, and then only with a free exit tile. The others end in sitting, and a further press
        // decides what follows.
        if (!seatBlocked && direction == DirectionTools::opposite(P)) {
            const int32_t ox = sx - player->x, oy = sy - player->y;
            q->call([this, onDone, word, ox, oy, idleFor] {
                // Waking is recorded as a step of its own that is no stopping point.
                // undoStepDone() carries on past it, so a single undo takes back both the standing
                // up and the waking.
                history->push()->stop = false;
                const std::string up = (*word)[0];
                auto p = get_player();
                p->play("stand_up_" + up)
                    ->call(onDone)
                    ->idle("walk_" + up + "_to_stand_" + up)
                    ->call(idleFor(up));
                // The position changes at once, while the stand-up animation queued above still
                // has to play.
                p->move(ox, oy);
                sound("stand_up");
            });
        } else {
            q->call(onDone)->idle("sitting_" + w);
        }
        return PlayerState::Moving;
    }
    if (startsWith(pose, "sitting_") || startsWith(pose, "sit_")) {
        if (state != PlayerState::Still) return PlayerState::Still;
        // Pressing further into the seat dozes off, and so does any direction while the exit is
        // blocked. Otherwise every direction stands up, sideways ones too: from sitting_right,
        // pressing up still leaves to the left.
        if (seatBlocked || direction == P) {
            // The first snoozing idle lies between dozing off and onSnooze(). It is given 50 if
            // the player has slept before or cannot get up, and 0 otherwise.
            const int first = (seatBlocked || Progress::hasSlept()) ? 50 : 0;
            player->play("sitting_to_snoozing_" + w)
                ->call(onDone)
                ->idle("snoozing_" + w, first)
                ->call([this] { onSnooze(); })
                ->idle("snoozing_" + w, 0);
        } else {
            (*word)[0] = DirectionTools::toString(DirectionTools::opposite(P));
            const std::string up = (*word)[0];
            player->play("stand_up_" + up)
                ->call(onDone)
                ->idle("walk_" + up + "_to_stand_" + up)
                ->call(idleFor(up));
            player->move(sx - player->x, sy - player->y);
            sound("stand_up");
        }
        return PlayerState::Moving;
    }
    // The press is used up by leaving the telescope: the player stays on their tile and ends up
    // facing the direction pressed.
    if (startsWith(pose, "view")) {
        if (state != PlayerState::Still) return PlayerState::Still;
        player->play("unview_telescope_" + w);
        player->queue()->call(onDone)->call(idleFor(d));
        return PlayerState::Moving;
    }
    // Pressing P again just turns the player back; another direction is also handed to the world
    // as the next key.
    if (startsWith(pose, "inspect")) {
        if (state != PlayerState::Still) return PlayerState::Still;
        player->play("uninspect_" + w);
        // The step asked for is taken as soon as the player has turned back.
        if (direction != P) world.takeFirst(DirectionTools::toKey(direction));
        player->queue()->call(onDone)->call(idleFor(d));
        return PlayerState::Moving;
    }
    if (startsWith(pose, "lean")) {
        if (state != PlayerState::Still) return PlayerState::Still;
        // The hedge was left squeezed when the lean began, so it is released together with the
        // player. Unlike the two poses above, this one ends facing the old direction, w.
        auto hedge = world.worldGrid().at(player->x + DirectionTools::toX(P),
                                          player->y + DirectionTools::toY(P), EntityType::obstacle);
        if (hedge) hedge->idle("from_squeezed_" + DirectionTools::toOrientation(P))->still("still");
        player->play("unlean_" + w)->call(onDone)->call(idleFor(w));
        return PlayerState::Moving;
    }

    // Reached when no pose had to be left. The plan is made before any entity changes and lives
    // until walk() returns, so queued callbacks copy the pointers they need instead of referring
    // to it.
    const MovePlan plan = MovePlan::decide(*entities, &world.worldGrid(), player->x, player->y, direction);

    auto blocked = [&]() { return blockedStep(direction, onDone, state); };

    // Re-files a growing ball so its view takes the new size's layer at once.
    auto grow = [this](const std::shared_ptr<Entity>& ball, int32_t type) {
        entities->remove(ball);
        ball->view->set_type(type);
        ball->set_type(type);
        entities->add(ball);
    };
    // The rolled-over floor keeps its old picture beneath a track that plays across it.
    auto floorTrack = [this, &plan, &d]() {
        if (plan.track.empty()) return;
        const auto& floor = plan.floorB;
        entities->remove(floor);
        // The current view must be stored before set_view() replaces it, or the picture beneath
        // the track would be lost.
        floor->views.push_back(floor->view);
        floor->set_view(std::make_shared<SpritesheetView>(floor->createAsset(), EntityType::path));
        floor->play(plan.track + d)->still(plan.trackDone + d);
        entities->add(floor);
    };

    switch (plan.kind) {
    // A turn, a press from standing or a long walk does act on the obstacle. The held-key case
    // reaches blockedStep() with a state other than Still and so ends without queuing anything.
    case MovePlan::Kind::Obstacle: {
        // A held key walks on into an obstacle without touching it.
        if (state != PlayerState::Still && !world.walkingLong() &&
            DirectionTools::fromAnimation(pose) == direction)
            return blocked();
        return walkIntoObstacle(plan, direction, onDone);
    }
    case MovePlan::Kind::Blocked:
        return blocked();
    case MovePlan::Kind::Plain: {
        closeSwipeBubble(world);
        // The grid position changes now and the animation catches up with it.
        player->move(dx, dy);
        if (Config::stopEveryTile) {
            player->idle("stand_" + d + "_to_walk_" + d)
                ->play("walk_" + d)
                ->idle("walk_" + d + "_to_stand_" + d)
                ->idle("stand_" + d, -1)
                ->call(onDone)
                ->call(idleFor(d));
        } else {
            // Going right from standing plays stand_right_to_walk_right; going right while already
            // moving plays walk_right_to_walk_right, which avoids a halt between tiles.
            const std::string start =
                state == PlayerState::Still ? "stand_" + d + "_to_walk_" + d : "walk_" + d + "_to_walk_" + d;
            // onDone comes before the slowing down, so a following step can begin while the player
            // is still walking. With stopEveryTile it waits until the player stands.
            player->idle(start)
                ->play("walk_" + d)
                ->call(onDone)
                ->idle("walk_" + d + "_to_stand_" + d)
                ->call(idleFor(d));
        }
        return PlayerState::Moving;
    }
    // The player pushes from where they are and does not change tile; the ball alone moves on.
    case MovePlan::Kind::RollOff: {
        const auto& ball = plan.ball;
        // Growing at once re-files the ball with its new picture. Otherwise only its type changes
        // now, and the picture follows through sync() when it lands.
        if (plan.growTo) {
            if (plan.viewAtOnce)
                grow(ball, plan.growTo);
            else
                ball->set_type(plan.growTo);
        }
        if (plan.snowToGrass) plan.floorB->toGrass();
        // The ball keeps its tile until it has rolled.
        auto q = ball->play(plan.animation + d)->call([ball, dx, dy] { ball->move(dx, dy); });
        // A grown ball re-files itself where it lands.
        if (plan.growTo) q->call([ball] { ball->sync(); });
        // onDone sits on the ball's queue, not the player's, because the ball reaches its new tile
        // only at the end of its roll and the move must not count as finished before that.
        q->call(onDone)->still(plan.rest);
        player->play(plan.animation + d)->call(idleFor(d));
        sound(plan.sound);
        floorTrack();
        closeTextBubble(world);
        if (plan.rolledOffMedium && !Progress::hasBeenPromptedToSwipeStack()) Progress::didSwipeStack();
        return PlayerState::Moving;
    }
    case MovePlan::Kind::Push: {
        const auto& ball = plan.ball;
        // Here both positions change before the animations start, unlike a roll-off. Growing comes
        // after the move, so the ball is re-filed on its new tile.
        ball->move(dx, dy);
        player->move(dx, dy);
        if (plan.growTo) grow(ball, plan.growTo);
        if (plan.snowToGrass) plan.floorB->toGrass();
        if (plan.soundFirst) sound(plan.sound);
        ball->play(plan.animation + d)->still(plan.rest);
        player->play(plan.animation + d)->call(onDone)->call(idleFor(d));
        if (!plan.soundFirst) sound(plan.sound);
        floorTrack();
        closeTextBubble(world);
        return PlayerState::Moving;
    }
    // Like a push, but no ball grows and the floor keeps its picture.
    case MovePlan::Kind::Stack: {
        plan.ball->move(dx, dy);
        player->move(dx, dy);
        plan.ball->play(plan.animation + d)->still(plan.rest);
        player->play(plan.animation + d)->call(onDone)->call(idleFor(d));
        sound(plan.sound);
        closeTextBubble(world);
        return PlayerState::Moving;
    }
    case MovePlan::Kind::Snowman: {
        auto head = plan.ball, middle = plan.middle, base = plan.base;
        head->move(dx, dy);
        player->move(dx, dy);
        // Building waits until the head has rolled into place. onDone is passed along and runs
        // after the building animation, so the player's own queue does not call it.
        head->play(plan.animation + d)->call([this, onDone, head, middle, base] {
            buildSnowman(head, middle, base, onDone);
        });
        player->play(plan.animation + d)->call(idleFor(d));
        sound(plan.sound);
        closeTextBubble(world);
        return PlayerState::Moving;
    }
    }
    return blocked();
}

// Turns three stacked balls into a finished snowman. The head must already stand on the final
// tile, since its position selects the snowman's record.
void Level::buildSnowman(const std::shared_ptr<Entity>& head, const std::shared_ptr<Entity>& middle,
                         const std::shared_ptr<Entity>& base, const std::function<void()>& onDone) {
    // The push is its own undo step, not a stopping point: one undo takes back the building too.
    history->push()->stop = false;
    const std::pair<std::shared_ptr<Entity>, int32_t> parts[] = {
        {head, EntityType::dizedur_head}, {middle, EntityType::dizedur_middle}, {base, EntityType::dizedur}};
    // Three separate passes: all parts leave the grid, then all change type, then all return. The
    // grid thus never holds finished parts beside plain balls.
    for (const auto& [part, type] : parts)
        entities->remove(part);
    for (const auto& [part, type] : parts) {
        part->view->set_type(type);
        part->set_type(type);
    }
    for (const auto& [part, type] : parts)
        entities->add(part);
    auto s = getNextDizedur(head->x, head->y);
    // onDone hangs on the head alone, so it runs once for the three animations.
    head->play("to_small_dizedur_" + s->head)->call(onDone)->still("small_dizedur_" + s->head);
    middle->play("to_medium_dizedur_" + s->body)->still("medium_dizedur_" + s->body);
    base->play("to_large_dizedur_a")->still("large_dizedur_a");
    sound("dizedur_complete");
    if (!s->name.empty()) overworld->showThoughtBubble(s->name + "!");
    const bool completed = isCurrentlyCompleted();
    // The flag is set the first time the room is completed without having been re-entered, and it
    // is what the share shown by Inspect counts. A butterfly comes with it only while the player
    // cannot dream yet.
    if (completed && !hasReentered && !hasCompletedWithoutReentering) {
        hasCompletedWithoutReentering = true;
        if (!Progress::canDream()) {
            overworld->addButterfly(*this, s->x, s->y);
            overworld->checkButterflyAchievement();
        }
    }
    // Requested for every completion, including a repeated one or one after re-entering.
    if (completed) CloudSave::saveRequested = true;
}

// Carries out the act the plan chose for the obstacle. Some acts leave the player in a lasting
// pose, which the next walk() recognises by its animation name and leaves first.
PlayerState Level::walkIntoObstacle(const MovePlan& plan, Direction direction,
                                    const std::function<void()>& onDone) {
    const std::string d = DirectionTools::toString(direction);
    const int32_t dx = DirectionTools::toX(direction);
    const int32_t dy = DirectionTools::toY(direction);
    auto player = get_player();
    const auto& obstacle = plan.obstacle;
    auto idleAfter = [this, d] { playerIdle(d); };

    switch (plan.act) {
    case MovePlan::Act::None:
        return blockedStep(direction, onDone, get_state());
    case MovePlan::Act::Sit: {
        player->move(dx, dy);
        Progress::sitDirection = d;
        auto q = player->idle("stand_" + d + "_to_walk_" + d)->play("sit_" + d);
        const auto achievements = Progress::getAchievements();
        const bool completed =
            std::find(achievements.begin(), achievements.end(), "completed") != achievements.end();
        // Without a touch screen the move is done once the player sits, and the sleep hint follows
        // after four rounds of sitting.
        if (!MainFlags::touchscreen) {
            q->call(onDone);
            for (int i = 0; i < 4; ++i)
                q->idle("sitting_" + d);
            q->call([this] { promptToSleep(); })->idle("sitting_" + d);
        } else if (Progress::canDream() || completed) {
            // On a touch screen, a player who can dream or has the "completed" achievement dozes
            // off without a second press, and onDone waits for that.
            q->play("sitting_to_snoozing_" + d)
                ->call(onDone)
                ->idle("snoozing_" + d, 50)
                ->call([this] { onSnooze(); })
                ->idle("snoozing_" + d);
        } else {
            // Other touch players stay seated and are asked for a rating after two rounds of
            // sitting.
            q->call(onDone)
                ->idle("sitting_" + d)
                ->idle("sitting_" + d)
                ->call([this] { promptToRate(); })
                ->idle("sitting_" + d);
        }
        sound(plan.sound);
        return PlayerState::Moving;
    }
    case MovePlan::Act::Hug: {
        auto record = getDizedurAt(obstacle->x, obstacle->y);
        // Marked before saving, so that the save sees the hug.
        record->hugged = true;
        LevelProgress::save(*this);
        Progress::hugged(record->name);
        overworld->snowmanHugged();
        // Hugging upwards keeps the player on their own tile; from other sides they step onto the
        // snowman's.
        if (direction != Direction::Up) player->move(dx, dy);
        startHugMusic("hugging");
        player->play("hug_" + d)->call([this] { hugStart(); })->idle("hugging_" + d);
        sound(plan.sound);
        return PlayerState::Moving;
    }
    case MovePlan::Act::Inspect: {
        player->play("inspect_" + d)->call(onDone)->idle("inspecting_" + d);
        int32_t n = 0, c = 0;
        for (const auto& level : overworld->roomLevels()) {
            // Empty slots count neither as levels nor as completed ones.
            if (!level) continue;
            ++n;
            c += level->hasCompletedWithoutReentering ? 1 : 0;
        }
        // A garden without levels has nothing to show a share of.
        const int32_t percent = n == 0 ? 0 : static_cast<int32_t>(std::floor(100.0 * c / n + 0.5));
        // Rounded to the nearest whole number: 2 of 3 levels give 66.67 + 0.5, floored to 67,
        // shown as "67%".
        overworld->showThoughtBubble(std::to_string(percent) + "%");
        sound(plan.sound);
        return PlayerState::Moving;
    }
    case MovePlan::Act::Nudge:
        player->idle(plan.playerAnimation)->call(onDone)->call(idleAfter);
        obstacle->idle(plan.obstacleAnimation)->still(plan.obstacleRest);
        // The player stays where they were, so the mark set at the start of walk() is taken back.
        player->changed = false;
        sound(plan.sound);
        return PlayerState::Moving;
    case MovePlan::Act::Telescope:
        // With an animation the obstacle plays it and then rests; with just a rest picture it
        // switches at once; with neither it is left alone.
        if (!plan.obstacleAnimation.empty())
            obstacle->idle(plan.obstacleAnimation)->still(plan.obstacleRest);
        else if (!plan.obstacleRest.empty())
            obstacle->still(plan.obstacleRest);
        player->play(plan.playerAnimation)->call(onDone)->idle("viewing_telescope_" + d);
        return PlayerState::Moving;
    case MovePlan::Act::Lean:
        player->play(plan.playerAnimation)->call(onDone)->idle("leaning_" + d);
        // The obstacle keeps this rest picture for as long as the player leans; leaving the pose
        // in walk() restores it.
        obstacle->idle(plan.obstacleAnimation)->still(plan.obstacleRest);
        return PlayerState::Moving;
    }
    return blockedStep(direction, onDone, get_state());
}

// Refuses a step without moving the player. When it returns Still, nothing has been queued and
// onDone does not run.
PlayerState Level::blockedStep(Direction direction, const std::function<void()>& onDone, PlayerState state) {
    const std::string d = DirectionTools::toString(direction);
    auto player = get_player();
    player->changed = false;
    // A held key that walks into a wall just stops; a fresh press (or a long walk) shows the refusal.
    if (!overworld->walkingLong() && state != PlayerState::Still) return PlayerState::Still;
    // The sound depends on the floor the player stands on, not on the tile that refused them;
    // without a floor there is none.
    if (auto floor = entities->at(player->x, player->y, EntityType::floor))
        sound(floor->type == EntityType::snow ? "walk_onto_snow" : "walk_onto_grass");
    player->idle("walk_cancel_" + d)->call(onDone)->call([this, d] { playerIdle(d); });
    return PlayerState::Moving;
}
