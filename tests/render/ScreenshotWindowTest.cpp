// A screenshot taken in a real GL context comes out the right way up.
#include <gtest/gtest.h>

#include <filesystem>

#include "RedTestAtlas.h"
#include "platform/BitmapData.h"
#include "platform/OpenGLView.h"
#include "platform/gl/TestContext.h"
#include "render/AssetBytes.h"
#include "render/AtlasBitmap.h"
#include "render/AtlasFile.h"
#include "render/Atlases.h"
#include "render/Renderer.h"
#include "render/Screenshots.h"
#include "render/SpritesheetElement.h"
#include "render/SpritesheetFrame.h"
#include "render/SpritesheetView.h"
#include "support/SkipOrFail.h"

namespace gl = platform::gl;

// Draws one red sprite into a Screenshots framebuffer with real GL, exports it and samples the
// PNG. GL numbers rows from the bottom while a PNG starts at the top, so a missing flip would show
// the block in the lower half. The sprite goes from atlas texture to frame to view to the
// renderer's queue, and clear must come before draw so that the stage colour fills what the sprite
// leaves open.
TEST(ScreenshotWindow, TheTopOfThePictureIsTheTopOfTheView) {
    std::string why;
    auto* context = gl::TestContext::shared(&why);
    if (!context) SKIP_OR_FAIL() << "no display: " << why;

    platform::BitmapData bitmap(8, 8, true, 0xFFFF0000);
    ASSERT_TRUE(loadRedTestAtlas(bitmap));

    // A red block in the top-left quarter of a 32 x 16 picture.
    auto frame = std::make_shared<SpritesheetFrame>(0, 1);
    // The corners are x, y pairs with y pointing down: bottom right, bottom left, top right, top
    // left.
    frame->elements[0] = std::make_unique<SpritesheetElement>(std::array<double, 8>{16, 8, 0, 8, 16, 0, 0, 0},
                                                              Atlases::getTexture("red"), 1.0);
    auto view = std::make_shared<SpritesheetView>(nullptr);
    // The view has no sheet to pick a frame from, so the frame is set by hand.
    view->frame = frame;
    Renderer renderer;
    renderer.queue(std::make_shared<ViewList>(ViewList{view}));

    const auto dir = std::filesystem::temp_directory_path() / "screenshot-window";
    std::filesystem::remove_all(dir);
    Screenshots::desktopDirectory = dir.string();
    Screenshots::stageColor = [] { return 0x3366CCu; };
    Screenshots shots(32, 16);
    shots.clear();
    platform::OpenGLView glView;
    shots.draw(renderer, glView);
    auto picture = platform::BitmapData::loadPNG(shots.export_());
    // GL keeps an error until it is asked for, so one query here covers the calls before it.
    EXPECT_EQ(gl::current().getError(), gl::NO_ERROR);

    // An upside-down picture would swap the colours of this sample and the next one, and a
    // mirrored picture would turn (24, 4) red.
    EXPECT_EQ(picture.getPixel(4, 4), 0xFF0000u);
    EXPECT_EQ(picture.getPixel(4, 12), 0x3366CCu);
    EXPECT_EQ(picture.getPixel(24, 4), 0x3366CCu);
    EXPECT_EQ(picture.getPixel32(24, 12) >> 24, 0xFFu);

    Screenshots::desktopDirectory.clear();
    Screenshots::stageColor = nullptr;
    std::filesystem::remove_all(dir);
    Renderer::reset();
    Atlases::reset();
    AssetBytes::setBitmapReader({});
}
