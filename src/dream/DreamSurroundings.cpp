// The game around the dream, connected once at start-up.
#include "dream/DreamSurroundings.h"

#include "platform/Error.h"

namespace {

// Borrowed, not owned: only the address is kept, so the connected object must outlive every use or
// be dropped through reset() first.
DreamWorlds* worldsNow = nullptr;
DreamScreen* screenNow = nullptr;

} // namespace

void DreamSurroundings::useWorlds(DreamWorlds& worlds) {
    worldsNow = &worlds;
}

// A later call replaces the earlier screen and leaves the worlds as they were.
void DreamSurroundings::useScreen(DreamScreen& screen) {
    screenNow = &screen;
}

bool DreamSurroundings::connected() {
    return worldsNow && screenNow;
}

void DreamSurroundings::reset() {
    worldsNow = nullptr;
    screenNow = nullptr;
}

// Checks only its own pointer, so it works before a screen is connected.
DreamWorlds& DreamSurroundings::worlds() {
    if (!worldsNow)
        throw platform::Error("The dream asked for the worlds beside it before they were connected");
    return *worldsNow;
}

DreamScreen& DreamSurroundings::screen() {
    if (!screenNow) throw platform::Error("The dream asked for its screen before it was connected");
    return *screenNow;
}
