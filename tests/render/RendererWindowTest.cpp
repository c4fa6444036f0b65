// The renderer in a real GL context (a hidden window; skipped without a display): an atlas with an
// opaque and a half-transparent square, drawn over a background, checked pixel by pixel for the
// premultiplied blend.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/BitmapData.h"
#include "platform/gl/TestContext.h"
#include "render/AssetBytes.h"
#include "render/Atlas.h"
#include "render/AtlasBitmap.h"
#include "render/AtlasFile.h"
#include "render/Atlases.h"
#include "render/Renderer.h"
#include "render/SpritesheetElement.h"
#include "render/SpritesheetFrame.h"
#include "render/SpritesheetView.h"
#include "support/SkipOrFail.h"

namespace gl = platform::gl;

namespace {

std::shared_ptr<SpritesheetView> square(const std::string& texture, double x0, double y0, double x1,
                                        double y1) {
    auto frame = std::make_shared<SpritesheetFrame>(0, 1);
    frame->elements[0] = std::make_unique<SpritesheetElement>(
        std::array<double, 8>{x1, y1, x0, y1, x1, y0, x0, y0}, Atlases::getTexture(texture), 1.0);
    auto view = std::make_shared<SpritesheetView>(nullptr);
    view->frame = frame;
    return view;
}

} // namespace

TEST(RendererWindow, DrawsPremultipliedSpritesOverTheBackground) {
    std::string why;
    auto* context = gl::TestContext::shared(&why);
    if (!context) SKIP_OR_FAIL() << "no display: " << why;

    // The bitmap: an opaque red block and a half-transparent blue block, each 8 x 8 so the ring
    // around each 6 x 6 image has the image's own colour.
    platform::BitmapData bitmap(16, 8, true, 0x00000000);
    bitmap.fillRect(platform::Rectangle(0, 0, 8, 8), 0xFFFF0000);
    bitmap.fillRect(platform::Rectangle(8, 0, 8, 8), 0x800000FF);
    AssetBytes::setBitmapReader([&](const std::string&) { return AtlasBitmap::fromBitmapData(bitmap); });
    AtlasFile file;
    file.bitmap = "Squares.png";
    file.width = 16;
    file.height = 8;
    file.textures = {{"opaque", 1, 1, 6, 6, 0, 0}, {"half", 9, 1, 6, 6, 0, 0}};
    Atlases::reset();
    Atlases::loadFromBytes("Squares", file.write(), "atlases/Squares@1x.atlas");
    Renderer::reset();
    Renderer::init();
    ASSERT_TRUE(Atlases::bake());

    const int w = context->drawableWidth(), h = context->drawableHeight();
    const gl::Functions& f = gl::current();
    f.viewport(0, 0, w, h);
    f.clearColor(0.2f, 0.4f, 0.6f, 1.0f);
    f.clear(gl::COLOR_BUFFER_BIT);

    Renderer renderer;
    auto layer =
        std::make_shared<ViewList>(ViewList{square("opaque", 4, 4, 28, 28), square("half", 20, 20, 44, 44)});
    renderer.queue(layer);
    // Pixel units scaled to the drawable, whatever the screen density.
    RenderTarget target;
    target.concatenatedMatrix = platform::Matrix(w / 64.0, 0, 0, h / 64.0, 0, 0);
    renderer.render(target, platform::Rectangle(0, 0, w, h));
    f.finish();

    auto pixel = [&](int x, int y) {
        std::uint8_t rgba[4] = {};
        int px = x * w / 64, py = y * h / 64;
        f.readPixels(px, h - 1 - py, 1, 1, gl::RGBA, gl::UNSIGNED_BYTE, rgba);
        return std::array<int, 3>{rgba[0], rgba[1], rgba[2]};
    };
    struct Case {
        const char* what;
        int x, y;
        std::array<int, 3> rgb;
    } cases[] = {
        {"background", 56, 56, {51, 102, 153}},
        {"opaque red", 10, 10, {255, 0, 0}},
        {"half blue over the background", 38, 38, {25, 51, 204}},
        {"half blue over red", 24, 24, {127, 0, 128}},
    };
    for (const Case& c : cases) {
        auto got = pixel(c.x, c.y);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(got[static_cast<std::size_t>(i)], c.rgb[static_cast<std::size_t>(i)], 3)
                << c.what << " channel " << i;
    }
    EXPECT_EQ(f.getError(), gl::NO_ERROR);

    Renderer::reset();
    Atlases::reset();
    AssetBytes::setBitmapReader({});
}
