// Thought bubbles drawn in a real window with the pack's art and font: a short text, a text of three
// lines and a picture, side by side; a text of three lines stays inside its cloud.
#include <numbers>

#include "../support/PackWindowRig.h"
#include "menus/Bubble.h"
#include "platform/Shape.h"
#include "render/DisplayListSpritesheetView.h"
#include "render/SpritesheetView.h"

namespace {

using BubbleWindow = PackWindowRig;

TEST_F(BubbleWindow, ShortTextThreeLinesAndAPicture) {
    auto make = [&](double x) {
        auto b = std::make_shared<Bubble>();
        b->setX(x);
        b->setY(440);
        b->offset = 16;
        b->set_angle(-std::numbers::pi / 2);
        stage().addChild(b);
        b->show();
        return b;
    };
    auto shortText = make(130);
    shortText->set_text(std::string("Hello"));
    auto threeLines = make(378);
    threeLines->set_text(std::string("walk past the hedge to the big old tree"));
    auto pictured = make(626);
    auto prompt = std::make_shared<DisplayListSpritesheetView>(Spritesheets::get("UndoBubblePrompt"));
    prompt->view->still("keyboard");
    pictured->set_image(prompt);
    ASSERT_EQ(threeLines->lineCount, 3);

    step(0.02);
    step(0.02);
    const std::string path = save("bubbles.png");
    const auto picture = shot();
    const std::uint32_t background = pixel(picture, 378, 490);
    EXPECT_TRUE(near(background, 0xF0F0E7)) << std::hex << background << " in " << path;
    for (const auto& b : {shortText, threeLines, pictured}) {
        const platform::Rectangle art = b->large->getBounds(nullptr);
        // The cloud's body is dark near its left end, on the middle line.
        const std::uint32_t body = pixel(picture, art.x + 24, art.y + art.height / 2);
        EXPECT_LT(brightness(body), 3 * 0x50) << std::hex << body << " in " << path;
        // Its light text or picture shows somewhere across the middle.
        int brightest = 0;
        for (double x = art.x + 30; x < art.right() - 30; x += 1)
            brightest = std::max(brightest, brightness(pixel(picture, x, art.y + art.height / 2)));
        EXPECT_GT(brightest, 3 * 0xA0) << path;
    }
}

TEST_F(BubbleWindow, ThreeLinesStayInsideTheCloud) {
    // On black, the only light pixels are the letters; the cloud itself is dark.
    auto night = std::make_shared<platform::Shape>();
    night->graphics().beginFill(0x000000);
    night->graphics().drawRect(0, 0, stage().stageWidth(), stage().stageHeight());
    night->graphics().endFill();
    stage().addChild(night);
    auto b = std::make_shared<Bubble>();
    b->setX(378);
    b->setY(300);
    b->offset = 16;
    b->set_angle(-std::numbers::pi / 2);
    stage().addChild(b);
    b->show();
    b->set_text(std::string("walk past the hedge to the big old tree"));
    ASSERT_EQ(b->lineCount, 3);
    EXPECT_EQ(b->label->scaleY(), 1); // at the font's own size, not shrunk to fit
    step(0.02);
    step(0.02);
    const std::string path = save("bubble-three-lines.png");
    const auto picture = shot();
    const platform::Rectangle art = b->large->getBounds(nullptr);
    double top = art.bottom(), bottom = art.y;
    for (double y = 0; y < stage().stageHeight(); y += 1)
        for (double x = art.x; x < art.right(); x += 1)
            if (brightness(pixel(picture, x, y)) > 3 * 0x90) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    ASSERT_LT(top, bottom) << "no letters in " << path;
    // The art's box takes in its soft rim; the letters keep clear of it.
    const double rim = art.height * 0.06;
    EXPECT_GT(top, art.y + rim) << path;
    EXPECT_LT(bottom, art.bottom() - rim) << path;
}

} // namespace
