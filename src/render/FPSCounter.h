// A diagnostic frame-rate display: the rate averaged over the last 32 frames as text, and each of
// those frames' durations as a bar, one pixel per millisecond. Nothing creates one in a normal run;
// the garden updates it when Main::fps holds one.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "platform/Bitmap.h"
#include "platform/TextField.h"

class FPSCounter : public platform::Bitmap {
  public:
    static constexpr int FRAMES = 32;
    static constexpr int WIDTH = 100;
    static constexpr int HEIGHT = 400;
    // The bar of the sample the next update overwrites.
    static constexpr std::uint32_t OLDEST_BAR = 0x8800FFFF;

    FPSCounter();

    int fps = 0;
    int lastTime = 0;
    std::array<int, FRAMES> frameTimes{};
    int frameIndex = 0;
    int frameTimeSum = 0;
    std::shared_ptr<platform::TextField> textField;

    // Records one frame at the clock's reading and redraws with `color` (ARGB) for the bars.
    void update(std::uint32_t color);
};
