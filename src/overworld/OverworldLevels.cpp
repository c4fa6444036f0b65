// The garden as its levels see it: its grid and player, the input flow around a move, its bubble and
// HUD, the hug's music and the route search over the garden.
#include "entities/Entity.h"
#include "level/Level.h"
#include "model/Entities.h"
#include "model/SignalThing.h"
#include "overworld/GardenSurroundings.h"
#include "overworld/Overworld.h"
#include "overworld/PathFinding.h"
#include "platform/Actuator.h"
#include "platform/Tween.h"

Entities& Overworld::worldGrid() {
    return *entities;
}

SignalThing& Overworld::frameSignal() {
    return *update;
}

std::shared_ptr<Entity> Overworld::playerEntity() const {
    return player;
}

// Null when no room is active, so callers must check before using it.
Level* Overworld::playersRoom() const {
    return activeLevel;
}

Entities* Overworld::outsideRoomsGrid() {
    // Null until fakeLevel exists. The pointer is borrowed from that level and must not outlive
    // it.
    return fakeLevel ? fakeLevel->entities.get() : nullptr;
}

PlayerState Overworld::playerState() const {
    return state;
}

// Only stores the value: queued input is not run here, which is why intro() calls checkInput()
// itself after setting Still.
void Overworld::setPlayerState(PlayerState value) {
    state = value;
}

bool Overworld::isDream() const {
    return dream;
}

// Can be true before the title is in the bubble, since intro() sets the flag ahead of the opening
// walk.
bool Overworld::showsTitle() const {
    return titleScreen;
}

const std::vector<std::shared_ptr<Level>>& Overworld::roomLevels() const {
    return levels;
}

bool Overworld::walkingLong() const {
    return longWalk;
}

bool Overworld::firstMoveOfInput() const {
    return firstMove;
}

bool Overworld::inputWaiting() const {
    return !inputQueue.empty();
}

void Overworld::takeFirst(int32_t code) {
    // Goes in front of input already waiting: with 5 and 6 queued, taking 9 gives 9, 5, 6.
    inputQueue.insert(inputQueue.begin(), code);
}

void Overworld::moveEnded(int32_t x, int32_t y) {
    lastPlayerX = x;
    lastPlayerY = y;
    firstMove = false;
}

void Overworld::dropInputMode() {
    set_inputMode(nullptr);
}

void Overworld::hideHUD(double seconds) {
    GardenSurroundings::hud().hide(seconds);
}

bool Overworld::bubbleVisible() const {
    return GardenSurroundings::bubble().visible();
}

bool Overworld::bubbleShowsImage() const {
    return GardenSurroundings::bubble().showsImage();
}

bool Overworld::bubbleShowsSwipeHint() const {
    return GardenSurroundings::bubble().showsSwipeMultiple();
}

// The check looks for every snowman's name in the saved hugs, so this hug must be recorded before
// the call.
void Overworld::snowmanHugged() {
    checkHuggedAllSnowmenAchievement();
}

void Overworld::playHugMusic(const std::string& alias) {
    hugMusic = alias;
    huggingMusicTimer = platform::Tween::timer(1.0);
    // A non-null timer marks the second after a hug's music is set; clearing it here ends that
    // span.
    huggingMusicTimer->onComplete([this] { huggingMusicTimer = nullptr; });
}

std::vector<std::shared_ptr<Entity>> Overworld::closedDoorsNear(const std::shared_ptr<Entity>& door) {
    return PathFinding::findNearbyClosedDoors(*door, *this);
}

bool Overworld::canReach(int32_t x, int32_t y, const std::vector<std::pair<int32_t, int32_t>>& blocked) {
    PathFinding::Overrides overrides;
    overrides.reserve(blocked.size());
    for (auto [bx, by] : blocked)
        overrides.push_back(RouteOverride{static_cast<double>(bx), static_cast<double>(by), true});
    // The overrides are a local list passed by pointer, so the search may use them only during
    // this call.
    return PathFinding::reachable(x, y, *this, &overrides);
}
