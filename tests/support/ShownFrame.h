// For tests of frames drawn in part on a real window: whether the window shows what a whole frame
// drawn afresh shows. The whole frame is drawn on the back buffer, as frames are, and read back there
// (the back buffer then holds the same picture again); on a difference both pictures are saved in
// <build>/screenshots as <name>-shown.png and <name>-whole.png.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/BitmapData.h"
#include "platform/SdlBackend.h"
#include "platform/Stage.h"

namespace testsupport {

inline ::testing::AssertionResult showsWholeFrame(platform::SdlBackend& window, platform::Stage& stage,
                                                  const std::string& name,
                                                  platform::BitmapData* shownOut = nullptr) {
    const platform::BitmapData shown = window.captureShown();
    const platform::Size size = window.drawableSize();
    window.renderer().render(stage, size.width, size.height);
    const platform::BitmapData whole = window.renderer().painter().readPixels(0, 0, size.width, size.height);
    if (shownOut) *shownOut = shown;
    if (shown.width() != whole.width() || shown.height() != whole.height())
        return ::testing::AssertionFailure() << "the window is " << shown.width() << " x " << shown.height()
                                             << ", the frame " << whole.width() << " x " << whole.height();
    int differing = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (shown.getPixel(x, y) != whole.getPixel(x, y) && differing++ == 0) {
                firstX = x;
                firstY = y;
            }
    if (differing == 0) return ::testing::AssertionSuccess();
    const auto dir = std::filesystem::path(TARNWICK_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(dir);
    shown.savePNG((dir / (name + "-shown.png")).string());
    whole.savePNG((dir / (name + "-whole.png")).string());
    return ::testing::AssertionFailure()
           << "the window differs from a whole frame at " << differing << " pixels, the first at (" << firstX
           << ", " << firstY << "); see " << dir;
}

} // namespace testsupport
