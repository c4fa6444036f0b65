// One corner of a coloured triangle, as shapes are tessellated and the painter draws them:
// position in the shape's own coordinates and a premultiplied RGBA colour (0..1).
#pragma once

namespace platform {

struct ColorVertex {
    float x = 0, y = 0;
    float r = 0, g = 0, b = 0, a = 0;
};

} // namespace platform
