// Thought bubbles drawn in a real window with the pack's art and font: a short text, a text of three
// lines and a picture, side by side.
#include <numbers>

#include "../support/PackWindowRig.h"
#include "menus/Bubble.h"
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
    threeLines->set_text(std::string("walk to the big tree"));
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

} // namespace
