// Frame indices to sprite-sheet frames.
#include "render/SpritesheetAnimator.h"

#include "render/Spritesheet.h"
#include "render/SpritesheetAnimation.h"
#include "render/SpritesheetView.h"

// Puts the frame for an index on the view, then hands the index to the base animator. With a
// current animation the index counts within the sheet animation of that name; without one it
// counts through all the sheet's frames.
std::shared_ptr<SpritesheetAnimator> SpritesheetAnimator::create(SpritesheetView* view) {
    return make<SpritesheetAnimator>(view);
}

SpritesheetAnimator::SpritesheetAnimator(SpritesheetView* view_) : view(view_) {
    if (view && view->spritesheet) {
        // This pointer shares ownership of the whole sheet while pointing at its map, so the map
        // lives as long as the animator holds it.
        animations = std::shared_ptr<const AnimationMap>(view->spritesheet, &view->spritesheet->animationMap);
    }
}

int SpritesheetAnimator::set_frameIndex(int index) {
    if (view && view->spritesheet) {
        const Spritesheet& sheet = *view->spritesheet;
        if (animation) {
            // A failed lookup is remembered too, as a null cached_, so the name is not searched
            // again for each frame.
            if (cachedFor_ != animation.get()) {
                auto it = sheet.animations.find(animation->name);
                cached_ = it == sheet.animations.end() ? nullptr : it->second.get();
                cachedFor_ = animation.get();
            }
            // An index the animation does not have (or an animation the sheet lacks) keeps the
            // frame shown; the actions never produce one.
            if (cached_ && index >= 0 && static_cast<std::size_t>(index) < cached_->frames.size()) {
                view->frame = cached_->frames[static_cast<std::size_t>(index)];
            }
        } else if (index >= 0 && static_cast<std::size_t>(index) < sheet.frames.size()) {
            view->frame = sheet.frames[static_cast<std::size_t>(index)];
        } else {
            view->frame = nullptr;
        }
    }
    return Animator::set_frameIndex(index);
}
