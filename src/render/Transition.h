// A rectangle of one colour over the whole stage that fades in and out; the work it hides runs in
// a callback while the screen is fully covered. Sized to the stage whenever it is on it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "platform/Actuator.h"
#include "platform/Event.h"
#include "platform/EventDispatcher.h"
#include "platform/Sprite.h"

class Transition : public platform::Sprite {
  public:
    // Seconds a fade takes when no duration is given.
    static constexpr double DEFAULT_TIME = 1.0 / 3.0;
    using Callback = std::function<void()>;

    // Hidden (alpha 0, invisible) until shown.
    explicit Transition(std::uint32_t color);
    ~Transition() override;

    // Fades in (quadratic ease-out), then calls callback. A duration of 0 or less covers the screen
    // at once and calls callback inside the call.
    virtual std::shared_ptr<platform::Actuator> show(std::optional<double> duration = std::nullopt,
                                                     Callback callback = nullptr);
    // Fades out (quadratic ease-in), then calls callback; 0 or less at once, like show.
    virtual std::shared_ptr<platform::Actuator> hide(std::optional<double> duration = std::nullopt,
                                                     Callback callback = nullptr);
    // Fades in, calls callback while the screen is covered, then fades out over the same time.
    // Returns the fade-in.
    virtual std::shared_ptr<platform::Actuator> transition(std::optional<double> duration = std::nullopt,
                                                           Callback callback = nullptr);
    // Fades to alpha with the default easing; visible unless alpha is 0.
    virtual std::shared_ptr<platform::Actuator> animate(double duration, double alpha);

    virtual void onAddedToStage(platform::Event& event);
    virtual void onRemovedFromStage(platform::Event& event);
    virtual void onResize(platform::Event& event);

  private:
    std::shared_ptr<platform::Actuator> fade(double duration, double alpha, platform::Ease ease,
                                             Callback callback);

    platform::ListenerToken resizeToken_;
    platform::Stage* resizeStage_ = nullptr;
};
