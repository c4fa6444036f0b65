// Platform flags and their start values.
#include "shell/Main.h"

void Main::setPlatformFlags(TargetPlatform value) {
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

void Main::resetStatics() {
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
    fps.reset();
    activeWorld.reset();
    overworld.reset();
    dreamWorld.reset();
    focused = false;
    startTime = 0;
}
