// The garden's input modes: the real ones.
#include "input/InputModes.h"

#include "input/AwaitingInput.h"
#include "input/PreviewingPush.h"
#include "input/PreviewingSwipeFromPlayer.h"
#include "input/PreviewingWalk.h"
#include "overworld/GardenSurroundings.h"
#include "overworld/Overworld.h"

namespace {

// Holds no state of its own, so one object can serve several worlds; the modes themselves live in
// each world.
class RealModes final : public GardenInputModes {
  public:
    void makeModes(Overworld& world) override {
        // Each mode gets the world by reference and finds its siblings through it, which is how
        // the push preview reaches the walk preview and the idle mode.
        world.awaitingInput = std::make_shared<input::AwaitingInput>(world);
        world.previewingWalk = std::make_shared<input::PreviewingWalk>(world);
        world.previewingWalk->color = 0x5F5664;
        world.previewingSwipeFromPlayer = std::make_shared<input::PreviewingSwipeFromPlayer>(world);
        world.previewingPush = std::make_shared<input::PreviewingPush>(world);
        world.previewingPush->color = 0x5F5664;
        // The dream's push pictures are its own sheet's, drawn darker and stronger.
        if (world.dream) {
            // A suffix for picture names, as in "small_to_small_left" + "_with_arrow" + "_dream".
            // This block replaces colours set above, so it has to come after them.
            world.previewingPush->animation = "_dream";
            world.previewingPush->alpha = 0.75;
            world.previewingPush->color = 0x242620;
            world.previewingWalk->alpha = 1.5;
            world.previewingWalk->color = 0x242620;
        }
    }
    std::shared_ptr<InputMode> idleMode(Overworld& world) override { return world.awaitingInput; }
    bool idle(const Overworld& world) override {
        // The first test keeps a world with neither mode set from counting as idle, since two null
        // pointers compare equal.
        return world.inputMode && world.inputMode == world.awaitingInput;
    }
    void activate(InputMode& mode) override { mode.activate(); }
    void deactivate(InputMode& mode) override { mode.deactivate(); }
};

// Static because install hands out a reference that is used long after the call.
RealModes realModes;

} // namespace

void InputModes::install() {
    GardenSurroundings::useInputModes(realModes);
}
