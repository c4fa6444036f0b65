// What play and reverse share: registering a step on the animator's update signal between start
// and stop, waiting out the display frame in which they started, and stepping only for the time
// since they began.
#pragma once

#include <memory>

#include "model/SignalThing.h"
#include "render/AnimatorAction.h"
#include "render/Frames.h"

class Animation;

class SteppingAnimator : public AnimatorAction {
  public:
    SteppingAnimator(const std::shared_ptr<AnimatorQueue>& queue, std::shared_ptr<Animation> animation_,
                     int offset_, bool fast_);
    ~SteppingAnimator() override;

    std::shared_ptr<Animation> animation;
    int offset;
    int startFrame = 0;
    // When it began, for the steps it is owed (Frames::stepsOwed): the clock's time when it began
    // between display frames (by a key, a touch or a task posted to the main thread), else
    // Frames::IN_A_FRAME.
    double began = Frames::IN_A_FRAME;
    bool fast;

    void start() override;
    void stop() override;
    virtual void tick() = 0;

  protected:
    // Steps towards the end frame; direction is +1 or -1.
    void step(int endFrame, int direction);

  private:
    SignalThing* signal_ = nullptr;
    SignalThing::Key key_;
};
