// The bubble's open and close states on the game's clock, its angle, tint and screen scale, and
// the fitting of texts and pictures into its large bubble.
#include <cmath>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "BubbleRig.h"
#include "base/Fonts.h"
#include "base/Strings.h"
#include "devices/SafeArea.h"
#include "platform/Error.h"
#include "platform/Shape.h"
#include "platform/Tween.h"
#include "render/SpritesheetView.h"
#include "support/ErrorOf.h"

namespace {

using BubbleTest = BubbleRig;
using std::numbers::pi;

// Records the bubble's four state hooks in the order they run. The lambdas keep this object's
// address, so it must neither move nor go away while the bubble can still change state.
struct Hooks {
    std::vector<std::string> seen;
    void attach(Bubble& b) {
        b.onOpening = [this] { seen.push_back("opening"); };
        b.onOpen = [this] { seen.push_back("open"); };
        b.onClosing = [this] { seen.push_back("closing"); };
        b.onClosed = [this] { seen.push_back("closed"); };
    }
};

TEST_F(BubbleTest, NewBubbleIsClosedInvisibleAndDark) {
    auto b = onStage();
    EXPECT_EQ(b->state, BubbleState::Closed);
    EXPECT_FALSE(b->visible());
    EXPECT_FALSE(b->mouseChildren());
    EXPECT_DOUBLE_EQ(b->get_angle(), 0);
    // The three sheets share one dark tint, which is also where the later fades towards the
    // selected and focused colours start.
    for (const auto& v : {b->large, b->medium, b->small}) {
        EXPECT_DOUBLE_EQ(v->view->red, 0.14);
        EXPECT_DOUBLE_EQ(v->view->green, 0.15);
        EXPECT_DOUBLE_EQ(v->view->blue, 0.13);
    }
    EXPECT_EQ(b->format.color, 0xE4DFDFu);
    EXPECT_EQ(b->format.align, platform::TextAlign::Center);
}

// A bubble given no font takes the one the string table names for bubbles in the chosen language.
TEST_F(BubbleTest, WithoutAFontTakesTheStringTablesBubbleFont) {
    Fonts::addGameFonts();
    // The table is tab-separated: the first row names the languages and each further row gives a
    // key with one value per language.
    Strings::load("key\ten\tja\nfont_bubble\tmathlete\tnoto-sans-jp\n");
    struct Case {
        const char* language;
        const char* filename;
        int size;
    };
    for (const Case& c :
         {Case{"en", "fonts/Mathlete-Skinny.otf", 48}, Case{"ja", "fonts/NotoSansJP-Light.otf", 30}}) {
        // The language is set before the bubble is built, because the constructor is what picks
        // the font and its size.
        Strings::language = c.language;
        Bubble b;
        EXPECT_EQ(b.font.filename, c.filename) << c.language;
        EXPECT_EQ(b.font.size, c.size) << c.language;
    }
    // A name the registry does not hold is the registry's failure.
    Strings::load("key\tfr\nfont_bubble\tcomic\n");
    Strings::language = "fr";
    EXPECT_EQ(testsupport::errorOf([] { Bubble b; }), "Font does not exist: \"comic\"");
}

// Follows one full cycle on the rig's clock. The one-second wait counts from the call to open, not
// from the moment the bubble is fully open: at 0.85 s it still waits, at 1.05 s it is closing.
TEST_F(BubbleTest, OpensOverAThirdOfASecondAndStaysASecondBeforeClosing) {
    auto b = onStage();
    Hooks hooks;
    hooks.attach(*b);
    int opened = 0, closed = 0;
    b->open([&] { ++opened; });
    EXPECT_EQ(b->state, BubbleState::Opening);
    EXPECT_TRUE(b->visible());
    step(0.15);
    EXPECT_GT(b->radius, 0);
    EXPECT_LT(b->radius, 1);
    // 0.15 + 0.2 = 0.35 s, just past the third of a second that opening takes.
    step(0.2);
    EXPECT_EQ(b->state, BubbleState::Open);
    EXPECT_DOUBLE_EQ(b->radius, 1);
    EXPECT_EQ(opened, 1);

    b->close(false, [&] { ++closed; });
    step(0.5); // 0.85 s after the open: still waiting
    EXPECT_EQ(b->state, BubbleState::Open);
    step(0.2);
    EXPECT_EQ(b->state, BubbleState::Closing);
    // A shrink from full size takes about 0.3 s, so 0.31 s is enough to end it.
    step(0.31);
    EXPECT_EQ(b->state, BubbleState::Closed);
    EXPECT_FALSE(b->visible());
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(hooks.seen, (std::vector<std::string>{"opening", "open", "closing", "closed"}));
}

TEST_F(BubbleTest, ClosingHalfOpenShrinksInHalfTheTime) {
    auto b = onStage();
    b->show();
    // Setting the radius by hand gives a half-open bubble without timing the opening. The show
    // before it matters, since closing an invisible bubble does nothing.
    b->radius = 0.5;
    b->close(true);
    EXPECT_EQ(b->state, BubbleState::Closing);
    // The shrink's time follows the radius: from 0.5 it ends between 0.14 and 0.16 s, about half
    // of the full 0.3 s. The true passed to close skips the one-second wait.
    step(0.14);
    EXPECT_EQ(b->state, BubbleState::Closing);
    step(0.02);
    EXPECT_EQ(b->state, BubbleState::Closed);
}

TEST_F(BubbleTest, OpenDuringCloseRestartsAndDropsTheCloseCallback) {
    auto b = onStage();
    b->show();
    int closed = 0;
    b->close(true, [&] { ++closed; });
    step(0.1);
    b->open();
    // Opening again starts from nothing instead of growing from the radius the shrink had reached.
    EXPECT_DOUBLE_EQ(b->radius, 0);
    EXPECT_EQ(b->state, BubbleState::Opening);
    // One second covers both the new opening and the time the dropped close would have needed, so
    // a callback left behind would show up in the count.
    step(1);
    EXPECT_EQ(b->state, BubbleState::Open);
    EXPECT_EQ(closed, 0);
}

TEST_F(BubbleTest, SecondDelayedCloseReplacesTheFirst) {
    auto b = onStage();
    b->show();
    std::vector<int> ran;
    b->close(false, [&] { ran.push_back(1); });
    b->close(false, [&] { ran.push_back(2); });
    // The first step passes the one-second wait and the second passes the shrink. Had both closes
    // survived, both numbers would be in the list by then.
    step(1.0);
    step(0.5);
    EXPECT_EQ(ran, (std::vector<int>{2}));
}

// The callback given to show runs on each call, even when the bubble is already open, while the
// onOpen hook runs for the change of state alone. Showing skips the opening state, so "opening" is
// not recorded.
TEST_F(BubbleTest, ShowIsAtOnceAndRunsOnOpenOnlyOnAChange) {
    auto b = onStage();
    Hooks hooks;
    hooks.attach(*b);
    int called = 0;
    b->show([&] { ++called; });
    b->show([&] { ++called; });
    EXPECT_EQ(called, 2);
    EXPECT_DOUBLE_EQ(b->radius, 1);
    EXPECT_EQ(hooks.seen, (std::vector<std::string>{"open"}));
}

TEST_F(BubbleTest, HidingOrClosingAnInvisibleBubbleDropsTheCallback) {
    auto b = onStage();
    int called = 0;
    b->hide([&] { ++called; });
    b->close(true, [&] { ++called; });
    // Two seconds outlast both the wait and the shrink, so a callback that was merely delayed
    // would have run.
    step(2);
    EXPECT_EQ(called, 0);
    EXPECT_EQ(b->state, BubbleState::Closed);
}

TEST_F(BubbleTest, ClosingAtOnceRightAfterOpeningStillEnds) {
    auto b = onStage();
    int closed = 0;
    b->open();
    // No frame has passed since the open, so the radius is still 0 and there is nothing to shrink.
    // The close must reach its end and run its callback all the same.
    b->close(true, [&] { ++closed; });
    step(0.1);
    EXPECT_EQ(b->state, BubbleState::Closed);
    EXPECT_FALSE(b->visible());
    EXPECT_EQ(closed, 1);
}

TEST_F(BubbleTest, DrawsTheTrailAndTheLargeBubbleAlongItsAngle) {
    auto b = onStage(300, 200);
    b->offset = 16;
    b->set_angle(0);
    b->show();
    b->draw();
    // Trail start: 16 / 0.8 along the angle, times 1.1 across; no bob at time 0.
    EXPECT_NEAR(b->large->x(), 22 + 1.5 * 84, 1e-9);
    // With the trail starting at 22, the large bubble sits at 22 + 126 = 148, the medium one at 64
    // and the small one at 47.2, all on the horizontal axis at angle 0.
    EXPECT_NEAR(b->large->y(), 0, 1e-9);
    EXPECT_NEAR(b->medium->x(), 22 + 0.5 * 84, 1e-9);
    EXPECT_NEAR(b->small->x(), 22 + 0.3 * 84, 1e-9);
    EXPECT_DOUBLE_EQ(b->large->scaleX(), 1);
    // The content's container takes the large bubble's matrix, so texts and pictures move and grow
    // with it.
    EXPECT_EQ(b->container->matrix(), b->large->matrix());

    // Bigger content reaches further; half open, everything is half the size.
    b->scale = 1.5;
    b->radius = 0.5;
    b->set_angle(std::numbers::pi / 2);
    b->draw();
    EXPECT_NEAR(b->large->x(), 0, 1e-9);
    // The large bubble multiplies scale by radius, 1.5 * 0.5 = 0.75. The trail follows the radius
    // alone and stays at 0.5.
    EXPECT_DOUBLE_EQ(b->large->scaleY(), 0.75);
    EXPECT_DOUBLE_EQ(b->medium->scaleY(), 0.5);
    // The height is rounded to a whole stage pixel. Here the bob is 1, so the sum is 30 + 52.5 +
    // 36 + 6 = 124.5; times 0.8 that is 99.6, rounded to 100, and 100 / 0.8 = 125 in the bubble's
    // own units.
    const double bob = std::sin(std::numbers::pi / 2);
    EXPECT_NEAR(b->large->y(), std::floor((30 + 42 * 1.25 + 36 + 6 * bob) * 0.8 + 0.5) / 0.8, 1e-9);
}

struct TurnCase {
    // The sign of the hint picks the direction and 0 leaves the shorter way; expected is the
    // signed sum of the whole turn, in radians.
    double hint, duration, expected;
};

TEST_F(BubbleTest, RotateToTurnsTheShortOrTheHintedWay) {
    for (const TurnCase& c :
         {TurnCase{1, 0.5, 3 * pi / 2}, TurnCase{0, 0.5, -pi / 2}, TurnCase{-1, 0.5, -pi / 2}}) {
        auto b = onStage();
        b->set_angle(0);
        // This point lies at angle -pi/2. From 0 the short way is a quarter turn back, and a
        // positive hint forces three quarters forward, 3 * pi / 2.
        platform::Point down{0, -3};
        double seen = 0;
        b->rotateTo(down, c.hint, c.duration);
        // Follow the tween and add up its steps, so a turn beyond half a circle shows.
        double last = b->get_angle();
        for (int i = 0; i < 30; ++i) {
            step(0.05);
            double now = b->get_angle();
            // The remainder folds each step into half a circle either way, so a jump of the angle
            // from pi to -pi is not counted as a turn. This holds while one step turns less than
            // half a circle; here 1.5 pi is spread over about ten steps.
            double d = std::remainder(now - last, 2 * pi);
            seen += d;
            last = now;
        }
        EXPECT_NEAR(seen, c.expected, 1e-6) << "hint " << c.hint;
        // The timed turn normalises the caller's point in place, from length 3 to 1.
        EXPECT_DOUBLE_EQ(down.length(), 1);
    }
    auto b = onStage();
    platform::Point left{-2, 0};
    b->rotateTo(left);
    // Without a hint and duration the point is taken at once and keeps its length; the angle
    // depends on the direction alone.
    EXPECT_DOUBLE_EQ(b->orientation.x, -2);
    EXPECT_NEAR(b->get_angle(), pi, 1e-12);
}

TEST_F(BubbleTest, FocusAndSelectionTintFadeWhenShownAndApplyAtOnceWhenNot) {
    auto hidden = onStage();
    hidden->set_focused(true);
    EXPECT_DOUBLE_EQ(hidden->large->view->red, 1);
    // A multiplier of 0 removes the content's own red, leaving the colour to the offsets.
    EXPECT_DOUBLE_EQ(hidden->container->colorTransform().redMultiplier, 0);

    auto b = onStage();
    b->show();
    b->set_selected(true);
    step(0.1);
    EXPECT_GT(b->large->view->red, 0.14);
    EXPECT_LT(b->large->view->red, 0x8C / 255.0);
    step(0.2);
    EXPECT_NEAR(b->large->view->red, 0x8C / 255.0, 1e-9);
    EXPECT_NEAR(b->small->view->blue, 0xD9 / 255.0, 1e-9);
    // The bubble is still selected here, and focus wins over selection.
    b->set_focused(true);
    step(0.3);
    EXPECT_DOUBLE_EQ(b->medium->view->green, 1);
    // Focused content is drawn light blue.
    const platform::ColorTransform& t = b->container->colorTransform();
    EXPECT_NEAR(t.greenOffset, 0xB6, 1e-6);
}

TEST_F(BubbleTest, ScalesWithTheSafeAreaAndKeepsItsScaleWithoutOne) {
    struct Case {
        int w, h;
        double scale;
    };
    auto b = onStage();
    EXPECT_DOUBLE_EQ(b->scaleX(), 0.8);
    // The scale is 0.8 times the smaller of width / 756 and height / 504. At 1512x504 the height
    // holds it at 0.8, and at 378x504 the width halves it to 0.4.
    for (const Case& c : {Case{1512, 504, 0.8}, Case{1512, 1008, 1.6}, Case{378, 504, 0.4}}) {
        stage().resize(c.w, c.h);
        EXPECT_DOUBLE_EQ(b->scaleX(), c.scale);
        EXPECT_DOUBLE_EQ(b->scaleY(), c.scale);
    }
    // With an empty safe area the resize leaves the last scale, 0.4, where 800x600 would otherwise
    // give about 0.85.
    extension::safearea::SafeArea::safeArea = std::make_shared<const platform::Rectangle>();
    stage().resize(800, 600);
    EXPECT_DOUBLE_EQ(b->scaleX(), 0.4);
}

TEST_F(BubbleTest, BuildingOffTheMainThreadFails) {
    std::string message;
    std::thread worker([&] {
        // The error has to be caught inside the worker, since an exception leaving a thread's
        // function ends the whole program. The join makes the message ready to read.
        try {
            Bubble b;
        } catch (const platform::Error& e) {
            message = e.what();
        }
    });
    worker.join();
    EXPECT_EQ(message, "A bubble must be built on the main thread");
}

TEST_F(BubbleTest, ChangesAskedForFromAnotherThreadHappenOnTheMainThread) {
    auto b = onStage();
    std::thread worker([&] {
        b->set_text(std::string("Hello"));
        b->open();
    });
    worker.join();
    // The worker has finished, yet nothing has changed: its calls wait for the next frame, which
    // runs them on the main thread.
    EXPECT_FALSE(b->text.has_value());
    EXPECT_EQ(b->state, BubbleState::Closed);
    app->frame();
    EXPECT_EQ(b->text, std::optional<std::string>("Hello"));
    EXPECT_EQ(b->state, BubbleState::Opening);
}

TEST_F(BubbleTest, MissingSheetNamesIt) {
    // The sheets are looked up while the bubble is built, so the erase comes first. The rig's
    // constructor puts all three back for the next test.
    Spritesheets::spritesheets.erase("MediumBubble");
    try {
        Bubble b;
        FAIL();
    } catch (const platform::Error& e) {
        EXPECT_STREQ(e.what(), "Spritesheet does not exist: MediumBubble");
    }
}

// --- Text and pictures ----------------------------------------------------------------------

struct FitCase {
    const char* text;
    const char* shown;
    const char* frame;
    int lines;
    // How far the large bubble is stretched beyond its frame's size, and below it how far the
    // label is shrunk; 1 and 1 when the text fits as it is.
    double imageScale;
    double labelScale;
};

class BubbleFit : public BubbleRig, public ::testing::WithParamInterface<FitCase> {};

TEST_P(BubbleFit, PicksWidthLinesAndScale) {
    const FitCase& c = GetParam();
    auto b = onStage();
    b->set_text(std::string(c.text));
    EXPECT_EQ(b->label->text(), c.shown);
    EXPECT_EQ(b->largeFrame(), c.frame);
    EXPECT_EQ(b->lineCount, c.lines);
    EXPECT_NEAR(b->imageScale, c.imageScale, 1e-9);
    EXPECT_NEAR(b->label->scaleX(), c.labelScale, 1e-9);
    EXPECT_LE(b->label->maxScrollH(), 1);
    EXPECT_EQ(b->label->parent(), b->container.get());
    // The label is centred on the container's origin by its width after scaling.
    EXPECT_DOUBLE_EQ(b->label->x(), -b->label->width() / 2);
}

// Breaks measured with the pack's bubble font at 48 pixels.
INSTANTIATE_TEST_SUITE_P(
    Texts, BubbleFit,
    ::testing::Values(
        FitCase{"Hello", "Hello", "<=110", 1, 1, 1},
        FitCase{"walk past the hedge", "walk past\nthe hedge", "<=110", 2, 1, 1},
        FitCase{"push it to the gate now", "push it to the\ngate now", "<=150", 2, 1, 1},
        FitCase{"walk round the hedge to the tree", "walk round the\nhedge to the tree", "<=180", 2, 1, 1},
        FitCase{"walk past the hedge to the big old tree", "walk past the\nhedge to the big\nold tree",
                "<=180", 3, 1, 1},
        FitCase{"push the big ball all the way round to the gate now please",
                "push the big ball all the\nway round to the gate\nnow please", "<=180", 3, 1.1, 0.8},
        FitCase{"Extraordinairement ?", "Extraordinairement ?", "<=180", 1, 1.1, 0.8},
        FitCase{"un deux Extraordinairement ?", "un deux\nExtraordinairement ?", "<=180", 2, 1.1, 0.8}));

TEST_F(BubbleTest, CapitalMAndWAreWrittenSmallAndTheSameTextChangesNothing) {
    auto b = onStage();
    EXPECT_EQ(b->set_text(std::string("Move West")), std::optional<std::string>("move west"));
    EXPECT_EQ(b->text, std::optional<std::string>("move west"));
    // An odd position serves as a marker: a new layout would centre the label again and lose it.
    // The stored text is already in small letters, so the repeated "Move West" must still be
    // recognised as the same.
    b->label->setX(123);
    b->set_text(std::string("Move West"));
    EXPECT_DOUBLE_EQ(b->label->x(), 123);
}

TEST_F(BubbleTest, ShortTextAfterALongOneKeepsTheLabelScaleButNotTheGrowth) {
    auto b = onStage();
    b->set_text(std::string("push the big ball all the way round to the gate now please"));
    ASSERT_NEAR(b->label->scaleX(), 0.8, 1e-9);
    b->set_text(std::string("Hello"));
    EXPECT_NEAR(b->label->scaleX(), 0.8, 1e-9);
    EXPECT_DOUBLE_EQ(b->imageScale, 1);
    EXPECT_EQ(b->largeFrame(), "<=110");
}

// The box is centred on the origin, as the rig's frames are; only its size matters to the fitting.
std::shared_ptr<platform::Shape> picture(double w, double h) {
    auto s = std::make_shared<platform::Shape>();
    s->graphics().beginFill(0x336699);
    s->graphics().drawRect(-w / 2, -h / 2, w, h);
    s->graphics().endFill();
    return s;
}

TEST_F(BubbleTest, PicturesPickTheFrameByShapeAndShrinkToFit) {
    struct Case {
        double w, h, padding;
        const char* frame;
        double imageScale, pictureScale;
    };
    // The frame follows width over height, not size: 100x50 takes the widest. The bubble then
    // grows by the larger of width / frame width and height / 88, never below 1, and the picture
    // shrinks to match: 360 / 180 = 2 gives 0.5. Padding shrinks the picture without growing the
    // bubble: 88 / (88 + 12) = 0.88.
    for (const Case& c : {Case{60, 60, 0, "<=110", 1, 1}, Case{120, 100, 0, "<=150", 100 / 88.0, 0.88},
                          Case{100, 50, 0, "<=180", 1, 1}, Case{176, 88, 0, "<=180", 1, 1},
                          Case{176, 88, 12, "<=180", 1, 88 / 100.0}, Case{360, 80, 0, "<=180", 2, 0.5}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        auto b = onStage();
        b->padding = c.padding;
        b->set_text(std::string("before"));
        auto p = picture(c.w, c.h);
        b->set_image(p);
        EXPECT_EQ(b->largeFrame(), c.frame);
        EXPECT_FALSE(b->text.has_value());
        EXPECT_EQ(b->label->text(), "");
        EXPECT_EQ(p->parent(), b->container.get());
        EXPECT_NEAR(b->imageScale, c.imageScale, 1e-9);
        EXPECT_NEAR(p->scaleX(), c.pictureScale, 1e-9);

        // A text takes the picture's place and hands it back unscaled, so its owner can use it
        // again.
        b->set_text(std::string("after"));
        EXPECT_EQ(p->parent(), nullptr);
        EXPECT_EQ(b->image, nullptr);
        EXPECT_DOUBLE_EQ(p->scaleX(), 1);
    }
}

} // namespace
