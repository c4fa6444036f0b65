// The dream world's class: its two-phase construction, its stage-added handler and its touch grid.
#include "dream/DreamWorld.h"

#include "entities/Entity.h"

DreamWorld::DreamWorld() : Overworld(true) {}

DreamWorld::~DreamWorld() = default;

void DreamWorld::init() {
    Overworld::init();
}

std::shared_ptr<DreamWorld> DreamWorld::create() {
    auto world = std::make_shared<DreamWorld>();
    world->init();
    return world;
}

void DreamWorld::loadLayout(const std::string& text) {
    Overworld::loadLayout(text);
}

PlayerState DreamWorld::walk(Direction direction) {
    return walk2(direction);
}

void DreamWorld::onAddedToStage(platform::Event& event) {
    Overworld::onAddedToStage(event);
}

void DreamWorld::checkDreamChanges() {}

void DreamWorld::createGrid() {}

void DreamWorld::playWalkingSound() {}

PlayerState DreamWorld::walk2(Direction direction) {
    (void)direction;
    return PlayerState::Still;
}

std::shared_ptr<Entity> DreamWorld::makeFloorAt(int32_t x, int32_t y, int32_t type) {
    (void)x;
    (void)y;
    (void)type;
    return nullptr;
}

std::shared_ptr<Dizedur> DreamWorld::findDizedur(const std::shared_ptr<Entity>& entity) {
    (void)entity;
    return nullptr;
}

void DreamWorld::rememberDizedur(const std::vector<std::shared_ptr<Entity>>& parts) {
    (void)parts;
}

void DreamWorld::movingDone() {}

int32_t DreamWorld::floorIdAt(int32_t x, int32_t y) {
    (void)x;
    (void)y;
    return 0;
}

int32_t DreamWorld::copyIdBase() const {
    return 0;
}
