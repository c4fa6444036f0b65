// What draws into a GL view tells the display list how far its drawing reaches and where it would now
// differ from its drawing in the last pass, so a frame is drawn again only where something changed.
// The drawer implements it and points its view at itself (OpenGLView::setChanges); a view without
// one counts as changed all over, every frame.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/PixelBox.h"
#include "platform/geom/ColorTransform.h"
#include "platform/geom/Matrix.h"

namespace platform {

class GLViewChanges {
  public:
    virtual ~GLViewChanges() = default;

    struct Answer {
        // Every pixel the drawing can touch now lies in it.
        PixelBox covers;
        // Where drawing now differs from the last drawing; nullopt: anywhere it covered or covers.
        std::optional<std::vector<PixelBox>> changed;
    };

    // Asked once for each frame drawn in part (numbered `frame`, OpenGLView::renderFrame during its
    // passes), before its passes, with the view's transform and colour and the frame's size. The
    // passes then draw the view wherever the frame changed, at least in `changed`, so what the drawer
    // draws now is the next answer's last drawing.
    virtual Answer changes(const Matrix& world, const ColorTransform& color, int width, int height,
                           std::uint64_t frame) = 0;
};

} // namespace platform
