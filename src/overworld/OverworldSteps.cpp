// The garden's step driver and its walk: taking the next input from the queue or the held keys,
// handing each step to the right level's move rule, and moving the player between the ground and
// the levels. Also the tile a tap picks, which leans on the same grid questions.
#include <algorithm>
#include <cmath>

#include "base/MainFlags.h"
#include "devices/Keys.h"
#include "entities/Entity.h"
#include "level/Level.h"
#include "model/Entities.h"
#include "model/EntityType.h"
#include "overworld/GardenSurroundings.h"
#include "overworld/Overworld.h"
#include "platform/Clock.h"
#include "platform/Ease.h"
#include "platform/StateMarks.h"
#include "platform/Tween.h"
#include "render/Animation.h"
#include "render/AnimatorQueue.h"
#include "render/CallbackAnimator.h"
#include "render/PlayAnimator.h"
#include "render/Spritesheet.h"
#include "render/SpritesheetAnimator.h"
#include "render/SpritesheetView.h"
#include "render/camera/Camera.h"
#include "storage/Progress.h"

namespace {

// One tile of displacement in grid coordinates. Rows grow downwards, so Up is -1 in dy and Down is
// +1.
struct Step {
    int32_t dx;
    int32_t dy;
};

// The switch names the four directions without a default; the zero step after it covers any other
// value, for which walk would take the player's own tile as the one ahead.
Step stepOf(Direction d) {
    switch (d) {
    case Direction::Left:
        return {-1, 0};
    case Direction::Right:
        return {1, 0};
    case Direction::Up:
        return {0, -1};
    case Direction::Down:
        return {0, 1};
    }
    return {0, 0};
}

// Knows the arrow codes alone, since checkInput folds the letter keys into them first. Everything
// else, including 0 for no input, becomes nullopt, which checkInput treats as standing still.
std::optional<Direction> directionOfCode(int32_t code) {
    switch (code) {
    case 37:
        return Direction::Left;
    case 38:
        return Direction::Up;
    case 39:
        return Direction::Right;
    case 40:
        return Direction::Down;
    default:
        return std::nullopt;
    }
}

// rfind with start position 0 can match at index 0 only, so the rest of the string is not scanned.
bool startsWith(const std::string& s, const std::string& prefix) {
    return s.rfind(prefix, 0) == 0;
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Input driver

void Overworld::checkInput() {
    // 1. A move that ends under an open menu still saves where it came to rest (step 13 does not
    // run here), or the menu's "Save and quit" would save the room as it was before the move.
    if (menu) {
        // Read before state is overwritten. The next call under the same menu finds Still and does
        // not save again.
        const bool cameToRest = state == PlayerState::Moving;
        state = PlayerState::Still;
        if (cameToRest) saveRoomAtRest();
        return;
    }
    // 2.
    int32_t code = 0;
    // Queued input goes before held keys, and one entry is taken per call; the rest wait for later
    // steps.
    if (!inputQueue.empty()) {
        code = inputQueue.front();
        inputQueue.erase(inputQueue.begin());
        // A 1 in the queue is a marker rather than a key: it sets firstMove and the entry behind
        // it is used in the same call. With {1, 39} queued, code ends up as 39 and the queue is
        // empty.
        if (code == 1) {
            firstMove = true;
            if (!inputQueue.empty()) {
                code = inputQueue.front();
                inputQueue.erase(inputQueue.begin());
            } else {
                // The marker itself must not stay in code. Zero lets the held keys below supply
                // the direction instead.
                code = 0;
            }
        }
    }
    // 3. Held keys: arrows first, then WASD; the one pressed last wins.
    if (code == 0) {
        // Both key sets are reduced to the four arrow codes, so the code from here on deals with
        // one spelling of each direction. A result outside the list leaves code at 0.
        static const std::vector<int32_t> keys = {37, 39, 38, 40, 65, 68, 87, 83};
        switch (Keys::latest(keys)) {
        case 37:
        case 65:
            code = 37;
            break;
        case 39:
        case 68:
            code = 39;
            break;
        case 38:
        case 87:
            code = 38;
            break;
        case 40:
        case 83:
            code = 40;
            break;
        default:
            break;
        }
    }
    // 4. Completion.
    if (activeLevel && !dream && !Progress::canDream() && !activeLevel->get_completed()) {
        // This runs before the new input is applied, so it judges the level as the previous step
        // left it. A level that already counts as completed is not checked again.
        if (activeLevel->checkCompleted()) onAllCompleted();
    }
    // 5.
    Level* before = activeLevel;
    // Undo and reset need an active level or the dream. On the open ground both codes fall
    // through, are no direction, and leave the player still.
    if (before || dream) {
        if (code == 90) {
            undo();
            // Leaving here skips the walk, the save at rest and the HUD update below, and state is
            // not overwritten after undo() has run. The reset branch does the same.
            return;
        }
        if (code == 82) {
            reset();
            return;
        }
    }
    // 6.
    const PlayerState stateBefore = state;
    // stateBefore was copied first, so step 13 still sees that a move was under way even when
    // firstMove forces Still here.
    if (firstMove) state = PlayerState::Still;
    // 7, 8.
    const std::optional<Direction> direction = directionOfCode(code);
    // This is also how a walk comes to its end: with state Moving and no further input, it turns
    // Still here and step 13 then saves the room.
    if (!direction) {
        state = PlayerState::Still;
    } else {
        // The offset correction that follows needs a step that was accepted, a player on another
        // tile than the last recorded one (or hugging), and a view that is drawn away from its
        // tile.
        state = walk(*direction);
        // 9.
        if (state != PlayerState::Still && player &&
            (player->x != lastPlayerX || player->y != lastPlayerY ||
             startsWith(player->get_animation(), "hug")) &&
            player->view && (player->view->offsetX != 0 || player->view->offsetY != 0))
            fixPlayerOffset();
        // 10. The thought bubble's hints and texts.
        if (before) {
            // The test is on the level that was active before the walk, so a bubble is still
            // handled on the very step that leaves its level.
            GardenBubble& bubble = GardenSurroundings::bubble();
            if (bubble.showsImage() && !before->isStuck()) {
                const bool visible = bubble.visible();
                const bool swipeHint = bubble.showsSwipeMultiple();
                // Identity is compared by address. Testing both pointers first keeps two empty
                // ones from counting as equal.
                const bool previewingPushNow = inputMode && previewingPush &&
                                               static_cast<const void*>(inputMode.get()) ==
                                                   static_cast<const void*>(previewingPush.get());
                if (visible && swipeHint && previewingPushNow && *direction == Direction::Right &&
                    !Progress::hasBeenPromptedToSwipeMultiple()) {
                    // While the swipe hint is being followed to the right, the bubble stays open
                    // until the player is within the last four columns. With offsetX 10 and
                    // tilesWide 12 the columns are 10 to 21, and it closes from x = 18 on.
                    if (player->x >= before->offsetX + before->tilesWide - 4) closeBubble(true);
                } else {
                    closeBubble(true);
                }
            }
            // Text survives a long walk and an inspect animation. The argument is true only when
            // this step changed the active level.
            if (bubble.showsText() && !longWalk && !startsWith(player->get_animation(), "inspect"))
                closeBubble(activeLevel != before);
        }
        // 11.
        if (!activeLevel && !startsWith(player->get_animation(), "inspect")) closeBubble(false);
        // Reached for each direction input, even when walk refused the step.
        disturbButterflies();
    }
    // 12.
    if (state == PlayerState::Still) longWalk = false;
    // 13. The player came to rest inside a level: its state goes into the saved progress.
    if (state == PlayerState::Still && stateBefore == PlayerState::Moving) saveRoomAtRest();
    // 14.
    updateHUD();
}

// Slides the drawn player back onto its tile while the queued animations play. The tween's length
// follows the frames still to be played, so the correction fits within the visible motion when it
// is short.
void Overworld::fixPlayerOffset() {
    if (!player || !player->view) return;
    int frames = 0;
    if (auto animator = player->view->animator) {
        if (auto queue = animator->queue) {
            if (auto play = std::dynamic_pointer_cast<PlayAnimator>(queue->action))
                frames = play->animation ? play->animation->totalFrames : 0;
            for (const auto& action : queue->queue) {
                auto play = std::dynamic_pointer_cast<PlayAnimator>(action);
                // Only the unbroken run of play actions counts; frames behind another kind of
                // action belong to a later moment.
                if (!play) break;
                frames += play->animation ? play->animation->totalFrames : 0;
            }
        }
    }
    auto view = player->view;
    // Frames are capped at 5 and divided by 30: 3 frames give 0.1 s, 12 frames give 5 / 30, about
    // 0.17 s. With no animation found the duration is 0.
    platform::Tween::tween(view, std::min(frames, 5) / 30.0,
                           view->tweenProperties({{"offsetX", 0}, {"offsetY", 0}}))
        ->ease(platform::ease::cubicOut);
}

void Overworld::saveLevel(Level& level) {
    GardenSurroundings::records().saveLevel(level);
}

// The mark is set even when there is nothing to save. Neither the dream nor the open ground writes
// a level here.
void Overworld::saveRoomAtRest() {
    platform::StateMarks::mark("rest");
    if (activeLevel && !dream) saveLevel(*activeLevel);
}

// ---------------------------------------------------------------------------------------------------
// Walking through the garden

void Overworld::playFloorSound() {
    // Looks in the grid that holds the player at the moment of the call, so its place relative to
    // movePlayerTo decides whose floor is heard. A tile without a floor entity stays silent.
    Entities* grid = player->parent;
    if (!grid) return;
    auto floor = grid->at(player->x, player->y, EntityType::floor);
    if (!floor) return;
    playSound(floor->type == EntityType::snow ? "walk_onto_snow" : "walk_onto_grass");
}

// A null level means the ground, whose grid is fakeLevel's. The player is taken out of the old
// grid before being added to the new one, so it is not listed in both. Its coordinates are left
// alone, because all grids share the garden's coordinates.
void Overworld::movePlayerTo(Level* level) {
    Level& from = activeLevel ? *activeLevel : *fakeLevel;
    Level& to = level ? *level : *fakeLevel;
    if (&from != &to) {
        from.entities->remove(player);
        activeLevel = level;
        to.entities->add(player);
    } else {
        activeLevel = level;
    }
}

// Chooses between three cases by position: a step that starts inside a level, one that stays on
// the ground, and one that enters a level. The level's own walk decides whether the step happens;
// this method then handles the crossing between grids, reset points, sounds and bubbles.
PlayerState Overworld::walk(Direction direction) {
    const Step step = stepOf(direction);
    Level& under = getLevelAt(player->x, player->y);
    if (&under != fakeLevel.get()) {
        // Inside a level. The rule assumes the level the player stands in is the active one; a
        // player found on a level's floor with none active is handed to that level.
        if (!activeLevel) movePlayerTo(&under);
        Level& level = *activeLevel;
        PlayerState result = level.walk(direction);
        if (result == PlayerState::Moving) {
            if (entities->at(player->x, player->y, EntityType::entrance_open)) {
                // Out through an open entrance: the reset point is the tile inside it.
                player->set_x(player->x - step.dx);
                // For a step right from (4, 7) to (5, 7) the player is put back on (4, 7) while
                // saveReset records the level, then returned to (5, 7). Clearing the history first
                // means undo cannot go back past the exit.
                player->set_y(player->y - step.dy);
                level.history->clear();
                level.saveReset();
                player->set_x(player->x + step.dx);
                player->set_y(player->y + step.dy);
                saveLevel(level);
                // Must come before movePlayerTo(nullptr), because the general update at the end of
                // this branch finds no active level any more.
                level.updateFlowers();
                movePlayerTo(nullptr);
                closeBubble(true);
            } else if (entities->at(player->x, player->y, EntityType::exit)) {
                player->set_x(player->x - step.dx);
                player->set_y(player->y - step.dy);
                level.history->clear();
                level.saveReset();
                // Here the save happens while the player is still set back one tile; the
                // coordinates are restored before exitThroughGate, which therefore starts from the
                // exit tile.
                saveLevel(level);
                player->set_x(player->x + step.dx);
                player->set_y(player->y + step.dy);
                exitThroughGate(direction);
            }
            playFloorSound();
        }
        // activeLevel is null when the step has just led out through an entrance.
        if (activeLevel) activeLevel->updateFlowers();
        return result;
    }

    // Outside every level.
    const int32_t tx = player->x + step.dx;
    const int32_t ty = player->y + step.dy;
    Level& there = getLevelAt(tx, ty);
    // A level's tile with an obstacle from the garden-wide grid also lands here: its level still
    // judges the step, but none of the entry work below is done.
    if (&there == fakeLevel.get() || entities->at(tx, ty, EntityType::obstacle)) {
        // A step on the ground.
        Progress::reachedTelescope();
        if (!Progress::hasDisplayedCompetence() && MainFlags::trailer) GardenSurroundings::hud().hide(0.5);
        PlayerState result = there.walk(direction);
        if (result == PlayerState::Moving) {
            playFloorSound();
            // A level can be active although the player stands outside it, since
            // setActiveLevelIfBlockedFromMovingIn claims a room from the front. Arriving on an
            // open entrance gives the player back to the ground; the camera target is updated
            // while that level is still active.
            if (activeLevel && entities->at(player->x, player->y, EntityType::entrance_open)) {
                updateCameraTarget();
                movePlayerTo(nullptr);
            }
        }
        return result;
    }

    // A step into a level: its history restarts at the entry.
    Level* target = &there;
    // The pointer is captured by value, so the callback does not depend on this call's stack
    // frame.
    PlayerState result = there.walk(direction, [target] { target->movingDone(true); });
    if (result != PlayerState::Moving) return result;
    // A result of Moving does not prove that the player changed tile, so the coordinates are
    // compared with the target before the level is entered.
    if (!activeLevel && player->x == tx && player->y == ty &&
        !there.entities->at(tx, ty, EntityType::dizedur)) {
        // The player joins the level's grid first, so the re-entry check and the reset point both
        // see it standing on the entry tile.
        movePlayerTo(&there);
        there.checkIfReentering();
        there.saveReset();
        showThoughtBubble(there.name);
        playSound("thought_bubble_open");
    }
    playFloorSound();
    there.updateFlowers();
    // Returns at once if the level was entered above; otherwise it looks at the next tile in the
    // same direction from where the player now stands.
    setActiveLevelIfBlockedFromMovingIn(direction);
    return result;
}

// Activates a room whose ball lies directly ahead of a player who is still outside. From (5, 7)
// facing right it looks at (6, 7). Once the room is active, checkInput accepts undo and reset, so
// the player can free a blocked way in without entering.
void Overworld::setActiveLevelIfBlockedFromMovingIn(Direction direction) {
    if (activeLevel) return;
    const Step step = stepOf(direction);
    const int32_t tx = player->x + step.dx;
    const int32_t ty = player->y + step.dy;
    Level& there = getLevelAt(tx, ty);
    auto ball = there.entities->at(tx, ty, EntityType::snowball);
    // The room is taken from the ball's own grid, so a ball without a grid or level gives nothing
    // to activate.
    if (!ball || !ball->parent || !ball->parent->level) return;
    Level* owner = ball->parent->level;
    // The garden's own balls (trailer mode) belong to no room to stand in front of.
    if (owner == fakeLevel.get()) return;
    movePlayerTo(owner);
    owner->checkIfReentering();
    owner->saveReset();
    showThoughtBubble(owner->name);
    playSound("thought_bubble_open");
}

// ---------------------------------------------------------------------------------------------------
// Picking a tile

platform::Point Overworld::getTileAt(double x, double y) {
    // The inverse camera matrix turns the tapped point into tile units. The rest estimates h, how
    // far whatever stands on the tile below reaches up into this one, and the last lines use it to
    // choose between the two tiles.
    const platform::Point p = camera->get_inverseMatrix().transformPoint(platform::Point{x, y});
    const double px = p.x;
    const double py = p.y;
    // floor, unlike a plain cast, also rounds negative positions down: -0.3 is tile -1, not 0.
    const auto tx = static_cast<int32_t>(std::floor(px));
    const auto ty = static_cast<int32_t>(std::floor(py));
    // The level of the tile below is preferred, as its contents are what overlap the tapped tile.
    Level* l = &getLevelAt(tx, ty + 1);
    if (l == fakeLevel.get()) l = &getLevelAt(tx, ty);
    Entities& lg = *l->entities;
    double h = 0;
    if (lg.at(tx, ty + 1, EntityType::dizedur)) {
        h = 0.9;
    } else if (lg.at(tx, ty + 1, EntityType::large)) {
        // A ball stack adds up: large with medium is 0.65, and with small on top 0.85 of a tile.
        h = 0.3;
        if (lg.at(tx, ty + 1, EntityType::medium)) h += 0.35;
        if (lg.at(tx, ty + 1, EntityType::small)) h += 0.2;
    } else if (lg.at(tx, ty + 1, EntityType::medium)) {
        h = lg.at(tx, ty + 1, EntityType::small) ? 0.3 : 0;
    }
    auto answer = [](int32_t ax, int32_t ay) {
        return platform::Point{static_cast<double>(ax), static_cast<double>(ay)};
    };
    // The tile to the right of the left arch half is the one below the tap; with the player
    // further down, the whole upper tile counts as that opening.
    if (dream && get_allCompleted() && player->y > ty + 1) {
        auto arch = fakeLevel->entities->at(tx - 1, ty + 1, EntityType::topiary);
        if (arch && arch->getAssetName() == std::optional<std::string>("TopiaryArchLeft"))
            return answer(tx, ty + 1);
    }
    auto obstacleHere = entities->at(tx, ty, EntityType::obstacle);
    // Benches do not count as solid, since the player can go onto them.
    const bool solid = obstacleHere && !EntityType::is(obstacleHere->type, EntityType::sittable);
    auto sheetName = [](const std::shared_ptr<Entity>& e) -> std::string {
        if (!e || !e->view || !e->view->spritesheet) return "";
        return e->view->spritesheet->name;
    };
    if (!lg.at(tx, ty, EntityType::snowball)) {
        const std::string below = sheetName(entities->at(tx, ty + 1, EntityType::obstacle));
        if (below == "Fir" || below == "Tree") {
            // With the player below a blocked tile, a tap on the crown means the tree itself.
            // Otherwise only the lower half of the tile goes to it.
            if (solid && player->y > ty) return answer(tx, ty + 1);
            h = 0.5;
        }
        if (player->y >= ty + 2 && sheetName(entities->at(tx, ty + 2, EntityType::obstacle)) == "Tree")
            return answer(tx, ty + 2);
    }
    const bool besideBelow = (player->x == tx - 1 || player->x == tx + 1) && player->y == ty + 1;
    const bool beside = (player->x == tx - 1 || player->x == tx + 1) && player->y == ty;
    // The first matching branch wins, so the order of these cases is part of the rule.
    if (h < 0.5 && solid && lg.at(tx, ty + 1, EntityType::snowball)) {
        h = 0.5;
    } else if (h > 0.5 && solid && player->x == tx && player->y == ty - 1) {
        h = 0.5;
    } else if (h > 0 && lg.at(tx, ty, EntityType::snowball) && !lg.at(tx, ty, EntityType::dizedur)) {
        // A ball on the tapped tile should stay easy to hit, so the stack below gives up room:
        // 0.85 drops to 0.3, and to 0.1 with the player right beside the ball. From beside the
        // lower tile it loses only 0.1.
        if (besideBelow)
            h = h - 0.1;
        else
            h = std::min(h, 0.3);
        if (beside) h = std::min(h, 0.1);
    } else if (h > 0.5 && !solid) {
        if (besideBelow)
            h = h - 0.1;
        else
            h = 0.5;
    } else if (entities->at(tx, ty + 1, EntityType::sittable)) {
        h = 0.3;
    } else if (player->x == tx && player->y == ty && entities->at(tx, ty + 1, EntityType::obstacle)) {
        h = 0.6;
    }
    // With py = 4.75 and h = 0.3 the sum 5.05 falls in row 5, so the tile below is answered; py =
    // 4.6 gives 4.9 and stays in row 4.
    if (h > 0 && static_cast<int32_t>(std::floor(py + h)) != ty) return answer(tx, ty + 1);
    return answer(tx, ty);
}

// ---------------------------------------------------------------------------------------------------
// A step that can no longer end

namespace {

// Tells whether a callback is running or still waiting in the entity's animation queue, which
// means something will yet be called when the animation gets there.
bool holdsCallback(const std::shared_ptr<Entity>& e) {
    if (!e || !e->view || !e->view->animator) return false;
    const auto& queue = e->view->animator->queue;
    // A queue whose current action was stopped never reaches what waits behind it.
    if (!queue || !queue->action) return false;
    if (std::dynamic_pointer_cast<CallbackAnimator>(queue->action)) return true;
    for (const auto& action : queue->queue)
        if (std::dynamic_pointer_cast<CallbackAnimator>(action)) return true;
    return false;
}

} // namespace

// A watchdog meant to be called repeatedly: when the state says Moving but no callback is left to
// end the step, it ends the step itself. lostMoveSince holds the time this was first seen, and -1
// means nothing is being timed.
void Overworld::checkLostMove() {
    // While the game's tweens are paused (the window in the background) a step waiting on one of
    // them (a hug's hold, a reset's fade) is not lost: it goes on when the window comes back.
    if (state != PlayerState::Moving || !player || platform::Tween::pausedAll()) {
        lostMoveSince = -1;
        return;
    }
    // The end of a step is a call queued on the player's chain or on a ball of its grid.
    bool pending = holdsCallback(player);
    if (!pending && player->parent) {
        for (const auto& e : player->parent->array) {
            // Butterflies run callbacks of their own that do not end a step, so they must not keep
            // a lost one alive.
            if (e->type == EntityType::butterfly || !holdsCallback(e)) continue;
            pending = true;
            break;
        }
    }
    if (pending) {
        lostMoveSince = -1;
        return;
    }
    const double now = platform::Clock::now();
    if (lostMoveSince < 0) {
        lostMoveSince = now;
        return;
    }
    // The loss has to last: first seen at 10.0, it is left alone at 10.9 and ended at 11.0. Any
    // pending callback seen in between starts the count afresh.
    if (now - lostMoveSince < 1.0) return;
    lostMoveSince = -1;
    Level& level = activeLevel ? *activeLevel : *fakeLevel;
    level.movingDone();
}
