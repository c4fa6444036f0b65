// The garden as the music choice sees it.
#include "overworld/GardenMusicWorld.h"

#include "entities/Entity.h"
#include "level/Level.h"
#include "model/Entities.h"
#include "model/EntityType.h"
#include "overworld/GardenSurroundings.h"
#include "overworld/Overworld.h"
#include "platform/Actuator.h"
#include "render/SpritesheetFrame.h"
#include "render/SpritesheetView.h"
#include "storage/Progress.h"

// Turns the live state of a world into the plain answers MusicChoice picks tracks from. Nothing is
// cached: a call reads the world, the saved progress or the game's clock at that moment, so an
// answer can change between two calls. A missing player, level or hug track gives a neutral value
// (empty text, 0 or false) instead of failing, which lets the choice run on a world that is only
// partly set up.
bool GardenMusicWorld::ending() const {
    return world.ending;
}
double GardenMusicWorld::endingStartTime() const {
    return world.endingStartTime;
}
bool GardenMusicWorld::titleScreen() const {
    return world.titleScreen;
}
bool GardenMusicWorld::menuOpen() const {
    return world.menu != nullptr;
}
std::string GardenMusicWorld::playerAnimation() const {
    return world.player ? world.player->get_animation() : "";
}
std::string GardenMusicWorld::lastMovementAnimation() const {
    return world.player ? world.player->get_lastMovementAnimation() : "";
}
// Without a player both coordinates are 0, which a caller cannot tell from a player standing at 0,
// 0.
double GardenMusicWorld::playerX() const {
    return world.player ? world.player->x : 0;
}
double GardenMusicWorld::playerY() const {
    return world.player ? world.player->y : 0;
}
bool GardenMusicWorld::playerMoving() const {
    return world.state == PlayerState::Moving;
}
bool GardenMusicWorld::playerHugging() const {
    return world.state == PlayerState::Hugging;
}
// A timer that is still held but has run out does not count.
bool GardenMusicWorld::huggingMusicTimerSet() const {
    return world.huggingMusicTimer && world.huggingMusicTimer->active();
}
std::string GardenMusicWorld::hugMusic() const {
    return world.hugMusic.value_or("");
}
bool GardenMusicWorld::canDream() const {
    return Progress::canDream();
}
bool GardenMusicWorld::hasActiveLevel() const {
    return world.activeLevel != nullptr;
}
// MusicChoice asks this for the night tracks and activeLevelCompleted for the day tracks, so the
// two are not interchangeable.
bool GardenMusicWorld::activeLevelCurrentlyCompleted() const {
    return world.activeLevel && world.activeLevel->isCurrentlyCompleted();
}
bool GardenMusicWorld::activeLevelCompleted() const {
    return world.activeLevel && world.activeLevel->get_completed();
}
bool GardenMusicWorld::activeLevelSnowballsStacked() const {
    return world.activeLevel && world.activeLevel->snowballsAreStacked();
}
bool GardenMusicWorld::playerOnOpenEntrance() const {
    return world.player && world.entities->at(world.player->x, world.player->y, EntityType::entrance_open);
}
bool GardenMusicWorld::dream() const {
    return world.dream;
}
int GardenMusicWorld::countDreamSnowmen() const {
    return Progress::countDreamSnowmen();
}
// The first butterfly in the level's entity order wins; later ones are ignored. Without a view or
// a current frame the body offset keeps the initial values of MusicButterfly.
std::optional<MusicButterfly> GardenMusicWorld::activeButterfly() const {
    if (!world.activeLevel) return std::nullopt;
    for (const auto& e : world.activeLevel->entities->array) {
        if (e->type != EntityType::butterfly) continue;
        MusicButterfly b;
        b.x = e->x;
        b.y = e->y;
        b.animation = e->get_animation();
        if (e->view && e->view->frame) {
            const platform::Matrix& body = e->view->frame->get("Butterfly Body");
            b.bodyX = body.tx;
            b.bodyY = body.ty;
        }
        return b;
    }
    return std::nullopt;
}
// Throws while no game is connected, and GardenAlone::connect does not connect one.
double GardenMusicWorld::uptime() const {
    // The game's time since start: the ending's start is stamped on it too, so the ending's track
    // starts where the ending is.
    return GardenSurroundings::game().uptime();
}
