// For tests of frames drawn in part on a real window: whether the window shows what a whole frame
// drawn afresh shows. The whole frame is drawn on the back buffer, as frames are, and read back there
// (the back buffer then holds the same picture again); on a difference both pictures are saved in
// <build>/screenshots as <name>-shown.png and <name>-whole.png.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <utility>

#include "platform/BitmapData.h"
#include "platform/SdlBackend.h"
#include "platform/Stage.h"

namespace testsupport {

inline ::testing::AssertionResult showsWholeFrame(platform::SdlBackend& window, platform::Stage& stage,
                                                  const std::string& name,
                                                  platform::BitmapData* shownOut = nullptr) {
    platform::BitmapData shown = window.captureShown();
    const platform::Size size = window.drawableSize();
    window.renderer().render(stage, size.width, size.height);
    const platform::BitmapData whole = window.renderer().painter().readPixels(0, 0, size.width, size.height);
    if (shown.width() != whole.width() || shown.height() != whole.height()) {
        if (shownOut) *shownOut = shown;
        return ::testing::AssertionFailure() << "the window is " << shown.width() << " x " << shown.height()
                                             << ", the frame " << whole.width() << " x " << whole.height();
    }
    // Rows whose bytes are the same show the same colours; the others are compared pixel by pixel
    // (the two may differ in alpha only).
    const std::size_t rowBytes = static_cast<std::size_t>(shown.width()) * 4;
    int differing = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < shown.height(); ++y) {
        const std::size_t at = static_cast<std::size_t>(y) * rowBytes;
        if (std::memcmp(shown.data() + at, whole.data() + at, rowBytes) == 0) continue;
        for (int x = 0; x < shown.width(); ++x)
            if (shown.getPixel(x, y) != whole.getPixel(x, y) && differing++ == 0) {
                firstX = x;
                firstY = y;
            }
    }
    if (differing == 0) {
        if (shownOut) *shownOut = std::move(shown);
        return ::testing::AssertionSuccess();
    }
    if (shownOut) *shownOut = shown;
    const auto dir = std::filesystem::path(TARNWICK_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(dir);
    shown.savePNG((dir / (name + "-shown.png")).string());
    whole.savePNG((dir / (name + "-whole.png")).string());
    return ::testing::AssertionFailure()
           << "the window differs from a whole frame at " << differing << " pixels, the first at (" << firstX
           << ", " << firstY << "); see " << dir;
}

} // namespace testsupport
