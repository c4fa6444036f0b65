// The numbers the shell places things by: the preloader's transform, the version label's scale and
// place, the safe area, and the asset scales chosen at start-up.
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "ShellRig.h"
#include "hud/HUD.h"
#include "platform/HeadlessBackend.h"
#include "platform/Stage.h"
#include "render/FPSCounter.h"
#include "shell/Loading.h"
#include "shell/VersionDisplay.h"
#include "support/ErrorOf.h"

using extension::safearea::SafeArea;

// The expected scale is 72 times the smaller of w / 756 and h / 504. At 1000 by 504 the ratios are
// about 1.32 and 1, so it stays 72; at 757 by 505 the width's 757 / 756 is the smaller. A width of
// 0 gives scale 0, yet the drawing is still centred vertically at 252.
TEST(Preloader, IsCentredAndScaledByTheSmallerRatio) {
    struct Case {
        int w, h;
        double scale, tx, ty;
    };
    const Case cases[] = {
        {756, 504, 72, 378, 252},  {1512, 1008, 144, 756, 504},
        {1000, 504, 72, 500, 252}, {757, 505, 757.0 / 756 * 72, 379, 253}, // halves go up
        {0, 504, 0, 0, 252},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const platform::Matrix m = Loading::placement(c.w, c.h);
        EXPECT_DOUBLE_EQ(m.a, c.scale);
        EXPECT_DOUBLE_EQ(m.d, c.scale);
        EXPECT_EQ(m.b, 0);
        EXPECT_EQ(m.c, 0);
        EXPECT_EQ(m.tx, c.tx);
        EXPECT_EQ(m.ty, c.ty);
    }
    // A 1440 by 900 screen asks for asset scale 128, which the registry clamps to its largest.
    EXPECT_EQ(static_cast<int>(Loading::getScale(1440, 900)), 128);
}

TEST(StartUpScales, SpriteScaleFitsTheSmallestLevelAndTextureSizeCapsIt) {
    // These results leave one tile beyond the level each way: 768 / (8 * 48) and 480 / (5 * 48)
    // are both 2. With nine tiles across, 768 / (10 * 48) = 1.6 becomes the smaller.
    EXPECT_DOUBLE_EQ(Main::computeSpritesheetScale(768, 480, 7, 4, false), 2.0);
    EXPECT_DOUBLE_EQ(Main::computeSpritesheetScale(768, 480, 9, 4, false), 1.6);
    // Mobile screens leave half a tile less room.
    EXPECT_DOUBLE_EQ(Main::computeSpritesheetScale(768, 480, 7, 4, true),
                     std::min(768 / (6.5 * 48), 480 / (3.5 * 48)));
    // std::min keeps or drops a NaN depending on the order of its arguments, so an unknown width
    // has to be seen coming out as NaN. It equals nothing, itself included, hence isnan.
    EXPECT_TRUE(std::isnan(Main::computeSpritesheetScale(NAN, 480, 7, 4, false)));
    // The limit is inclusive: 4096 itself already earns scale 4.
    EXPECT_EQ(Main::maxScaleFor(4095), 2);
    EXPECT_EQ(Main::maxScaleFor(4096), 4);
    EXPECT_EQ(Main::maxScaleFor(0), 2); // no answer counts as small
}

TEST(SafeArea, IsTheWholeStageAndANewRectangleAfterEachResize) {
    shelltest::ShellRig rig;
    SafeArea::init(rig.app->stagePtr());
    auto first = SafeArea::safeArea;
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, platform::Rectangle(0, 0, 756, 504));
    rig.app->stage().resize(1000, 600);
    // This compares the pointers, not the rectangles: a resize must publish a new object instead
    // of changing the one already handed out.
    ASSERT_NE(SafeArea::safeArea, first);
    EXPECT_EQ(*SafeArea::safeArea, platform::Rectangle(0, 0, 1000, 600));
    EXPECT_EQ(*first, platform::Rectangle(0, 0, 756, 504)); // readers holding the old one keep it

    // Insets received belong to the caller: after top is set to 40 here, a fresh call still
    // answers 0.
    SafeArea::Insets insets = SafeArea::get_safeAreaInsets();
    insets.top = 40;
    EXPECT_EQ(insets.top, 40);
    EXPECT_EQ(SafeArea::get_safeAreaInsets().top, 0);
    EXPECT_EQ(SafeArea::paddingTop, 0);
}

TEST(VersionLabel, KeepsItsMarginsAndScalesLikeTheHud) {
    struct Case {
        int w, h;
        double scale;
    };
    // In the last case the ratios are 2 and 1, and the smaller one wins.
    const Case cases[] = {{756, 504, 1}, {1512, 1008, 2}, {1512, 504, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        shelltest::ShellRig rig(c.w, c.h);
        SafeArea::init(rig.app->stagePtr());
        auto label = std::make_shared<VersionDisplay>();
        EXPECT_EQ(label->label->text(), "v1.1.0 (3172)");
        EXPECT_DOUBLE_EQ(label->scaleX(), c.scale);
        EXPECT_DOUBLE_EQ(label->scaleY(), c.scale);
        EXPECT_EQ(label->x(), 15);
        // A height of 0 would let the place checks pass without the text having been measured.
        ASSERT_GT(label->label->height(), 0);
        // The height is scaled but the margin of 5 is not: a label 20 high at scale 2 in a 1008
        // high window would sit at 1008 - 40 - 5 = 963.
        EXPECT_DOUBLE_EQ(label->y(), c.h - label->label->height() * c.scale - 5);
        // It follows the stage without being on it.
        rig.app->stage().resize(c.w * 2, c.h * 2);
        EXPECT_DOUBLE_EQ(label->scaleX(), c.scale * 2);
        EXPECT_DOUBLE_EQ(label->y(), c.h * 2 - label->label->height() * c.scale * 2 - 5);
    }
}

// On a phone the label follows the HUD's scale, the development factor included.
TEST(VersionLabel, OnAPhoneScalesByTheHudsFactorAndTheScreensDensity) {
    shelltest::ShellRig rig;
    SafeArea::init(rig.app->stagePtr());
    // The scale is read with no frame or resize after construction, so the flag, density and
    // factor must be set before the label is made.
    Main::mobile = true;
    static_cast<platform::HeadlessBackend&>(rig.app->backend()).setScreenDPI(288);
    HUD::debugScale = 1.5;
    auto label = std::make_shared<VersionDisplay>();
    // Of the 3, debugScale supplies 1.5 and the density of 288 the remaining 2.
    EXPECT_DOUBLE_EQ(label->scaleX(), 3);
    EXPECT_DOUBLE_EQ(label->scaleY(), 3);
}

TEST(Fonts, RegisteredDefinitionsAndTheMissingNameMessage) {
    // The registry is static, so it is emptied before use and again at the end.
    Fonts::reset();
    Fonts::addGameFonts();
    const FontDefinition& mathlete = Fonts::get("mathlete");
    EXPECT_EQ(mathlete.filename, "fonts/Mathlete-Skinny.otf");
    EXPECT_EQ(mathlete.size, 48);
    EXPECT_EQ(mathlete.leading, -20);
    EXPECT_EQ(mathlete.lineSize, 20.0);
    for (const char* name : {"noto-sans-sc", "noto-sans-jp", "noto-sans-kr"}) {
        EXPECT_EQ(Fonts::get(name).size, 30);
        EXPECT_EQ(Fonts::get(name).leading, -10);
        EXPECT_EQ(Fonts::get(name).lineSize, 17.0);
    }
    // Adding a name a second time replaces its definition; the new one is looked up afresh, not
    // through the earlier reference.
    Fonts::add("mathlete", "other.otf", 12, 1, 2.0);
    EXPECT_EQ(Fonts::get("mathlete").filename, "other.otf");
    EXPECT_EQ(testsupport::errorOf([] { Fonts::get("font_bubble"); }),
              "Font does not exist: \"font_bubble\"");
    Fonts::reset();
}

TEST(FrameRateDisplay, AveragesTheLast32FramesAndMarksTheOldestBar) {
    struct Case {
        int milliseconds;
        int fps;
    };
    // The rate is rounded: 1000 / 17 is about 58.8 and gives 59, 1000 / 16 is 62.5 and gives 63.
    for (const Case c : {Case{17, 59}, Case{16, 63}}) {
        SCOPED_TRACE(c.milliseconds);
        testsupport::FreshStart fresh;
        FPSCounter counter;
        // This first update gives the loop's first frame a time to count from; the loop then fills
        // the whole ring with equal durations.
        counter.update(0xFF112233);
        for (int i = 0; i < FPSCounter::FRAMES; ++i) {
            fresh.clock.advance(c.milliseconds / 1000.0);
            counter.update(0xFF112233);
        }
        EXPECT_EQ(counter.fps, c.fps);
        EXPECT_EQ(counter.frameTimeSum, 32 * c.milliseconds);
        const auto& bitmap = *counter.bitmapData();
        // Bar i spans x 2i..2i+1 from y 24 down, one pixel per millisecond.
        const int oldest = counter.frameIndex;
        // The modulo wraps the neighbour to bar 0 when the oldest is the last bar.
        const int other = (oldest + 1) % FPSCounter::FRAMES;
        EXPECT_EQ(bitmap.getPixel32(2 * oldest, 24), FPSCounter::OLDEST_BAR);
        EXPECT_EQ(bitmap.getPixel32(2 * other + 1, 24 + c.milliseconds - 1), 0xFF112233u);
        // The shift leaves only the alpha. At 17 milliseconds the bar ends at y 40, so y 41 must
        // be transparent.
        EXPECT_EQ(bitmap.getPixel32(2 * other, 24 + c.milliseconds) >> 24, 0u) << "bar too tall";
    }
}
