// The dream's music, camera, HUD, ending and waking, in their simplest form until they are written
// in full: each falls back on the garden's behaviour or does nothing.
#include <string>

#include "dream/DreamWorld.h"

void DreamWorld::updateBackgroundMusic() {}

void DreamWorld::updateOverlayMusic() {}

std::string DreamWorld::getBackgroundMusicIdFromState() {
    return "background_dreamworld";
}

bool DreamWorld::snowballsAreStacked() {
    return false;
}

void DreamWorld::updateCameraTarget(bool immediately) {
    Overworld::updateCameraTarget(immediately);
}

void DreamWorld::updateHUD() {
    Overworld::updateHUD();
}

void DreamWorld::doEnding() {
    ending = true;
}

void DreamWorld::setInvisible(const std::shared_ptr<SpritesheetView>& view) {
    (void)view;
}

void DreamWorld::reset() {}

void DreamWorld::onSnooze() {
    keepPosition = true;
    gotoOverworld();
}

void DreamWorld::gotoOverworld() {}

double DreamWorld::lerp(double a, double b, double t) {
    return a + (b - a) * t;
}
