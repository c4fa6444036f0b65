// Play and reverse steps: one frame per counted clock step, never past the end frame, not in the
// display frame in which the action started, and none for time that passed before it began.
#include "render/SteppingAnimator.h"

#include "platform/Application.h"
#include "platform/Clock.h"
#include "render/Animator.h"
#include "render/AnimatorQueue.h"
#include "render/Frames.h"

SteppingAnimator::SteppingAnimator(const std::shared_ptr<AnimatorQueue>& queue_,
                                   std::shared_ptr<Animation> animation_, int offset_, bool fast_)
    : AnimatorAction(queue_), animation(std::move(animation_)), offset(offset_), fast(fast_) {}

SteppingAnimator::~SteppingAnimator() {
    if (signal_) signal_->remove(key_);
}

void SteppingAnimator::start() {
    auto a = animator.lock();
    if (!a) return;
    a->animation = animation;
    a->set_frameIndex(animation->firstFrame + offset);
    a->offset = offset;
    startFrame = Frames::count;
    // Begun between display frames, it waited for the next frame's tick: the steps that tick counts
    // for the time before it began (a slow frame, say) are not its own. A step begun by a key
    // pressed during a slow frame would otherwise jump ahead by that frame's length, and a held
    // walk's next step begin that much sooner.
    began = platform::Application::betweenFrames() ? platform::Clock::now() : Frames::IN_A_FRAME;
    // A restart, or a start on a new update signal, must not leave the old step registered.
    stop();
    if (a->update) {
        std::weak_ptr<AnimatorAction> weak = weak_from_this();
        key_ = a->update->add([weak] {
            if (auto self = weak.lock()) static_cast<SteppingAnimator&>(*self).tick();
        });
        signal_ = a->update;
    }
}

void SteppingAnimator::stop() {
    if (signal_) signal_->remove(key_);
    signal_ = nullptr;
    key_ = {};
}

void SteppingAnimator::step(int endFrame, int direction) {
    auto keep = shared_from_this();
    auto a = animator.lock();
    auto q = queue.lock();
    if (!a || !q) return;
    if (startFrame >= Frames::count) return;
    const int n = Frames::stepsOwed(began, fast);
    for (int i = 0; i < n; ++i) {
        if (a->frameIndex == endFrame) {
            q->finished();
            break;
        }
        a->set_frameIndex(a->frameIndex + direction);
        a->offset += direction;
    }
}
