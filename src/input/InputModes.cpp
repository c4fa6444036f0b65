// The garden's mode hooks, filled with the real modes.
#include "input/InputModes.h"

#include "input/AwaitingInput.h"
#include "input/PreviewingPush.h"
#include "input/PreviewingSwipeFromPlayer.h"
#include "input/PreviewingWalk.h"
#include "overworld/GardenHooks.h"
#include "overworld/Overworld.h"

void InputModes::install() {
    GardenHooks::makeInputModes = [](Overworld& world) {
        world.awaitingInput = std::make_shared<input::AwaitingInput>(world);
        world.previewingWalk = std::make_shared<input::PreviewingWalk>(world);
        world.previewingWalk->color = 0x5F5664;
        world.previewingSwipeFromPlayer = std::make_shared<input::PreviewingSwipeFromPlayer>(world);
        world.previewingPush = std::make_shared<input::PreviewingPush>(world);
        world.previewingPush->color = 0x5F5664;
        // The dream's push pictures are its own sheet's, drawn darker and stronger.
        if (world.dream) {
            world.previewingPush->animation = "_dream";
            world.previewingPush->alpha = 0.75;
            world.previewingPush->color = 0x242620;
            world.previewingWalk->alpha = 1.5;
            world.previewingWalk->color = 0x242620;
        }
    };
    GardenHooks::idleMode = [](Overworld& world) -> std::shared_ptr<InputMode> {
        return world.awaitingInput;
    };
    GardenHooks::activateMode = [](InputMode& mode) { mode.activate(); };
    GardenHooks::deactivateMode = [](InputMode& mode) { mode.deactivate(); };
}
