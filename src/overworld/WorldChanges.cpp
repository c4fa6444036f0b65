// The world changes: the record changes first (Progress), then the worlds the game holds.
#include "overworld/WorldChanges.h"

#include <memory>
#include <vector>

#include "entities/Entity.h"
#include "entities/History.h"
#include "level/Level.h"
#include "model/Entities.h"
#include "model/EntityType.h"
#include "model/HistoryState.h"
#include "overworld/Overworld.h"
#include "platform/DisplayObject.h"
#include "platform/Error.h"
#include "render/SpritesheetView.h"
#include "storage/Progress.h"

namespace {
// The world changes all go through this one unowned pointer, which must be connected first and
// stay valid until it is reset or replaced. The record changes before worlds are built, because
// building reads it. Entering the night, leaving it and clearing from it replace the worlds;
// clearing by day keeps the garden and restores its levels from the starting states in their
// histories.
HeldWorlds* held = nullptr;
} // namespace

void WorldChanges::connect(HeldWorlds& worlds) {
    held = &worlds;
}

bool WorldChanges::connected() {
    return held != nullptr;
}

void WorldChanges::reset() {
    held = nullptr;
}

HeldWorlds& WorldChanges::worlds() {
    if (!held)
        throw platform::Error("WorldChanges: asked for the worlds the game holds before they were connected");
    return *held;
}

void WorldChanges::rebuildWorlds(HeldWorlds& w) {
    w.buildWorlds();
    // Fetched only after the build, which replaces the garden; the flag would otherwise land on
    // the old one.
    if (const auto garden = w.garden()) garden->doIntroWhenAdded = true;
}

void WorldChanges::beginDreaming() {
    // Asked for first, so that with nothing connected the throw comes before the record is
    // touched.
    HeldWorlds& w = worlds();
    Progress::progressToNightWorld();
    rebuildWorlds(w);
}

void WorldChanges::goBackToMainWorld() {
    HeldWorlds& w = worlds();
    Progress::progressToMainWorld();
    rebuildWorlds(w);
}

void WorldChanges::clear() {
    HeldWorlds& w = worlds();
    // Read before the record is erased, since the branch below depends on what was in force until
    // now.
    const bool night = Progress::canDream();
    Progress::clearRecord();

    const auto world = w.garden();
    if (night) {
        // New worlds, built from the cleared record; the new garden takes the place of the world
        // in play (the old garden or the old dream) at the back.
        const auto active = w.inPlay();
        // Settled before the rebuild, while the game still holds the old worlds. If some other
        // world is in play, nothing gives up its place on the stage, yet the new garden still
        // becomes the world in play.
        const bool replaces = active && (active.get() == static_cast<World*>(world.get()) || w.dreamInPlay());
        rebuildWorlds(w);
        const auto fresh = w.garden();
        w.swapIn(replaces && fresh ? dynamic_cast<platform::DisplayObject*>(active.get()) : nullptr, fresh,
                 false);
        return;
    }
    // The day garden is put back as its layout built it, in place.
    if (!world || !resetGarden(*world)) return;
    // Cleared while dreaming: the garden takes the dream's place on the stage.
    if (w.dreamInPlay()) w.swapIn(dynamic_cast<platform::DisplayObject*>(w.inPlay().get()), world, true);
}

bool WorldChanges::resetGarden(Overworld& garden) {
    Overworld* world = &garden;
    auto player = world->player;
    if (player && player->parent) player->parent->remove(player);
    // Walks a copy, because removing an entity can change the list itself. The exit test is a bit
    // test, so combined types match too, while void_ and butterfly must match exactly.
    for (const auto& e : std::vector(world->entities->array)) {
        if (e->type & EntityType::exit) e->still("closed");
        if (e->type == EntityType::void_ || e->type == EntityType::butterfly) {
            e->stop();
            if (e->parent) e->parent->remove(e);
        }
    }
    if (world->fakeLevel)
        for (const auto& e : std::vector(world->fakeLevel->entities->array))
            if (e->type == EntityType::void_) {
                e->stop();
                if (e->parent) e->parent->remove(e);
            }

    for (const auto& level : world->levels) {
        if (!level) continue;
        level->set_completed(false);
        level->hasEntered = false;
        level->hasReentered = false;
        level->hasCompletedWithoutReentering = false;
        auto& history = *level->history;
        const auto start = history.resetState;
        // A level without a starting state keeps its entities where they are; its flags, snowmen
        // and idle poses are still reset.
        if (start) {
            history.states = {start};
            for (const auto& [id, snapshot] : start->entities)
                if (id != 1) history.entityStates[id] = snapshot;
            for (const auto& [id, snapshot] : start->entities) {
                const auto& e = snapshot->entity;
                if (id == 1 || !e) continue;
                // Detached from wherever it is now, given its starting cell and type, and only
                // then added here, so the level takes it in with the restored values.
                if (e->parent) e->parent->remove(e);
                e->set_x(snapshot->x);
                e->set_y(snapshot->y);
                e->set_type(snapshot->type);
                if (snapshot->view) e->set_view(snapshot->view);
                if (e->view) e->view->set_type(e->type);
                e->views = snapshot->views;
                level->entities->add(e);
            }
        }
        for (const auto& s : level->snowmen) {
            if (!s) continue;
            s->assigned = false;
            s->inDream = false;
            s->hugged = false;
        }
        // Comes after the restoring so that re-added entities are included; changed is cleared
        // last, dropping any mark left by the steps before.
        for (const auto& e : std::vector(level->entities->array)) {
            e->doIdle();
            e->changed = false;
        }
    }

    world->activeLevel = world->levels.empty() ? nullptr : world->levels[0].get();
    if (!world->activeLevel || !player) return false;
    world->activeLevel->hasEntered = true;
    player->set_x(world->activeLevel->spawnX);
    player->set_y(world->activeLevel->spawnY);
    player->visible = true;
    if (player->view) player->view->visible = true;
    world->ended = false;
    world->ending = false;
    world->activeLevel->entities->add(player);
    // Called once the player is in the level at its spawn tile, so the saved start is taken from
    // that arrangement.
    world->activeLevel->saveReset();
    world->initCamera();
    // The player walks in through the gate again and the title shows, as in a new game.
    world->intro();
    world->updateHUD();
    return true;
}
