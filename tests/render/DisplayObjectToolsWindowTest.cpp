// A cached container in a real window: its bitmap is drawn once, drawn again when a child fades or
// a refresh asks, and the pixels on screen follow the fade; the container's own alpha needs no redraw.
#include "DisplayListWindowRig.h"
#include "platform/SdlBackend.h"
#include "platform/Shape.h"
#include "platform/Sprite.h"
#include "render/DisplayObjectTools.h"

namespace {

using CachedBitmapWindow = DisplayListWindowRig;

constexpr std::uint32_t background = 0xF0F0E7;

// What red at the given strength over the background gives.
std::uint32_t redOver(double strength) {
    auto mix = [&](int shift, int red) {
        const double b = (background >> shift) & 0xFF;
        return static_cast<std::uint32_t>(std::lround(red * strength + b * (1 - strength))) << shift;
    };
    return mix(16, 255) | mix(8, 0) | mix(0, 0);
}

TEST_F(CachedBitmapWindow, ACachedContainersChildFadesAndThePixelsFollow) {
    auto* backend = dynamic_cast<platform::SdlBackend*>(&app->backend());
    ASSERT_NE(backend, nullptr);
    const auto& renderer = backend->renderer();
    stage().setColor(background);

    auto holder = std::make_shared<platform::Sprite>();
    auto cached = std::make_shared<platform::Sprite>();
    auto child = std::make_shared<platform::Sprite>();
    auto square = std::make_shared<platform::Shape>();
    square->graphics().beginFill(0xFF0000, 1);
    square->graphics().drawRect(0, 0, 100, 100);
    square->graphics().endFill();
    child->addChild(square);
    cached->addChild(child);
    auto corner = std::make_shared<platform::Shape>(); // shows which way up the bitmap is drawn
    corner->graphics().beginFill(0x0000FF, 1);
    corner->graphics().drawRect(0, 0, 20, 20);
    corner->graphics().endFill();
    cached->addChild(corner);
    cached->setX(100.5); // not on a whole pixel
    cached->setY(100);
    cached->setCacheAsBitmap(true);
    holder->addChild(cached);
    stage().addChild(holder);

    app->frame();
    expectColor(shot(), stage(), 150, 150, 0xFF0000);
    expectColor(shot(), stage(), 90, 150, background);
    expectColor(shot(), stage(), 110, 110, 0x0000FF);
    expectColor(shot(), stage(), 110, 190, 0xFF0000);
    expectColor(shot(), stage(), 190, 110, 0xFF0000);
    const int drawnOnce = renderer.cacheRedraws();
    EXPECT_EQ(drawnOnce, 1);
    app->frame();
    EXPECT_EQ(renderer.cacheRedraws(), drawnOnce); // nothing changed: the bitmap is reused

    DisplayObjectTools::fadeAlphaTo(child, 0.2, 1);
    clock->set(0.1);
    app->frame(); // exponential ease-out: half way at a tenth of the time
    ASSERT_NEAR(child->alpha(), 0.6, 1e-9);
    expectColor(shot(), stage(), 150, 150, redOver(0.6));
    EXPECT_GT(renderer.cacheRedraws(), drawnOnce);
    clock->set(1);
    app->frame();
    expectColor(shot(), stage(), 150, 150, redOver(0.2));
    expectColor(shot(), stage(), 199, 199, redOver(0.2));

    // The container's own alpha applies to its bitmap as a whole.
    const int beforeAlpha = renderer.cacheRedraws();
    cached->setAlpha(0.5);
    app->frame();
    expectColor(shot(), stage(), 150, 150, redOver(0.1));
    EXPECT_EQ(renderer.cacheRedraws(), beforeAlpha);

    // A refresh from above draws it again, with the same pixels.
    DisplayObjectTools::forceBitmapCacheRefresh(holder.get());
    app->frame();
    EXPECT_EQ(renderer.cacheRedraws(), beforeAlpha + 1);
    expectColor(shot(), stage(), 150, 150, redOver(0.1));

    // Gone from the stage and dropped: its bitmap goes too.
    holder->removeChild(cached);
    cached.reset();
    app->frame();
    EXPECT_EQ(renderer.cacheCount(), 0u);
}

} // namespace
