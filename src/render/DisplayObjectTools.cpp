// Group fades through the tween engine and the depth-first refresh of cached bitmaps.
#include "render/DisplayObjectTools.h"

#include "platform/Tween.h"

void DisplayObjectTools::fadeAlphaTo(const std::shared_ptr<platform::DisplayObjectContainer>& container,
                                     double alpha, double duration) {
    if (!container) return;
    if (duration == 0) {
        container->setAlpha(alpha);
        forceBitmapCacheRefresh(container.get());
        return;
    }
    // The tween belongs to the container, so it is dropped untouched if the container goes.
    platform::DisplayObjectContainer* raw = container.get();
    platform::Tween::tween(container, duration, {container->tweenProperty("alpha", alpha)})->onUpdate([raw] {
        forceBitmapCacheRefresh(raw);
    });
}

void DisplayObjectTools::forceBitmapCacheRefresh(platform::DisplayObjectContainer* container) {
    if (!container) return;
    const int count = container->numChildren();
    for (int i = 0; i < count && i < container->numChildren(); ++i) {
        auto child = container->getChildAt(i);
        if (auto inner = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(child))
            forceBitmapCacheRefresh(inner.get());
        if (child->cacheAsBitmap() && child->visible()) {
            child->setVisible(false);
            child->setVisible(true);
        }
    }
}
