// The preloader: one looping animation of the sprite sheet "Loading", drawn through the shared GL
// view with the sheet's origin at the centre of the stage, scaled with the window. It is the active
// world while the load processes run.
#pragma once

#include <memory>

#include "overworld/World.h"
#include "platform/EventDispatcher.h"
#include "platform/geom/Matrix.h"
#include "render/ViewLayer.h"

class Renderer;
class SignalThing;
class SpritesheetView;

namespace platform {
class Event;
class Stage;
} // namespace platform

class Loading : public World {
  public:
    static constexpr double DESIGN_WIDTH = 756;
    static constexpr double DESIGN_HEIGHT = 504;
    // Stage pixels per sprite unit on the design area.
    static constexpr double DESIGN_SCALE = 72;

    // Throws "Spritesheet does not exist: Loading" when the sheet is not registered.
    Loading();
    ~Loading() override;

    std::shared_ptr<Renderer> renderer;
    std::unique_ptr<SignalThing> update;
    std::shared_ptr<SpritesheetView> view;

    // Follows the stage's size and draws through Scene.game.
    virtual void start(const std::shared_ptr<platform::Stage>& stage);
    virtual void finish();
    virtual void onResize(platform::Event* event);
    void tick() override;

    // min(width / 756, height / 504) * 72.
    static double getScale(double width, double height);
    // The GL view's transform for a stage of that size: centred, scaled by getScale.
    static platform::Matrix placement(int width, int height);

  private:
    std::weak_ptr<platform::Stage> stage_;
    platform::ListenerToken resizeToken_;
};
