// Opens the game window and draws a few display objects: panels, a gradient, lines, text, a
// bitmap, a tweened shape and a GL view. `--screenshot file.png [--frames n]` saves a frame and quits.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

#include "platform/Application.h"
#include "platform/Bitmap.h"
#include "platform/OpenGLView.h"
#include "platform/Shape.h"
#include "platform/Sprite.h"
#include "platform/TextField.h"
#include "platform/Tween.h"
#include "platform/gl/GL.h"

using namespace platform;

namespace {

// Squares are 8 pixels wide, and the parity of column plus row picks the colour: pixel (0, 0)
// gives 0 and is dark, pixel (8, 0) gives 1 and is light.
std::shared_ptr<Bitmap> checkerboard() {
    auto data = std::make_shared<BitmapData>(64, 64, true, 0);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const bool dark = ((x / 8) + (y / 8)) % 2 == 0;
            // Fades downwards from 255 in the top row to 255 - 126 = 129 in the bottom one, so the
            // value stays within the byte that the shift puts above the colour.
            const std::uint32_t alpha = static_cast<std::uint32_t>(255 - y * 2);
            data->setPixel32(x, y, (alpha << 24) | (dark ? 0x405070 : 0xE0C070));
        }
    return std::make_shared<Bitmap>(data);
}

// The default format is set before the text, so the text comes in under it. The caller places the
// field and adds it to a parent.
std::shared_ptr<TextField> label(const std::string& text, double size, std::uint32_t color) {
    auto field = std::make_shared<TextField>();
    TextFormat format;
    format.size = size;
    format.color = color;
    field->setDefaultTextFormat(format);
    field->setAutoSize(TextFieldAutoSize::LEFT);
    field->selectable = false;
    field->setText(text);
    return field;
}

} // namespace

// Unknown arguments, and an option with no value after it, are passed over. The frame count
// matters only along with a screenshot path, and one that is not a number becomes 0, which saves
// the picture without running a frame first.
int main(int argc, char** argv) {
    std::string screenshot;
    int frames = 30;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--screenshot") && i + 1 < argc)
            screenshot = argv[++i];
        else if (!std::strcmp(argv[i], "--frames") && i + 1 < argc)
            frames = std::atoi(argv[++i]);
    }
    try {
        auto app = Application::createWindow({});
        Stage& stage = app->stage();

        // A GL view first, so everything else draws over it: it paints a band with scissored clears.
        auto view = std::make_shared<OpenGLView>();
        // The callback belongs to the view itself, so it captures a plain pointer; a captured
        // shared_ptr would make the view own itself and never be freed.
        OpenGLView* rawView = view.get();
        view->setRender([rawView](const Rectangle& viewport) {
            const auto& g = gl::current();
            // A clear ignores the viewport but obeys the scissor box, which is what limits it to a
            // band 40 pixels high. GL counts y from the bottom, so the band lies along the lower
            // edge. The test is switched off afterwards because it would clip whatever is drawn
            // next.
            g.enable(gl::SCISSOR_TEST);
            const float a = static_cast<float>(rawView->renderAlpha());
            g.scissor(0, 0, static_cast<int>(viewport.width), 40);
            // Clearing does not blend, so the view's alpha is multiplied into the colour by hand:
            // at alpha 0.5 the red part is 0.13.
            g.clearColor(0.26f * a, 0.25f * a, 0.31f * a, 1);
            g.clear(gl::COLOR_BUFFER_BIT);
            g.disable(gl::SCISSOR_TEST);
        });
        stage.addChild(view);

        auto panel = std::make_shared<Sprite>();
        panel->graphics().beginFill(0xFFFFFF, 0.85);
        panel->graphics().drawRoundRect(0, 0, 340, 200, 30);
        panel->graphics().endFill();
        // The outline is a second pass over the same rectangle, after the fill has ended, so it
        // does not take on the fill's 0.85 alpha.
        panel->graphics().lineStyle(3, 0x423F50);
        panel->graphics().drawRoundRect(0, 0, 340, 200, 30);
        panel->setX(24);
        panel->setY(24);
        stage.addChild(panel);

        auto title = label("Tarnwick platform demo", 24, 0x423F50);
        // Positions inside the panel are relative to it: 16, 12 here lands at 40, 36 on the stage,
        // and moving the panel moves both labels.
        title->setX(16);
        title->setY(12);
        panel->addChild(title);
        auto body = label("Shapes, gradients, text,\nbitmaps, tweens and a GL view.", 16, 0x2A6F97);
        body->setX(16);
        body->setY(60);
        panel->addChild(body);

        auto gradient = std::make_shared<Shape>();
        Matrix box;
        // The gradient box has the size of the rectangle drawn below, so the ramp spans it
        // exactly; the middle colour, at ratio 128 of 255, falls about halfway across. Change both
        // sizes together.
        box.createGradientBox(300, 80, 0, 0, 0);
        gradient->graphics().beginGradientFill(GradientType::Linear, {0x6BAED6, 0xF0F0E7, 0xE6550D},
                                               {1, 1, 1}, {0, 128, 255}, box);
        gradient->graphics().drawRect(0, 0, 300, 80);
        gradient->graphics().endFill();
        gradient->setX(400);
        gradient->setY(40);
        stage.addChild(gradient);

        auto snow = std::make_shared<Shape>();
        snow->graphics().beginFill(0xFFFFFF);
        snow->graphics().lineStyle(2, 0x8899AA);
        // The circles overlap so that no gap shows between them: they cover y 0 to 80, -48 to 8
        // and -84 to -44. Each later one is drawn over the one before.
        snow->graphics().drawCircle(0, 40, 40);
        snow->graphics().drawCircle(0, -20, 28);
        snow->graphics().drawCircle(0, -64, 20);
        snow->graphics().endFill();
        snow->setX(560);
        snow->setY(330);
        stage.addChild(snow);

        auto tiles = checkerboard();
        tiles->setX(90);
        tiles->setY(290);
        tiles->setScaleX(2);
        tiles->setScaleY(2);
        tiles->setRotation(-12);
        stage.addChild(tiles);

        // A shape faded by its parent: alpha multiplies down the tree.
        auto faded = std::make_shared<Sprite>();
        faded->setAlpha(0.5);
        auto disc = std::make_shared<Shape>();
        disc->graphics().beginFill(0xE6550D);
        disc->graphics().drawEllipse(0, 0, 120, 70);
        disc->graphics().endFill();
        faded->addChild(disc);
        faded->setX(330);
        faded->setY(380);
        stage.addChild(faded);

        // Something moving, so the live window shows the tween engine at work.
        auto spinner = std::make_shared<Shape>();
        spinner->graphics().beginFill(0x31A354);
        // Drawn around the shape's own origin, so the rotation turns the square about its centre
        // instead of swinging it round a corner.
        spinner->graphics().drawRect(-20, -20, 40, 40);
        spinner->graphics().endFill();
        spinner->setX(700);
        spinner->setY(200);
        stage.addChild(spinner);
        Tween::tween(spinner, 2.0, spinner->tweenProperties({{"rotation", 180}}))
            ->ease(ease::quadInOut)
            .reflect()
            .repeat(-1);

        // Without a screenshot path the application runs its own loop and its result becomes the
        // exit status. With one, the frames are stepped here, and a request to quit ends the loop
        // early but the picture is still saved.
        if (screenshot.empty()) return app->run();
        for (int i = 0; i < frames && !app->quitRequested(); ++i) {
            app->frame();
            app->backend().pace();
        }
        app->screenshot(screenshot);
        std::printf("saved %s\n", screenshot.c_str());
        return 0;
    } catch (const std::exception& e) {
        std::printf("Error : %s\n", e.what());
        return -1;
    }
}
