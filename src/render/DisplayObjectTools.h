// Fades of whole groups whose members keep cached bitmaps, and the forced redraw of those bitmaps
// (the HUD's shows, hides and restyles).
#pragma once

#include <memory>

#include "platform/DisplayObjectContainer.h"

class DisplayObjectTools {
  public:
    DisplayObjectTools() = delete;

    // A duration of exactly 0 sets the container's alpha at once and refreshes the cached bitmaps
    // below it; otherwise the alpha is tweened over `duration` seconds (default ease, overwrite on)
    // and the cached bitmaps below are refreshed after every step. A null container does nothing.
    static void fadeAlphaTo(const std::shared_ptr<platform::DisplayObjectContainer>& container, double alpha,
                            double duration);

    // Depth first, over the children present when it starts: every visible child with
    // cacheAsBitmap has its visibility switched off and on again, which redraws its bitmap.
    // Invisible children and children without cacheAsBitmap are left as they are.
    static void forceBitmapCacheRefresh(platform::DisplayObjectContainer* container);
};
