// Undo and reset of a level: recording a finished move, the reset position, taking steps back by
// playing their animations backwards, the held undo key, and the reset behind a fade (itself undoable).
#include <algorithm>

#include "audio/SoundEffects.h"
#include "base/MainFlags.h"
#include "devices/Keys.h"
#include "entities/Entity.h"
#include "level/Level.h"
#include "level/LevelScene.h"
#include "level/LevelWorld.h"
#include "model/DirectionTools.h"
#include "model/EntityType.h"
#include "platform/Actuator.h"
#include "platform/Tween.h"
#include "render/AnimatorQueue.h"
#include "render/SpritesheetView.h"
#include "storage/Progress.h"

namespace {

// Takes the entity out of its grid, changes it, and files it in the level grid again.
template <class F> void refile(Entities& level, const std::shared_ptr<Entity>& e, F change) {
    if (e->parent) e->parent->remove(e);
    change();
    level.add(e);
}

} // namespace

std::function<void()> Level::later(std::function<void(Level&)> action) {
    std::weak_ptr<Level> weak = weak_from_this();
    // A level not held by a shared pointer (a test's own) has no weak handle: it is kept by its owner.
    if (weak.expired()) return [this, action] { action(*this); };
    return [weak, action] {
        if (auto level = weak.lock()) action(*level);
    };
}

void Level::save() {
    if (overworld && overworld->walkingLong() && !overworld->firstMoveOfInput() && history->length() > 1)
        history->tail()->stop = false;
    auto step = history->push();
    if (step->entities.empty()) history->pop();
}

void Level::saveReset() {
    auto player = get_player();
    auto snapshot = EntityState::fromEntity(player);
    // Entering by pushing a ball in from the entrance leaves the player where that ball stood in the
    // reset layout; a reset must not put them on one tile, so the reset point is the tile the player
    // came from.
    bool onBall = false;
    for (const auto& [id, state] : history->resetState->entities)
        if (state->entity != player && (state->type & EntityType::snowball) && state->x == player->x &&
            state->y == player->y)
            onBall = true;
    if (onBall) {
        if (auto d = DirectionTools::fromAnimation(player->get_lastMovementAnimation())) {
            snapshot->x -= DirectionTools::toX(*d);
            snapshot->y -= DirectionTools::toY(*d);
        }
    }
    history->resetState->entities[player->id] = snapshot;
    history->entityStates[player->id] = snapshot;
    resetX = snapshot->x;
    resetY = snapshot->y;
}

void Level::releaseSnowmen(bool all) {
    for (const auto& record : snowmen) {
        if (!all) {
            if (!record->assigned || entities->at(record->x, record->y, EntityType::dizedur)) continue;
        }
        record->assigned = false;
        if (record->inDream) record->removeFromDream();
    }
}

void Level::undo() {
    if (get_state() != PlayerState::Still || history->length() < 2) return;
    playSound("undo");
    set_state(PlayerState::Moving);
    auto step = history->pop();
    if (step->reset) {
        LevelScene::passages().lightTransition(1.0 / 6.0, [this, step] { undoReset(*step); });
        return;
    }
    overworld->disturbButterflies();
    // One count for the loop itself, so an entity finished at once cannot end the step early, and a
    // step whose entities had no earlier snapshot still ends (the player is never left moving with
    // input dead).
    auto counter = std::make_shared<int>(1);
    for (const auto& [id, S] : step->entities) {
        const std::shared_ptr<Entity> E = S->entity;
        const std::shared_ptr<EntityState> P = S->previous;
        const std::string animation = S->animation.value_or("");
        // A snowman built in the dream and taken apart here keeps its garden records in the dream,
        // on its dream tile: the records carry it from one stay to the next, so the next stay (or a
        // reset of the dream) shows it built there again, on the sludge it spread, which stays too.
        // A ball that rolled off a stack goes back onto it before rolling backwards.
        const auto on = animation.find("_on_"), to = animation.find("_to_");
        if (P && on != std::string::npos && (to == std::string::npos || on < to))
            refile(*entities, E, [&] {
                E->set_x(P->x);
                E->set_y(P->y);
            });
        if (P) {
            ++*counter;
            if (E->view == P->view) refile(*entities, E, [&] { E->view->set_type(P->type); });
            auto complete = [this, E, P, counter] {
                refile(*entities, E, [&] {
                    E->set_x(P->x);
                    E->set_y(P->y);
                    E->set_type(P->type);
                });
                E->doIdle();
                if (E->view != P->view) {
                    refile(*entities, E, [&] {
                        E->set_view(P->view);
                        E->views = P->views;
                    });
                }
                E->changed = false;
                if (--*counter == 0) undoStepDone();
            };
            // An entity that changed without playing anything has nothing to play backwards.
            if (animation.empty())
                complete();
            else
                E->reverse(animation)->call(complete);
        } else if (!animation.empty()) {
            E->reverse(animation)->call([E] {
                if (E->parent) E->parent->remove(E);
            });
        }
    }
    if (--*counter == 0) undoStepDone();
}

void Level::undoStepDone() {
    set_state(PlayerState::Still);
    releaseSnowmen(false);
    if (!history->tail()->stop) {
        undo();
    } else {
        if (!overworld->isDream()) overworld->saveLevel(*this);
        overworld->updateHUD();
        if (overworld->inputWaiting()) {
            overworld->checkInput();
        } else {
            // A timer of no length never fires; the shortest one runs on the next frame.
            const double delay = firstUndo ? 0.5 : 1e-6;
            platform::Tween::timer(delay)->onComplete(later([](Level& level) { level.continueUndoing(); }));
            firstUndo = false;
        }
    }
    if (!isStuck()) {
        if (overworld->bubbleVisible()) overworld->closeBubble(true);
        if (name != "Pell" && name != "Brin") Progress::didUndo();
    }
    updateFlowers(false, false);
    checkStuck();
}

void Level::undoReset(const HistoryState& step) {
    overworld->disturbButterflies();
    for (const auto& [id, S] : step.entities) {
        const std::shared_ptr<Entity> E = S->entity;
        const std::shared_ptr<EntityState> P = S->previous;
        if (!P) continue;
        refile(*entities, E, [&] {
            E->set_x(P->x);
            E->set_y(P->y);
            E->set_type(P->type);
            E->set_view(P->view);
            if (!P->views.empty())
                E->views = P->views;
            else
                E->view->set_type(E->type);
        });
        E->changed = false;
    }
    releaseSnowmen(false);
    for (const auto& e : std::vector<std::shared_ptr<Entity>>(entities->array))
        if (e->type != EntityType::grass) e->doIdle();
    playerIdle("left");
    overworld->hideBubble();
    overworld->updateHUD();
    updateFlowers(true);
    set_state(PlayerState::Still);
    // Saved like any other undo step: a quit right after would otherwise bring the reset back.
    if (!overworld->isDream()) overworld->saveLevel(*this);
    checkStuck();
}

void Level::continueUndoing() {
    if (get_state() != PlayerState::Still || history->tail()->reset) return;
    const bool held = (MainFlags::oneButton && (Keys::get(32) || Keys::get(13))) || Keys::get(90) ||
                      Keys::get(85) || Keys::get(8) || LevelScene::controls().undoControlDown();
    if (held) undo();
}

void Level::reset() {
    if (get_state() != PlayerState::Still || history->tail()->reset) return;
    set_state(PlayerState::Moving);
    playSound("reset");
    LevelScene::passages().lightTransition(1.0 / 3.0, [this] {
        LevelScene::controls().showUndoControl();
        overworld->disturbButterflies();
        auto step = history->resetState->copy();
        step->reset = true;
        history->push(step);
        for (const auto& entry : step->entities) {
            const auto& M = entry.second;
            const std::shared_ptr<Entity> E = M->entity;
            refile(*entities, E, [&] {
                E->set_x(M->x);
                E->set_y(M->y);
                E->set_type(M->type);
                E->set_view(M->view);
                E->view->set_type(E->type);
                E->views = M->views;
            });
        }
        releaseSnowmen(true);
        for (const auto& e : std::vector<std::shared_ptr<Entity>>(entities->array)) {
            e->doIdle();
            e->changed = false;
        }
        auto player = get_player();
        hasReentered = overworld->worldGrid().at(player->x, player->y, EntityType::sittable) != nullptr;
        const std::string animation = player->get_animation();
        const bool right = animation.size() >= 5 && animation.compare(animation.size() - 5, 5, "right") == 0;
        playerIdle(right ? "right" : "left");
        overworld->hideBubble();
        overworld->updateHUD();
        updateFlowers(true);
        set_state(PlayerState::Still);
        overworld->saveLevel(*this);
    });
}
