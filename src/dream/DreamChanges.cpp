// Each entry into the dream brings it up to date with the garden: copies of the garden's snowmen
// (loose large balls until they are rebuilt here), the dream floor over the garden's levels, the
// benches and topiaries present, the player where the garden's player sleeps, and a fresh history.
#include <cmath>
#include <cstdint>
#include <string>

#include "audio/Audio.h"
#include "audio/AudioInstances.h"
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
#include "overworld/GardenSurroundings.h"
#include "overworld/PathFinding.h"
#include "platform/Log.h"
#include "render/AnimatorQueue.h"
#include "render/SpritesheetView.h"
#include "render/camera/Camera.h"
#include "storage/Progress.h"

namespace {

bool startsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

} // namespace

void DreamWorld::checkDreamChanges() {
    waking = false;
    Entities& grid = *fakeLevel->entities;
    History& history = *fakeLevel->history;

    // 1. What the previous stay placed goes.
    for (const auto& e : tempEntities) {
        if (e->parent) e->parent->remove(e);
        e->stop();
        // Its undo snapshots go with it, so its id is free for what this stay makes.
        for (auto* states :
             {&history.entityStates, history.resetState ? &history.resetState->entities : nullptr}) {
            if (!states) continue;
            auto found = states->find(e->id);
            if (e->id != 0 && found != states->end() && found->second && found->second->entity == e)
                states->erase(found);
        }
    }
    tempEntities.clear();

    auto place = [&](const std::shared_ptr<Entity>& e) {
        tempEntities.push_back(e);
        grid.add(e);
    };

    const std::shared_ptr<Overworld> gardenHeld = DreamSurroundings::worlds().garden();
    Overworld* garden = gardenHeld.get();

    // 2. Copies of the garden's snowmen, and the dream floor over the garden's levels.
    if (Progress::canDream() && garden) {
        int32_t made = 0;
        for (const auto& level : garden->levels) {
            if (!level) continue;
            bool allInDream = true;
            for (const auto& s : level->snowmen) {
                if (s->assigned && s->inDream) {
                    // The game saves the tile the snowman was built on in the dream, where its large
                    // ball stood: a tile of the dream's grid, which may lie beyond the stretch the
                    // dream measures around its levels (the garden's ground reaches farther). A tile
                    // outside both (a damaged record) would make the grid grow out to it: that copy
                    // is left out.
                    const Bounds& cells = entities->bounds;
                    const auto within = [](int32_t v, int32_t from, int32_t length) {
                        return v >= from && int64_t(v) < int64_t(from) + length;
                    };
                    const bool onTheGrid =
                        within(s->dreamX, cells.x, cells.width) && within(s->dreamY, cells.y, cells.height);
                    const bool inTheDream =
                        within(s->dreamX, offsetX, tilesWide) && within(s->dreamY, offsetY, tilesHigh);
                    if (!onTheGrid && !inTheDream) {
                        platform::log("Dream: the saved dream place " + std::to_string(s->dreamX) + "," +
                                      std::to_string(s->dreamY) + " of a snowman of level " +
                                      std::to_string(level->levelID) + " lies outside the dream; left out");
                    } else if (!grid.at(s->dreamX, s->dreamY, EntityType::dizedur)) {
                        auto head = std::make_shared<Entity>(EntityType::dizedur_head, update.get(),
                                                             s->dreamX, s->dreamY);
                        auto middle = std::make_shared<Entity>(EntityType::dizedur_middle, update.get(),
                                                               s->dreamX, s->dreamY);
                        auto base =
                            std::make_shared<Entity>(EntityType::dizedur, update.get(), s->dreamX, s->dreamY);
                        s->animateHead(head);
                        s->animateBody(middle);
                        base->still("large_dizedur_a");
                        place(head);
                        place(middle);
                        place(base);
                    }
                } else if (s->assigned) {
                    auto ball = std::make_shared<Entity>(EntityType::large, update.get(), s->x, s->y);
                    ball->id = copyIdBase() + made++;
                    ball->changed = true;
                    ball->data = {{"origX", ball->x}, {"origY", ball->y}};
                    ball->doIdle();
                    place(ball);
                    // The copy belongs to the dream's starting state: undo and reset come back to it.
                    auto snapshot = EntityState::fromEntity(ball);
                    history.entityStates[ball->id] = snapshot;
                    history.resetState->entities[ball->id] = snapshot;
                    ball->changed = false;
                }
                allInDream = allInDream && s->inDream;
            }
            Entities& levelGrid = *level->entities;
            for (int32_t x = level->offsetX; x < level->offsetX + level->tilesWide; ++x) {
                for (int32_t y = level->offsetY; y < level->offsetY + level->tilesHigh; ++y) {
                    const Cell* cell = levelGrid.cell(x, y);
                    if (!cell || !cell->inside) continue;
                    if (grid.at(x, y, EntityType::blobs)) continue;
                    auto sludge = grid.at(x, y, EntityType::sludge);
                    const bool groundThere = garden->fakeLevel && garden->fakeLevel->entities->at(x, y);
                    if (allInDream || groundThere) {
                        if (!sludge) {
                            auto floor = std::make_shared<Entity>(EntityType::sludge, update.get(), x, y);
                            floor->doIdle();
                            grid.add(floor);
                        }
                    } else if (sludge) {
                        grid.remove(sludge);
                    }
                }
            }
        }
    }

    // 3. Benches: the one the garden's player sits on (or stands below), those of completed levels,
    // those on open ground, and every one at night.
    for (const auto& bench : benches) {
        bool in = false;
        if (garden) {
            const auto& gp = garden->player;
            if (gp && bench->x == gp->x && (bench->y == gp->y || bench->y + 1 == gp->y)) {
                in = true;
            } else {
                Level& level = garden->getLevelByBounds(bench->x, bench->y);
                if (&level == garden->fakeLevel.get())
                    in = Progress::canDream() || PathFinding::findNearbyClosedDoors(*bench, *garden).empty();
                else
                    in = level.get_completed() || Progress::canDream();
            }
        } else {
            in = Progress::canDream();
        }
        if (in) place(bench);
    }

    // 4. The arch of topiaries stands only while the dream is complete.
    if (get_allCompleted()) {
        for (const auto& topiary : topiaries)
            if (!topiary->parent) grid.add(topiary);
    } else {
        for (const auto& topiary : topiaries)
            if (topiary->parent == &grid) grid.remove(topiary);
    }

    // 5. The player wakes into the dream where the garden's player fell asleep.
    if (player->parent) player->parent->remove(player);
    std::string pose;
    if (garden && garden->player) {
        player->set_x(garden->player->x);
        player->set_y(garden->player->y);
        pose = garden->player->get_animation();
    }
    // A pose without a direction at its end faces the way the garden's player last moved, else down.
    std::optional<Direction> facing = DirectionTools::fromAnimation(pose);
    if (!facing && garden && garden->player)
        facing = DirectionTools::fromAnimation(garden->player->get_lastMovementAnimation());
    const std::string word = DirectionTools::toString(facing.value_or(Direction::Down));
    grid.add(player);
    // Asleep on a seat, which faces left or right (left when the name gives neither).
    if (startsWith(pose, "sit") || startsWith(pose, "snooz"))
        player->play(facing == Direction::Right ? "snoozing_right" : "snoozing_left");
    else
        fakeLevel->playerIdle(word);

    // 6. The camera starts from the garden's and goes straight to the dream's framing.
    if (garden && garden->camera) {
        camera->x = garden->camera->x;
        camera->y = garden->camera->y;
        camera->width = garden->camera->width;
        camera->height = garden->camera->height;
        camera->recalculate();
    }
    updateCameraTarget(true);

    // 7, 8. A fresh undo history from what was just built.
    state = PlayerState::Still;
    player->changed = true;
    history.clear();
    fakeLevel->saveReset();

    // 9, 10.
    GardenSurroundings::hud().showUndo(true, std::nullopt);
    Audio::music.get("drone_dreamworld").fadeTo(1);
}
