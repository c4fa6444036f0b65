// The dream world's class: its two-phase construction, its stage-added handler, its touch grid, the
// undo ids of what it makes, and the links between its balls and the garden's snowman records.
#include "dream/DreamWorld.h"

#include <limits>
#include <string>
#include <vector>

#include "dream/DreamSurroundings.h"
#include "entities/Dizedur.h"
#include "entities/Entity.h"
#include "entities/History.h"
#include "level/Level.h"
#include "level/LevelProgress.h"
#include "model/Entities.h"
#include "model/EntityType.h"
#include "platform/Log.h"
#include "render/SpritesheetView.h"
#include "render/camera/Camera.h"
#include "storage/Progress.h"

namespace {

// Ids of floors that the cell formula cannot number safely start this far above the first copy id,
// well clear of the copies (one per garden snowman record).
constexpr int32_t OUTSIDE_FLOOR_ID_GAP = 1 << 20;

} // namespace

DreamWorld::DreamWorld() : Overworld(true) {}

DreamWorld::~DreamWorld() {
    // The rebuild must not run for a world that is gone.
    if (rebuildTimer) rebuildTimer.reset();
}

void DreamWorld::init() {
    // The garden's second phase: load() reaches this world's loadLayout, and on touch screens
    // createGrid is this world's.
    Overworld::init();
    camera->scaleMode = ::camera::CameraScaleMode::Maximum;
    // The garden's green ground has no place in the dream.
    const std::vector<std::shared_ptr<Entity>> all = entities->array;
    for (const auto& e : all)
        if (e->type == EntityType::background && e->parent) e->parent->remove(e);
    menuCameraWidth = 30;
    menuCameraHeight = 20;
}

std::shared_ptr<DreamWorld> DreamWorld::create() {
    auto world = std::make_shared<DreamWorld>();
    world->init();
    return world;
}

void DreamWorld::onAddedToStage(platform::Event& event) {
    // The garden's handler runs this world's checkDreamChanges.
    Overworld::onAddedToStage(event);
    // The signs show only once every level of the garden is completed.
    const auto garden = DreamSurroundings::worlds().garden();
    const bool gardenCompleted = garden && garden->allCompleted();
    for (const auto& sign : signs)
        if (sign->view) sign->view->visible = gardenCompleted;
}

void DreamWorld::createGrid() {
    const auto gardenWorld = DreamSurroundings::worlds().garden();
    if (!gardenWorld) return;
    Entities& garden = *gardenWorld->entities;
    const Bounds b = garden.getBounds();
    for (int32_t x = b.x; x < b.x + b.width; ++x) {
        for (int32_t y = b.y; y < b.y + b.height; ++y) {
            const Cell* cell = garden.cell(x, y);
            if (!cell || cell->physical.empty()) continue;
            if (garden.at(x - 1, y - 1, EntityType::blobs) || garden.at(x - 1, y, EntityType::blobs) ||
                garden.at(x, y, EntityType::blobs) || garden.at(x, y - 1, EntityType::blobs))
                continue;
            auto mark = std::make_shared<Entity>(EntityType::grid, update.get(), x, y);
            if (mark->view) {
                mark->view->alpha = 0.25;
                mark->view->color(0x9F5789);
            }
            entities->add(mark);
        }
    }
}

int32_t DreamWorld::copyIdBase() const {
    return (maxWorldY - minWorldY + 2) * (maxWorldX - minWorldX + 2) + 5;
}

int32_t DreamWorld::floorIdAt(int32_t x, int32_t y) {
    // Inside the bounds the cell formula gives each tile its own id below the copies' ids; a tile
    // marked a second time (a new floor over an old one) must not take the old floor's id, and
    // tiles outside the bounds would meet the player's, the copies' or another row's ids.
    const bool inside = x >= minWorldX && x <= maxWorldX && y >= minWorldY && y <= maxWorldY;
    if (inside) {
        const int32_t id = (x - minWorldX) + (y - minWorldY) * (maxWorldX - minWorldX + 2) + 2;
        const auto& states = fakeLevel->history->entityStates;
        if (states.find(id) == states.end()) return id;
    }
    if (nextOutsideFloorId <= copyIdBase() + OUTSIDE_FLOOR_ID_GAP)
        nextOutsideFloorId = copyIdBase() + OUTSIDE_FLOOR_ID_GAP;
    return nextOutsideFloorId++;
}

namespace {

// The garden level whose record a dream ball stands for, read from the ball's garden tile.
Level* recordLevel(const Entity& e, int32_t& origX, int32_t& origY) {
    auto found = e.data.find("origX");
    origX = found == e.data.end() ? 0 : found->second;
    found = e.data.find("origY");
    origY = found == e.data.end() ? 0 : found->second;
    const auto garden = DreamSurroundings::worlds().garden();
    return garden ? &garden->getLevelAt(origX, origY) : nullptr;
}

} // namespace

std::shared_ptr<Dizedur> DreamWorld::findDizedur(const std::shared_ptr<Entity>& entity) {
    if (!entity) return nullptr;
    int32_t x = 0, y = 0;
    Level* level = recordLevel(*entity, x, y);
    if (!level) return nullptr;
    return level->getDizedurAt(x, y, false);
}

void DreamWorld::rememberDizedur(const std::vector<std::shared_ptr<Entity>>& parts) {
    struct Ball {
        const Entity* ball;
        Level* level;
        std::shared_ptr<Dizedur> record;
    };
    std::vector<Ball> found;
    for (const auto& e : parts) {
        if (!e) continue;
        int32_t x = 0, y = 0;
        Level* level = recordLevel(*e, x, y);
        if (!level) continue;
        if (auto record = level->getDizedurAt(x, y, false)) found.push_back({e.get(), level, record});
    }

    // An undone snowman keeps its records in the dream on its tile, so the next stay shows it built
    // there again. Once one of its balls goes into this snowman, or this snowman stands on its tile,
    // it can never stand again: its records leave the dream and their balls come back on the next
    // entry. Kept, they would make a snowman of one record, or share this one six to a tile, and
    // the count of snowmen that finishes the dream would come early or never. Only a group whose
    // snowman no longer stands is let go: one rebuilt on entry stays as it is.
    Entities& grid = *fakeLevel->entities;
    auto letGo = [&](Dizedur& record) {
        if (!record.inDream || grid.at(record.dreamX, record.dreamY, EntityType::dizedur)) return;
        platform::log("Dream: the snowman taken back at " + std::to_string(record.dreamX) + "," +
                      std::to_string(record.dreamY) + " cannot stand again; its snowmen leave the dream");
        record.removeFromDream();
    };
    auto isInThisSnowman = [&](const Dizedur* record) {
        for (const Ball& part : found)
            if (part.record.get() == record) return true;
        return false;
    };
    for (const Ball& part : found)
        if (part.record->dreamX != part.ball->x || part.record->dreamY != part.ball->y) letGo(*part.record);
    if (const auto garden = DreamSurroundings::worlds().garden()) {
        for (const Ball& part : found)
            for (const auto& level : garden->levels)
                if (level)
                    for (const auto& record : level->snowmen)
                        if (!isInThisSnowman(record.get()) && record->dreamX == part.ball->x &&
                            record->dreamY == part.ball->y)
                            letGo(*record);
    }

    for (const Ball& part : found) {
        part.record->inDream = true;
        part.record->dreamX = part.ball->x;
        part.record->dreamY = part.ball->y;
        LevelProgress::saveSnowmen(*part.level);
    }
}
