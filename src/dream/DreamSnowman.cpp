// A snowman built in the dream: the three balls become its parts, sludge spreads over the garden
// levels whose snowmen are all in the dream, the first one opens the whole dream and the last one
// shows the way out.
#include <algorithm>
#include <cmath>

#include "dream/DreamSurroundings.h"
#include "dream/DreamWorld.h"
#include "entities/Dizedur.h"
#include "entities/Entity.h"
#include "entities/History.h"
#include "level/Level.h"
#include "level/LevelScene.h"
#include "model/Entities.h"
#include "model/EntityType.h"
#include "platform/DisplayObjectContainer.h"
#include "platform/Ease.h"
#include "platform/Log.h"
#include "platform/Tween.h"
#include "render/AnimatorQueue.h"
#include "render/SpritesheetView.h"
#include "render/camera/Camera.h"
#include "storage/Achievements.h"
#include "storage/Progress.h"

void DreamWorld::buildSnowman(const std::shared_ptr<Entity>& large, const std::shared_ptr<Entity>& medium,
                              const std::shared_ptr<Entity>& small) {
    // The push that completed the snowman is its own undo step, not a stopping point: one undo
    // takes back the building and the push together.
    fakeLevel->history->push()->stop = false;

    const std::pair<std::shared_ptr<Entity>, int32_t> parts[] = {{small, EntityType::dizedur_head},
                                                                 {medium, EntityType::dizedur_middle},
                                                                 {large, EntityType::dizedur}};
    std::vector<Entities*> grids;
    for (const auto& [part, type] : parts) {
        grids.push_back(part->parent);
        if (part->parent) part->parent->remove(part);
    }
    for (const auto& [part, type] : parts) {
        part->view->set_type(type);
        part->set_type(type);
    }
    for (size_t i = 0; i < 3; ++i)
        (grids[i] ? grids[i] : fakeLevel->entities.get())->add(parts[i].first);

    // A ball that stands for no garden record still builds a snowman, with the plainest looks.
    auto snowman = findDizedur(small);
    if (!snowman)
        platform::log("Warning, no snowman record for the ball at " + std::to_string(small->x) + "," +
                      std::to_string(small->y));
    const std::string head = snowman && !snowman->head.empty() ? snowman->head : "bald";
    const std::string body = snowman && !snowman->body.empty() ? snowman->body : "buttons";
    std::weak_ptr<Dizedur> record = snowman;
    auto smallQueue = small->play("to_small_dizedur_" + head)->call([this] { movingDone(); });
    auto middleQueue = medium->play("to_medium_dizedur_" + body);
    if (snowman) {
        std::shared_ptr<Entity> headPart = small, middlePart = medium;
        smallQueue->call([record, headPart] {
            if (auto s = record.lock()) s->animateHead(headPart);
        });
        middleQueue->call([record, middlePart] {
            if (auto s = record.lock()) s->animateBody(middlePart);
        });
    } else {
        smallQueue->still("small_dizedur_" + head);
        middleQueue->still("medium_dizedur_" + body);
    }
    large->play("to_large_dizedur_a")->still("large_dizedur_a");
    playSound("dizedur_complete_dream");

    // The garden levels these balls came from whose snowmen are now all in the dream.
    std::vector<Level*> filled;
    const std::shared_ptr<Overworld> garden = DreamSurroundings::worlds().garden();
    if (garden) {
        for (const auto& ball : {small, medium, large}) {
            auto ox = ball->data.find("origX");
            auto oy = ball->data.find("origY");
            Level& level = garden->getLevelAt(ox == ball->data.end() ? 0 : ox->second,
                                              oy == ball->data.end() ? 0 : oy->second);
            if (std::find(filled.begin(), filled.end(), &level) != filled.end()) continue;
            const bool all = std::all_of(level.snowmen.begin(), level.snowmen.end(),
                                         [](const auto& s) { return s->inDream; });
            if (all) filled.push_back(&level);
        }
    }
    // Sludge spreads outward from the new snowman over those levels.
    Entities& grid = *fakeLevel->entities;
    for (Level* level : filled) {
        // The garden's own ground holds no records and no inside cells: nothing to cover.
        if (level == garden->fakeLevel.get()) continue;
        for (int32_t x = level->offsetX; x < level->offsetX + level->tilesWide; ++x) {
            for (int32_t y = level->offsetY; y < level->offsetY + level->tilesHigh; ++y) {
                const Cell* cell = level->entities->cell(x, y);
                if (!cell || !cell->inside) continue;
                if (grid.at(x, y, EntityType::blobs) || grid.at(x, y, EntityType::sludge)) continue;
                auto sludge = std::make_shared<Entity>(EntityType::sludge, update.get(), x, y);
                sludge->doIdle();
                grid.add(sludge);
                if (!sludge->view) continue;
                sludge->view->alpha = 0;
                const double distance = std::hypot(x - small->x, y - small->y);
                platform::Tween::tween(sludge->view, 1.0, sludge->view->tweenProperties({{"alpha", 1}}))
                    ->delay(0.2 * distance);
            }
        }
    }

    if (!Progress::wholeDreamOpen()) {
        std::weak_ptr<DreamWorld> self = std::static_pointer_cast<DreamWorld>(shared_from_this());
        rebuildTimer = platform::Tween::timer(2.0);
        rebuildTimer->onComplete([self] {
            auto world = self.lock();
            if (!world) return;
            world->rebuildTimer = nullptr;
            auto rebuild = [self] {
                if (auto w = self.lock()) w->rebuildWorlds();
            };
            LevelScene::passages().darkTransition(1.0 / 3, rebuild);
        });
    } else if (get_allCompleted()) {
        revealExit();
    }
}

void DreamWorld::rebuildWorlds() {
    Progress::dreamMore();
    // A dream the player has left meanwhile is no longer on the screen to be replaced; the saved
    // flag opens the whole dream at the next change of world.
    DreamWorlds& worlds = DreamSurroundings::worlds();
    if (!worlds.ticks(*this) || !parent()) return;
    // The same building of worlds as every other change between the gardens and the dream.
    const std::shared_ptr<Overworld> sleeper = worlds.garden();
    worlds.buildWorlds();
    const std::shared_ptr<DreamWorld> fresh = worlds.dream();
    if (!fresh || fresh.get() == this) return;
    // The new garden keeps the player asleep where it fell asleep, so waking finds it there and
    // not back at the first room.
    const std::shared_ptr<Overworld> woken = worlds.garden();
    if (sleeper && sleeper->player && woken && woken != sleeper) woken->takePlaceOf(*sleeper->player);
    // This world may be held only by the display list and the statics just replaced.
    const auto keep = shared_from_this();
    worlds.swapDream(*this, fresh);
    // The player stays on its tile, facing left, and the camera keeps its column over the whole dream.
    Entities* grid = fresh->player->parent;
    if (grid) grid->remove(fresh->player);
    fresh->player->set_x(player->x);
    fresh->player->set_y(player->y);
    if (grid) grid->add(fresh->player);
    fresh->fakeLevel->playerIdle("left");
    fresh->camera->x = camera->x;
    fresh->camera->y = (minWorldY + maxWorldY) * 0.5 + 15;
    fresh->cameraTargetX = fresh->camera->x;
    fresh->cameraTargetY = fresh->camera->y;
    fresh->cameraTargetWidth = 42;
    fresh->cameraTargetHeight = 28;
    fresh->camera->width = 42;
    fresh->camera->height = 28;
}

void DreamWorld::revealExit() {
    // Granted as soon as the dream is complete, not only when the dream next joins the stage: a
    // player who walks out through the arch straight away would otherwise never have it, and the
    // garden's ending would go on hinting at a dream already finished.
    Achievements::achieveAchievement("dream");
    // Without an arch there is nothing to look at; the dream is complete all the same.
    if (topiaries.empty()) return;
    lookingAtExit = true;
    double ax = 0, ay = 0;
    for (const auto& t : topiaries) {
        ax += t->x;
        ay += t->y;
    }
    ax /= static_cast<double>(topiaries.size());
    ay /= static_cast<double>(topiaries.size());
    const double sx = camera->x, sy = camera->y;
    const Bounds& seen = camera->get_bounds();
    const double n =
        seen.contains(static_cast<int32_t>(std::floor(ax + 0.5)), static_cast<int32_t>(std::floor(ay + 0.5)))
            ? 1.0
            : 2.0;
    auto cam = camera;
    platform::Tween::tween(cam, n,
                           {cam->tweenProperty("x", ax), cam->tweenProperty("y", ay),
                            cam->tweenProperty("width", 20), cam->tweenProperty("height", 15)})
        ->ease(platform::ease::quadInOut)
        .onComplete([this, cam, n, sx, sy] {
            for (const auto& t : topiaries) {
                if (!t->parent) fakeLevel->entities->add(t);
                if (!t->view) continue;
                t->view->alpha = 0;
                platform::Tween::tween(t->view, 1.0, t->view->tweenProperties({{"alpha", 1}}))
                    ->ease(platform::ease::bounceInOut);
            }
            platform::Tween::tween(cam, n,
                                   {cam->tweenProperty("x", sx), cam->tweenProperty("y", sy),
                                    cam->tweenProperty("width", 30), cam->tweenProperty("height", 20)})
                ->delay(2.0)
                .ease(platform::ease::quadInOut)
                .onComplete([this] { lookingAtExit = false; });
        });
}
