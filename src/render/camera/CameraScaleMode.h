// How a camera fits its tile area into the screen's safe area.
#pragma once

namespace camera {

enum class CameraScaleMode {
    // The larger of the two fitting scales: the tile area covers the safe area, cropped if need be.
    Maximum,
    // The smaller: the whole tile area fits inside the safe area.
    Minimum,
};

} // namespace camera
