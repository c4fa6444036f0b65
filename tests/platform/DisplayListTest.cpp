// The display list on the headless back end: frame order, stage attach events, transforms and
// colour combined down the tree, bounds, hit testing and mouse routing, resize and focus.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/DisplayObjectContainer.h"
#include "platform/Error.h"
#include "platform/HeadlessBackend.h"
#include "platform/KeyboardEvent.h"
#include "platform/MainThread.h"
#include "platform/MouseEvent.h"
#include "platform/Shape.h"
#include "platform/Sprite.h"
#include "platform/TouchEvent.h"
#include "platform/Tween.h"

using namespace platform;

namespace {

// A container that draws a rectangle of its own, enough for bounds and hit tests.
class Box : public DisplayObjectContainer {
  public:
    // The rectangle defaults to empty, which makes a box without one a pure container: it has no
    // area of its own to hit.
    Box(std::string n, Rectangle r = {}) : rect(r) { setName(std::move(n)); }
    Rectangle rect;
    // Covers the box's own rectangle in its own coordinates; children, position, scale and
    // rotation are not part of it.
    Rectangle contentBounds() const override { return rect; }
};

// Boxes are made as shared pointers because that is the form in which the tests hand them to
// addChild.
std::shared_ptr<Box> box(const std::string& name, Rectangle r = {}) {
    return std::make_shared<Box>(name, r);
}

// The fixture of the tests below. Members are built in the order they are declared, so app has to
// come before the stage reference taken from it. The clock is declared first and therefore
// outlives the application. Time moves when a test calls clock.set.
struct Headless : ::testing::Test {
    ManualClock clock;
    std::unique_ptr<Application> app = Application::createHeadless(756, 504);
    Stage& stage = app->stage();
    // Tweens and posted tasks are kept outside the fixture, so anything an earlier test left
    // behind would otherwise run in this test's first frame.
    void SetUp() override {
        Tween::reset();
        MainThread::reset();
    }
    // This runs before the fixture's members are destroyed, so leftover tweens are dropped while
    // the application and the clock still exist.
    void TearDown() override { Tween::reset(); }
};

} // namespace

TEST_F(Headless, EnterFrameChildrenFirstStageLastThenPriorityAndInsertion) {
    struct Case {
        const char* name;
        bool immediate;
        std::vector<std::string> expected;
    };
    // A priority-100 stage listener that stops the event: stopPropagation lets the stage's other
    // listeners finish (the stage is the last object anyway); stopImmediatePropagation ends it.
    const Case cases[] = {
        {"stopPropagation",
         false,
         {"a1", "a", "b", "root", "stage 100 stops", "stage 0 first", "stage 0 second", "stage -1000 keys"}},
        {"stopImmediatePropagation", true, {"a1", "a", "b", "root", "stage 100 stops"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases share one stage. The listeners of the first case hold a reference to that
        // round's order vector, which is gone by the second round, so they have to be removed
        // before another frame runs.
        stage.removeChildren();
        stage.removeAllEventListeners();
        // root holds a and b, and a holds a1. Children come before their parent and siblings go in
        // index order, hence a1, a, b, root, and then the stage.
        auto root = box("root"), a = box("a"), b = box("b"), a1 = box("a1");
        stage.addChild(root);
        root->addChild(a);
        root->addChild(b);
        a->addChild(a1);
        std::vector<std::string> order;
        // Each listener keeps its own copy of the text but shares the order vector by reference.
        auto note = [&](const std::string& s) { return [&order, s](Event&) { order.push_back(s); }; };
        for (auto& o : std::vector<std::shared_ptr<Box>>{root, a, b, a1})
            o->addEventListener(Event::ENTER_FRAME, note(o->name()));
        stage.addEventListener(Event::ENTER_FRAME, note("stage 0 first"));
        // Registered between the two listeners of priority 0, while the one of priority 100 is
        // registered last. Order of insertion alone would therefore give a different result:
        // priority decides first, and insertion settles ties.
        stage.addEventListener(Event::ENTER_FRAME, note("stage -1000 keys"), false, -1000);
        stage.addEventListener(Event::ENTER_FRAME, note("stage 0 second"));
        stage.addEventListener(
            Event::ENTER_FRAME,
            [&order, immediate = c.immediate](Event& e) {
                order.push_back("stage 100 stops");
                if (immediate)
                    e.stopImmediatePropagation();
                else
                    e.stopPropagation();
            },
            false, 100);
        // Not on the stage: gets nothing.
        auto loose = box("loose");
        loose->addEventListener(Event::ENTER_FRAME, note("loose"));
        app->frame();
        EXPECT_EQ(order, c.expected);
    }
}

TEST_F(Headless, EnterFrameOrderWithoutStopping) {
    auto child = box("child");
    stage.addChild(child);
    std::vector<std::string> order;
    // Registered first yet expected last, because -1000 is below the default priority of 0.
    stage.addEventListener(
        Event::ENTER_FRAME, [&](Event&) { order.push_back("stage -1000"); }, false, -1000);
    stage.addEventListener(Event::ENTER_FRAME, [&](Event&) { order.push_back("stage 0"); });
    child->addEventListener(Event::ENTER_FRAME, [&](Event&) { order.push_back("child"); });
    // Tweens step at stage priority 0 before listeners added later at 0.
    auto tweened = box("t");
    stage.addChild(tweened);
    // Ten pixels in one second, linear, so a clock at 0.5 puts x at 5.
    Tween::tween(tweened, 1, tweened->tweenProperties({{"x", 10}}))->ease(ease::linear);
    // Added after the tween was started, so it reads x once the tween has stepped. The "stage 0"
    // listener was added before the tween and therefore comes ahead of it.
    stage.addEventListener(Event::ENTER_FRAME,
                           [&](Event&) { order.push_back("x=" + std::to_string(int(tweened->x()))); });
    clock.set(0.5);
    app->frame();
    EXPECT_EQ(order, (std::vector<std::string>{"child", "stage 0", "x=5", "stage -1000"}));
}

TEST_F(Headless, ObjectRemovedDuringEnterFrameIsSkipped) {
    // The local pointers keep both boxes alive, so `second` is skipped because it has left the
    // stage and not because it was destroyed.
    auto first = box("first"), second = box("second");
    stage.addChild(first);
    stage.addChild(second);
    std::vector<std::string> order;
    // Children run in index order, so `first` runs before `second` and removes it.
    first->addEventListener(Event::ENTER_FRAME, [&](Event&) {
        order.push_back("first");
        stage.removeChild(second);
    });
    second->addEventListener(Event::ENTER_FRAME, [&](Event&) { order.push_back("second"); });
    app->frame();
    EXPECT_EQ(order, (std::vector<std::string>{"first"}));
}

TEST_F(Headless, TasksRunAtTheStartOfTheFrame) {
    std::vector<std::string> order;
    stage.addEventListener(Event::ENTER_FRAME, [&](Event&) { order.push_back("enterFrame"); });
    // Posted after the listener was added, yet it has to run first within the same frame.
    MainThread::post([&] { order.push_back("task"); });
    app->frame();
    EXPECT_EQ(order, (std::vector<std::string>{"task", "enterFrame"}));
}

TEST_F(Headless, StageAttachEventsReachTheWholeSubtree) {
    auto parent = box("parent"), child = box("child"), grandchild = box("grandchild");
    // The child gets its own child while neither is on the stage, so that adding one ancestor
    // later has to announce a subtree three levels deep.
    child->addChild(grandchild);
    std::vector<std::string> log;
    for (auto& o : std::vector<std::shared_ptr<Box>>{parent, child, grandchild}) {
        // The listeners capture a plain pointer. A shared one would have the object own a listener
        // that owns the object, and neither would be freed. The local variables keep the boxes
        // alive for the whole test.
        Box* raw = o.get();
        o->addEventListener(Event::ADDED_TO_STAGE, [&log, raw](Event&) {
            log.push_back("+" + raw->name() + (raw->stage() ? "" : "(no stage)"));
        });
        o->addEventListener(Event::REMOVED_FROM_STAGE, [&log, raw](Event&) {
            // The stage must still be reachable while the removal event is handled; "(no stage)"
            // in the log would show that the link was cut too early.
            log.push_back("-" + raw->name() + (raw->stage() ? "" : "(no stage)"));
        });
    }
    parent->addChild(child); // not on stage yet: nothing
    EXPECT_TRUE(log.empty());
    stage.addChild(parent);
    // A parent hears of the stage before its children, the opposite of the enter-frame order.
    EXPECT_EQ(log, (std::vector<std::string>{"+parent", "+child", "+grandchild"}));
    log.clear();
    // Moving within the stage: removed then added.
    auto other = box("other");
    stage.addChild(other);
    // The child still belongs to `parent`. Adding it elsewhere takes it out of there first, so no
    // separate removeChild is needed.
    other->addChild(child);
    EXPECT_EQ(log, (std::vector<std::string>{"-child", "-grandchild", "+child", "+grandchild"}));
    EXPECT_EQ(child->parent(), other.get());
    EXPECT_EQ(parent->numChildren(), 0);
    log.clear();
    stage.removeChild(other);
    EXPECT_EQ(log, (std::vector<std::string>{"-child", "-grandchild"}));
    // Once the events have been sent, the link to the stage is gone for the deeper levels too.
    EXPECT_EQ(grandchild->stage(), nullptr);
}

TEST_F(Headless, ChildOrderOperations) {
    auto p = box("p"), a = box("a"), b = box("b"), c = box("c");
    p->addChild(a);
    p->addChild(b);
    // Inserting at index 0 shifts a and b up, giving c, a, b from bottom to top.
    p->addChildAt(c, 0);
    // Joins the names in index order, so the first letter is the child at the bottom.
    auto names = [&] {
        std::string s;
        for (int i = 0; i < p->numChildren(); ++i)
            s += p->getChildAt(i)->name();
        return s;
    };
    EXPECT_EQ(names(), "cab");
    p->addChild(c); // re-adding moves to the top
    EXPECT_EQ(names(), "abc");
    p->setChildIndex(c, 0);
    EXPECT_EQ(names(), "cab");
    EXPECT_EQ(p->getChildIndex(b.get()), 2);
    EXPECT_EQ(p->getChildByName("a"), a);
    p->removeChildAt(0);
    EXPECT_EQ(names(), "ab");
    // An object counts as contained in itself, which is why p contains p. c was taken out by index
    // just above and no longer counts.
    EXPECT_TRUE(p->contains(a.get()));
    EXPECT_TRUE(p->contains(p.get()));
    EXPECT_FALSE(p->contains(c.get()));
    // c is no longer a child, so removing it is an error and not a silent no-op.
    EXPECT_THROW(p->removeChild(c), Error);
    // Two children are left, so index 5 lies past the end.
    EXPECT_THROW(p->addChildAt(c, 5), Error);
    // a is already inside p, so putting p into a would close a loop that walks up or down the tree
    // could not leave.
    EXPECT_THROW(a->addChild(p), Error); // a cycle
}

// A child kept elsewhere outlives its container: it is left with no parent, not one that is gone
// (a closing menu asked its dead parent to remove it).
TEST_F(Headless, AChildOutlivingItsContainerHasNoParent) {
    auto kept = box("kept");
    {
        // This is the one owning pointer to the container, so the closing brace destroys it while
        // `kept` lives on outside the block.
        auto p = box("p");
        p->addChild(kept);
        ASSERT_EQ(kept->parent(), p.get());
    }
    EXPECT_EQ(kept->parent(), nullptr);
    auto q = box("q");
    q->addChild(kept);
    EXPECT_EQ(kept->parent(), q.get()) << "and can be added again";
}

TEST_F(Headless, TransformsAlphaAndColourCombineDownTheTree) {
    auto outer = box("outer"), inner = box("inner", {0, 0, 10, 10});
    stage.addChild(outer);
    outer->addChild(inner);
    outer->setX(100);
    outer->setScaleX(2);
    outer->setAlpha(0.5);
    // The arguments are the multipliers for red, green, blue and alpha, followed by the four
    // offsets in the same order.
    outer->setColorTransform(ColorTransform(0.5, 1, 1, 1, 0, 20, 0, 0));
    inner->setX(5);
    inner->setRotation(90);
    inner->setAlpha(0.4);
    inner->setColorTransform(ColorTransform(1, 1, 0.5, 1, 10, 0, 0, 0));

    Point p = inner->localToGlobal({10, 0});
    EXPECT_NEAR(p.x, 110, 1e-9); // rotated onto +y, then x doubled: (5 * 2 + 100, 10)
    EXPECT_NEAR(p.y, 10, 1e-9);
    // Alphas multiply down the tree, 0.5 * 0.4 = 0.2, and the combined colour transform carries
    // the same product as its alpha multiplier.
    EXPECT_NEAR(inner->concatenatedAlpha(), 0.2, 1e-12);
    ColorTransform ct = inner->concatenatedColorTransform();
    EXPECT_NEAR(ct.alphaMultiplier, 0.2, 1e-12);
    EXPECT_NEAR(ct.redMultiplier, 0.5, 1e-12);
    EXPECT_NEAR(ct.redOffset, 5, 1e-12); // the inner offset passes through the outer multiplier
    EXPECT_NEAR(ct.greenOffset, 20, 1e-12);
    EXPECT_NEAR(ct.blueMultiplier, 0.5, 1e-12);

    // With nullptr the bounds are in stage coordinates. Turned by 90 degrees the square spans x
    // from -10 to 0, the shift by 5 makes that -5 to 5, and the outer scale and position turn it
    // into 90 to 110.
    Rectangle bounds = inner->getBounds(nullptr);
    EXPECT_NEAR(bounds.x, 90, 1e-9);
    EXPECT_NEAR(bounds.width, 20, 1e-9);
    EXPECT_NEAR(bounds.height, 10, 1e-9);
    // Measured in the outer box's own space, so its scale of 2 and its shift of 100 do not enter:
    // the left edge stays at -5 and the width at 10.
    Rectangle inOuter = inner->getBounds(outer.get());
    EXPECT_NEAR(inOuter.x, -5, 1e-9);
    EXPECT_NEAR(inOuter.width, 10, 1e-9);
}

TEST_F(Headless, MatrixRoundTripAndSizeSetters) {
    auto b = box("b", {0, 0, 20, 10});
    // The two axes of this matrix are not at right angles, so a scale and one rotation angle could
    // not express it.
    Matrix skewed(1, 0.5, 0.25, 2, 3, 4);
    b->setMatrix(skewed);
    EXPECT_EQ(b->matrix(), skewed); // kept exactly, skew included
    // Back to the identity, so that the sizes set next act on the plain 20 by 10 rectangle.
    b->setMatrix(Matrix());
    b->setWidth(50);
    b->setHeight(5);
    // Setting a size changes the scale: 50 / 20 = 2.5 across and 5 / 10 = 0.5 down.
    EXPECT_DOUBLE_EQ(b->scaleX(), 2.5);
    EXPECT_DOUBLE_EQ(b->scaleY(), 0.5);
    EXPECT_DOUBLE_EQ(b->width(), 50);
    // The angle is brought back within one turn: 450 - 360 = 90.
    b->setRotation(450);
    EXPECT_DOUBLE_EQ(b->rotation(), 90);
}

TEST_F(Headless, MouseGoesToTheTopmostEnabledObjectAndBubbles) {
    // The two boxes overlap from 50 to 100 on both axes, and front is added later, so it lies on
    // top there.
    auto back = box("back", {0, 0, 100, 100}), front = box("front", {50, 50, 100, 100});
    // The button has no rectangle of its own and can be hit only through its face.
    auto button = box("button"), face = box("face", {200, 0, 50, 50});
    stage.addChild(back);
    stage.addChild(front);
    stage.addChild(button);
    button->addChild(face);
    std::vector<std::string> log;
    for (auto& o : std::vector<std::shared_ptr<Box>>{back, front, button, face}) {
        Box* raw = o.get();
        o->addEventListener(MouseEvent::MOUSE_DOWN, [&log, raw](Event& e) {
            // The name on the left is the object whose listener runs, the one on the right is the
            // target. A press on the face gives "face<-face" and then "button<-face" as the event
            // bubbles. The cast holds because the only children under these four are boxes.
            log.push_back(raw->name() + "<-" + static_cast<Box*>(e.target())->name());
        });
    }
    // Clicks are heard on the stage alone, so those on a box get here by bubbling. The stage is
    // not a Box, so it is compared before the cast.
    stage.addEventListener(MouseEvent::CLICK, [&](Event& e) {
        log.push_back(std::string("click on ") +
                      (e.target() == &stage ? "stage" : static_cast<Box*>(e.target())->name()));
    });

    struct Case {
        double x, y;
        std::vector<std::string> expected;
    };
    // The point 75,75 is inside both back and front and must go to the upper one; 500,500 is on no
    // object, which leaves the stage as the target.
    const Case cases[] = {
        {75, 75, {"front<-front", "click on front"}},
        {10, 10, {"back<-back", "click on back"}},
        {210, 10, {"face<-face", "button<-face", "click on face"}},
        {500, 500, {"click on stage"}},
    };
    for (const auto& c : cases) {
        log.clear();
        stage.mouseDown(c.x, c.y);
        stage.mouseUp(c.x, c.y);
        EXPECT_EQ(log, c.expected) << c.x << "," << c.y;
    }

    // mouseChildren false makes the container the target; a disabled object lets clicks through.
    button->setMouseChildren(false);
    // With front disabled, the press at 75,75 passes through to back underneath.
    front->setMouseEnabled(false);
    front->setVisible(true);
    log.clear();
    stage.mouseDown(210, 10);
    stage.mouseDown(75, 75);
    EXPECT_EQ(log, (std::vector<std::string>{"button<-button", "back<-back"}));
    // Pressing on one object and releasing on another is no click.
    log.clear();
    // The press lands on back and the release on the button, so the log gets the press and no
    // click.
    stage.mouseDown(10, 10);
    stage.mouseUp(210, 10);
    EXPECT_EQ(log, (std::vector<std::string>{"back<-back"}));
    // An invisible object is not hit.
    back->setVisible(false);
    // Nothing else lies at this point, so the hit falls back to the stage and not to null.
    EXPECT_EQ(stage.hitObject(10, 10), &stage);
}

TEST_F(Headless, KeysGoToTheFocusAndBubbleToTheStage) {
    auto field = box("field");
    stage.addChild(field);
    std::vector<std::string> log;
    stage.on<KeyboardEvent>(KeyboardEvent::KEY_DOWN, [&](KeyboardEvent& k) {
        log.push_back("stage " + std::to_string(k.keyCode) + (k.repeat ? " repeat" : "") +
                      (k.altKey ? " alt" : ""));
    });
    field->addEventListener(KeyboardEvent::KEY_DOWN, [&](Event&) { log.push_back("field"); });
    // No focus has been set yet, so the key goes straight to the stage. The third argument is the
    // Alt key.
    stage.keyDown(37, 0, true);
    stage.setFocus(field);
    // The last argument marks a repeat. The field hears the key first and the stage after it,
    // through bubbling.
    stage.keyDown(38, 0, false, false, false, true);
    stage.removeChild(field); // focus off the stage falls back to the stage
    stage.keyDown(39);
    EXPECT_EQ(log, (std::vector<std::string>{"stage 37 alt", "field", "stage 38 repeat", "stage 39"}));
}

TEST_F(Headless, ResizeFullScreenAndWindowFocus) {
    // The cast is valid because the fixture builds the application with createHeadless.
    auto& backend = static_cast<HeadlessBackend&>(app->backend());
    std::vector<std::string> log;
    // The size is read from the stage inside the listener, so the log also shows that the stage
    // holds its new size by the time the event arrives.
    stage.addEventListener(Event::RESIZE, [&](Event&) {
        log.push_back("resize " + std::to_string(stage.stageWidth()) + "x" +
                      std::to_string(stage.stageHeight()));
    });
    stage.addEventListener(Event::ACTIVATE, [&](Event&) { log.push_back("activate"); });
    stage.addEventListener(Event::DEACTIVATE, [&](Event&) { log.push_back("deactivate"); });
    stage.addEventListener("focusIn", [&](Event&) { log.push_back("focusIn"); });
    EXPECT_EQ(stage.stageWidth(), 756);
    backend.setDrawableSize(800, 600);
    app->frame();
    app->frame(); // no change, no event
    // Full screen takes the size of the display, so this is what the next resize must report.
    // Going back to normal must bring back 800 by 600.
    backend.setDisplayResolution(1280, 1024);
    stage.setDisplayState(StageDisplayState::FULL_SCREEN_INTERACTIVE);
    app->frame();
    EXPECT_EQ(stage.displayState(), StageDisplayState::FULL_SCREEN_INTERACTIVE);
    stage.setDisplayState(StageDisplayState::NORMAL);
    app->frame();
    stage.windowFocus(false);
    // Getting the focus back produces two events, activate and then focusIn, while losing it gives
    // the single deactivate.
    stage.windowFocus(true);
    EXPECT_EQ(log, (std::vector<std::string>{"resize 800x600", "resize 1280x1024", "resize 800x600",
                                             "deactivate", "activate", "focusIn"}));
}

TEST_F(Headless, TweensOfDisplayObjectsAndTheAlphaVisibleTie) {
    auto b = box("b");
    stage.addChild(b);
    b->setAlpha(0);
    b->setVisible(false);
    Tween::tween(b, 1, b->tweenProperties({{"alpha", 1}}));
    // A hundredth of a second is enough: the object must become visible as soon as its alpha
    // starts to rise, not when the tween ends.
    clock.set(0.01);
    app->frame();
    EXPECT_TRUE(b->visible());
    // Starts at 0.01 and lasts one second, so at 1.01 it has reached its end: alpha is 0, which
    // hides the object, and x is exactly 30.
    Tween::tween(b, 1, b->tweenProperties({{"alpha", 0}, {"x", 30}}));
    clock.set(1.01);
    app->frame();
    EXPECT_FALSE(b->visible());
    EXPECT_DOUBLE_EQ(b->x(), 30);
    // An unknown property name is an error when the property is made, before any tween starts.
    EXPECT_THROW(b->tweenProperty("nonsense", 1), Error);
    // A tint tween goes through the colour transform.
    Tween::apply(b, {b->tintProperty(0xFF0000, 1)});
    // At full strength the tint replaces the colour: the multipliers drop to 0 and the offsets
    // carry 0xFF0000, so red gets 255. No frame runs in between, so apply takes effect at once.
    EXPECT_DOUBLE_EQ(b->colorTransform().redOffset, 255);
    EXPECT_DOUBLE_EQ(b->colorTransform().greenMultiplier, 0);
}

TEST_F(Headless, RunStopsWhenQuitIsRequested) {
    int frames = 0;
    stage.addEventListener(Event::ENTER_FRAME, [&](Event&) {
        // The request comes during the third frame. That frame is the last, and run then returns
        // 0.
        if (++frames == 3) app->quit();
    });
    EXPECT_EQ(app->run(), 0);
    EXPECT_EQ(frames, 3);
}

TEST_F(Headless, TransparentFillsStillCatchThePointer) {
    auto button = std::make_shared<Sprite>();
    button->graphics().beginFill(0xFFFFFF, 0); // an invisible hit area
    button->graphics().drawRect(0, 0, 40, 40);
    button->graphics().endFill();
    auto icon = std::make_shared<Shape>(); // shapes are not targets: their container is
    icon->graphics().beginFill(0xFF0000);
    icon->graphics().drawCircle(100, 100, 10);
    icon->graphics().endFill();
    button->addChild(icon);
    // Moves everything ten pixels to the right, so the circle's centre is at 110,100 on the stage.
    button->setX(10);
    stage.addChild(button);
    // This point is 5,5 inside the button, on the fill with alpha 0.
    EXPECT_EQ(stage.hitObject(15, 5), button.get());
    EXPECT_EQ(stage.hitObject(110, 100), button.get());
    // Nine pixels along both axes is about 12.7 from the centre, outside the radius of 10 though
    // still within the square around it.
    EXPECT_EQ(stage.hitObject(110 - 9, 100 - 9), &stage); // inside the circle's box, outside the circle
    // With true the drawn shape is tested and with false the bounding box, so the corner point
    // missed above does count in the second call.
    EXPECT_TRUE(button->hitTestPoint(110, 100, true));
    EXPECT_TRUE(button->hitTestPoint(110 - 9, 100 - 9, false)); // bounds only
}

TEST_F(Headless, MovingThePointerSendsOverAndOutWhenTheTargetChanges) {
    auto a = box("a", {0, 0, 50, 50}), b = box("b", {100, 0, 50, 50});
    stage.addChild(a);
    stage.addChild(b);
    std::vector<std::string> log;
    // Names the target of an event; the stage is compared first because it is not a Box.
    auto name = [&](Event& e) {
        return e.target() == &stage ? std::string("stage") : static_cast<Box*>(e.target())->name();
    };
    // Listening on the stage is enough for all the objects, since these events bubble.
    stage.addEventListener(MouseEvent::MOUSE_OVER, [&](Event& e) { log.push_back("over " + name(e)); });
    stage.addEventListener(MouseEvent::MOUSE_OUT, [&](Event& e) { log.push_back("out " + name(e)); });
    int moves = 0;
    stage.addEventListener(MouseEvent::MOUSE_MOVE, [&](Event&) { ++moves; });
    stage.mouseMove(10, 10);
    // Still inside a, so this adds a move but no over or out.
    stage.mouseMove(20, 20);
    stage.mouseMove(110, 10);
    // Empty space belongs to the stage, which gets its own over and out like any other object.
    stage.mouseMove(300, 300);
    stage.mouseMove(10, 10);
    EXPECT_EQ(log, (std::vector<std::string>{"over a", "out a", "over b", "out b", "over stage", "out stage",
                                             "over a"}));
    // Each of the five calls sends a move, whether or not the target changed.
    EXPECT_EQ(moves, 5);
}

TEST_F(Headless, AFingerSendsOverAndOutAsItCrossesObjects) {
    auto a = box("a", {0, 0, 50, 50}), b = box("b", {100, 0, 50, 50});
    stage.addChild(a);
    stage.addChild(b);
    std::vector<std::string> log;
    auto name = [&](Event& e) {
        return e.target() == &stage ? std::string("stage") : static_cast<Box*>(e.target())->name();
    };
    // One listener per type, all on the stage. The type is captured by value because the loop
    // variable is gone by the time the events arrive.
    for (const char* type :
         {TouchEvent::TOUCH_OVER, TouchEvent::TOUCH_OUT, TouchEvent::TOUCH_BEGIN, TouchEvent::TOUCH_END})
        stage.addEventListener(type, [&, type](Event& e) {
            log.push_back(std::string(type) + " " + name(e) + " " +
                          std::to_string(static_cast<TouchEvent&>(e).touchPointID));
        });
    // The finger is first announced as over the object and then as touching it.
    stage.touch(TouchEvent::TOUCH_BEGIN, 3, 10, 10);
    stage.touch(TouchEvent::TOUCH_MOVE, 3, 20, 20);
    // Leaving a comes before entering b, and both carry the id of the same finger.
    stage.touch(TouchEvent::TOUCH_MOVE, 3, 110, 10);
    // Lifting the finger sends no touchOut, so the next touch begins with an over and no out for
    // b.
    stage.touch(TouchEvent::TOUCH_END, 3, 110, 10);
    // A new touch starts afresh: it is over where it begins.
    stage.touch(TouchEvent::TOUCH_BEGIN, 4, 300, 300);
    EXPECT_EQ(log,
              (std::vector<std::string>{"touchOver a 3", "touchBegin a 3", "touchOut a 3", "touchOver b 3",
                                        "touchEnd b 3", "touchOver stage 4", "touchBegin stage 4"}));
}

TEST_F(Headless, TheHandShowsOverAButtonAndItsChildren) {
    auto button = std::make_shared<Sprite>();
    button->buttonMode = true;
    button->graphics().beginFill(0xFF0000);
    button->graphics().drawRect(0, 0, 50, 50);
    button->graphics().endFill();
    // The icon is a box with an area of its own and becomes the target at 15,15. The hand has to
    // show there because its parent is a button.
    auto icon = box("icon", {10, 10, 10, 10});
    button->addChild(icon);
    // Drawn like the button but without buttonMode, so the arrow has to stay.
    auto plain = std::make_shared<Sprite>();
    plain->graphics().beginFill(0xFF0000);
    plain->graphics().drawRect(100, 0, 50, 50);
    plain->graphics().endFill();
    stage.addChild(button);
    stage.addChild(plain);
    auto& backend = static_cast<HeadlessBackend&>(app->backend());
    // The last point returns to the button after two places without the hand, so the cursor must
    // change back as well.
    const std::vector<std::tuple<double, double, bool>> cases = {
        {30, 30, true}, {15, 15, true}, {110, 10, false}, {300, 300, false}, {5, 5, true}};
    for (const auto& [x, y, hand] : cases) {
        stage.mouseMove(x, y);
        EXPECT_EQ(backend.handCursor(), hand) << x << "," << y;
    }
    // buttonMode stays on, but this switch alone takes the hand away. The pointer then moves from
    // 5,5 to 6,6 within the button, so the cursor must be worked out again even when the target
    // stays the same.
    button->useHandCursor = false;
    stage.mouseMove(6, 6);
    EXPECT_FALSE(backend.handCursor());
}
