// A fade at its midpoint, drawn in a real window over the stage's background.
#include "DisplayListWindowRig.h"
#include "render/Transition.h"

namespace {

using TransitionWindow = DisplayListWindowRig;

TEST_F(TransitionWindow, HalfwayThroughAFadeInTheColourIsThreeQuartersThere) {
    auto fade = std::make_shared<Transition>(0x423F50);
    stage().addChild(fade);
    app->frame();
    expectColor(shot(), stage(), 378, 252, 0xF0F0E7); // hidden
    fade->show(1);
    clock->set(0.5);
    app->frame(); // quadratic ease-out: alpha 0.75 at half time
    ASSERT_DOUBLE_EQ(fade->alpha(), 0.75);
    // 0.75 * 0x423F50 + 0.25 * 0xF0F0E7, over the whole stage.
    const auto picture = shot();
    for (auto [x, y] : {std::pair{1.0, 1.0}, {378.0, 252.0}, {754.0, 502.0}})
        expectColor(picture, stage(), x, y, 0x6D6B76);
    clock->set(1);
    app->frame();
    expectColor(shot(), stage(), 10, 490, 0x423F50);
}

} // namespace
