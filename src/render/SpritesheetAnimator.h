// The animator of one sprite view: plays the named animations of the view's sheet and puts every
// frame index it shows on the view as the frame to draw.
#pragma once

#include <memory>

#include "render/Animator.h"

class SpritesheetAnimation;
class SpritesheetView;

class SpritesheetAnimator : public Animator {
  public:
    // The view owns the animator; it clears `view` when it goes away.
    static std::shared_ptr<SpritesheetAnimator> create(SpritesheetView* view);

    SpritesheetView* view;

    int set_frameIndex(int index) override;

  private:
    explicit SpritesheetAnimator(SpritesheetView* view_);
    friend class Animator;

    // The sheet animation of the current animation, looked up again only when it changes.
    const Animation* cachedFor_ = nullptr;
    SpritesheetAnimation* cached_ = nullptr;
};
