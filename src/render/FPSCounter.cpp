// Recording frame times and drawing the counter.
#include "render/FPSCounter.h"

#include <cmath>

#include "base/AssetNames.h"
#include "platform/Assets.h"
#include "platform/Clock.h"
#include "platform/TextRenderer.h"

FPSCounter::FPSCounter()
    : platform::Bitmap(std::make_shared<platform::BitmapData>(WIDTH, HEIGHT, true, 0)),
      textField(std::make_shared<platform::TextField>()) {}

void FPSCounter::update(std::uint32_t color) {
    const int now = static_cast<int>(platform::Clock::now() * 1000);
    const int delta = now - lastTime;
    lastTime = now;
    frameTimeSum += delta - frameTimes[frameIndex];
    frameTimes[frameIndex] = delta;
    frameIndex = (frameIndex + 1) % FRAMES;
    // No time summed yet (the first sample at a clock reading of 0) gives no rate rather than a
    // division by zero.
    fps = frameTimeSum > 0 ? static_cast<int>(std::floor(FRAMES * 1000.0 / frameTimeSum + 0.5)) : 0;

    auto& bitmap = *bitmapData();
    bitmap.fillRect(bitmap.rect(), 0);
    textField->setText(std::to_string(fps) + " fps (" + std::to_string(delta) + " ms)");
    // The label font stands in for the framework's default one.
    if (platform::Assets::exists(AssetNames::labelFontFile())) {
        platform::TextFormat format;
        format.font = platform::Assets::getFont(AssetNames::labelFontFile());
        format.size = 12;
        const platform::BitmapData text = platform::TextRenderer::render(textField->text(), format).bitmap;
        for (int y = 0; y < std::min(text.height(), HEIGHT); ++y)
            for (int x = 0; x < std::min(text.width(), WIDTH); ++x)
                bitmap.setPixel32(x, y, text.getPixel32(x, y));
    }
    for (int i = 0; i < FRAMES; ++i)
        bitmap.fillRect(platform::Rectangle(2 * i, 24, 2, frameTimes[i]),
                        i == frameIndex ? OLDEST_BAR : color);
}
