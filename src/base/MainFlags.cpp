// The flags a target platform gives this build.
#include "base/MainFlags.h"

// Derives the flags from one platform value: iOS, Android and Blackberry give mobile and
// touchscreen, the others externalAudio. oneButton, trailer and focused keep their values.
void MainFlags::setPlatformFlags(TargetPlatform value) {
    platform = value;
    mobile = value == TargetPlatform::iOS || value == TargetPlatform::Android ||
             value == TargetPlatform::Blackberry;
    touchscreen = mobile;
    externalAudio = !mobile;
    swipeFromMoveToPush = true;
    minTileSizeOnScreen = 0.3;
    cheats = false;
    verbose = false;
}

void MainFlags::reset() {
    // False here, although setPlatformFlags() sets it for non-mobile platforms.
    externalAudio = false;
    mobile = false;
    platform.reset();
    touchscreen = false;
    oneButton = false;
    trailer = false;
    swipeFromMoveToPush = false;
    minTileSizeOnScreen = 0;
    verbose = false;
    cheats = false;
    focused = false;
}
