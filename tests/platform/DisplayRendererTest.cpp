// The render pass against the GL recorder: display order (a GL view's callback runs between the
// objects around it), hidden and fully transparent subtrees skipped, bitmap textures kept while
// their bitmap lives and dropped after, and frames drawn only where they differ from the last.
// Text fields measured without any GL.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/DisplayRenderer.h"
#include "platform/GLViewChanges.h"
#include "platform/OpenGLView.h"
#include "platform/Shape.h"
#include "platform/Sprite.h"
#include "platform/Stage.h"
#include "platform/TextField.h"
#include "platform/gl/GLRecorder.h"

using namespace platform;

namespace {

std::shared_ptr<Shape> square() {
    auto s = std::make_shared<Shape>();
    s->graphics().beginFill(0x336699);
    s->graphics().drawRect(0, 0, 10, 10);
    s->graphics().endFill();
    return s;
}

std::size_t draws(const gl::GLRecorder& r) {
    return r.count("glDrawArrays") + r.count("glDrawElements");
}

} // namespace

TEST(DisplayRenderer, DrawsInDisplayOrderAndSkipsHiddenSubtrees) {
    gl::GLRecorder recorder;
    auto stage = std::make_shared<Stage>(200, 100, 0x000000);
    DisplayRenderer renderer;
    auto below = square();
    auto view = std::make_shared<OpenGLView>();
    std::size_t drawsBeforeCallback = 0;
    view->setRender([&](const Rectangle& viewport) {
        drawsBeforeCallback = draws(recorder);
        EXPECT_EQ(viewport, Rectangle(0, 0, 200, 100));
    });
    auto above = std::make_shared<Sprite>();
    above->graphics().beginFill(0xFFFFFF);
    above->graphics().drawRect(0, 0, 5, 5);
    above->graphics().endFill();
    above->addChild(square());
    stage->addChild(below);
    stage->addChild(view);
    stage->addChild(above);

    renderer.render(*stage, 200, 100);
    EXPECT_EQ(drawsBeforeCallback, 1u);
    EXPECT_EQ(draws(recorder), 3u); // below, then above's own graphics, then its child
    EXPECT_EQ(renderer.drawnObjects(), 4);

    struct Case {
        const char* name;
        std::function<void()> change;
        int drawnObjects;
    };
    const Case cases[] = {
        {"invisible container hides its children", [&] { above->setVisible(false); }, 2},
        {"alpha 0 skips the subtree", [&] { above->setAlpha(0); }, 2},
        {"hidden GL view is not called", [&] { view->setVisible(false); }, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        above->setVisible(true);
        above->setAlpha(1);
        view->setVisible(true);
        c.change();
        drawsBeforeCallback = 99;
        renderer.render(*stage, 200, 100);
        EXPECT_EQ(renderer.drawnObjects(), c.drawnObjects);
        EXPECT_EQ(drawsBeforeCallback == 99, !view->visible());
    }
    renderer.release();
}

TEST(DisplayRenderer, BitmapTexturesFollowTheirBitmap) {
    gl::GLRecorder recorder;
    auto stage = std::make_shared<Stage>(100, 100);
    DisplayRenderer renderer;
    auto shared = std::make_shared<BitmapData>(8, 8, true, 0xFFFF0000);
    auto a = std::make_shared<Bitmap>(shared), b = std::make_shared<Bitmap>(shared);
    stage->addChild(a);
    stage->addChild(b);
    renderer.render(*stage, 100, 100);
    EXPECT_EQ(renderer.textureCount(), 1u); // one texture for the shared bitmap
    const std::size_t uploads = recorder.count("glTexImage2D") + recorder.count("glTexSubImage2D");
    renderer.render(*stage, 100, 100);
    EXPECT_EQ(recorder.count("glTexImage2D") + recorder.count("glTexSubImage2D"), uploads);
    shared->setPixel32(0, 0, 0xFF00FF00);
    renderer.render(*stage, 100, 100);
    EXPECT_GT(recorder.count("glTexImage2D") + recorder.count("glTexSubImage2D"), uploads);

    stage->removeChildren();
    a.reset();
    b.reset();
    shared.reset();
    renderer.render(*stage, 100, 100);
    EXPECT_EQ(renderer.textureCount(), 0u);
    renderer.release();
    EXPECT_TRUE(recorder.textures().empty());
}

TEST(TextField, AutoSizeGutterScrollAndCaching) {
    auto field = std::make_shared<TextField>();
    TextFormat format;
    format.size = 18;
    field->setDefaultTextFormat(format);
    EXPECT_DOUBLE_EQ(field->width(), 100); // the default box
    field->setText("A fairly long line of text");
    // A fixed box: the text overflows to the right.
    EXPECT_GT(field->textWidth(), 100);
    EXPECT_NEAR(field->maxScrollH(), field->textWidth() - 96, 1e-9);

    field->setAutoSize(TextFieldAutoSize::LEFT);
    EXPECT_NEAR(field->width(), field->textWidth() + 4, 1e-9);
    EXPECT_NEAR(field->height(), field->textHeight() + 4, 1e-9);
    EXPECT_DOUBLE_EQ(field->maxScrollH(), 0);
    EXPECT_DOUBLE_EQ(field->x(), 0);

    // Centred auto-size grows both ways about the centre.
    auto centred = std::make_shared<TextField>();
    centred->setDefaultTextFormat(format);
    centred->setX(200);
    centred->setAutoSize(TextFieldAutoSize::CENTER);
    const double centre = centred->x() + centred->width() / 2;
    centred->setText("Some words here");
    EXPECT_NEAR(centred->x() + centred->width() / 2, centre, 1e-9);

    // Word wrap keeps the width and grows downwards.
    field->setWordWrap(true);
    field->setWidth(80);
    EXPECT_DOUBLE_EQ(field->width(), 80);
    EXPECT_GT(field->numLines(), 1);
    EXPECT_NEAR(field->height(), field->textHeight() + 4, 1e-9);

    // The bitmap is rendered once per change of text or format.
    EXPECT_EQ(field->renders(), 0);
    field->bitmap();
    field->bitmap();
    EXPECT_EQ(field->renders(), 1);
    field->setText(field->text());
    field->bitmap();
    EXPECT_EQ(field->renders(), 1);
    format.color = 0xFF0000;
    field->setDefaultTextFormat(format);
    field->bitmap();
    EXPECT_EQ(field->renders(), 2);
}

// A cached sprite is drawn into a texture through a framebuffer once, then shown with one draw a
// pass; what changes below it redraws it, and a subtree holding a GL view is drawn directly every
// pass (the view's callback draws straight to the screen). The framebuffer bound before is restored.
TEST(DisplayRenderer, CachedBitmapsAreDrawnOnceAndAgainOnChange) {
    gl::GLRecorder recorder;
    auto stage = std::make_shared<Stage>(200, 100, 0x000000);
    DisplayRenderer renderer;
    auto cached = std::make_shared<Sprite>();
    auto child = square();
    cached->addChild(child);
    cached->addChild(square());
    cached->setCacheAsBitmap(true);
    stage->addChild(cached);

    auto pass = [&] {
        recorder.clear();
        renderer.render(*stage, 200, 100);
    };
    pass();
    EXPECT_EQ(renderer.cacheRedraws(), 1);
    EXPECT_EQ(draws(recorder), 3u); // two squares into the texture, the texture onto the screen
    EXPECT_EQ(recorder.callsNamed("glBindFramebuffer").back().ints[1], 0);
    pass();
    EXPECT_EQ(renderer.cacheRedraws(), 1);
    EXPECT_EQ(draws(recorder), 1u);
    EXPECT_EQ(recorder.count("glBindFramebuffer"), 0u);

    struct Change {
        const char* what;
        std::function<void()> apply;
        bool redraws;
    };
    const std::vector<Change> changes = {
        {"a child's alpha", [&] { child->setAlpha(0.5); }, true},
        {"a child's position", [&] { child->setX(3); }, true},
        {"a child's drawing", [&] { child->graphics().drawRect(0, 0, 2, 2); }, true},
        {"a child hidden", [&] { child->setVisible(false); }, true},
        {"a new child", [&] { cached->addChild(square()); }, true},
        {"its visibility switched off and on",
         [&] {
             cached->setVisible(false);
             cached->setVisible(true);
         },
         true},
        {"its own position", [&] { cached->setX(10); }, true},
        {"its own alpha", [&] { cached->setAlpha(0.5); }, false},
        {"nothing", [] {}, false},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        const int before = renderer.cacheRedraws();
        c.apply();
        pass();
        EXPECT_EQ(renderer.cacheRedraws() - before, c.redraws ? 1 : 0);
    }

    auto view = std::make_shared<OpenGLView>();
    int callbacks = 0;
    view->setRender([&](const Rectangle&) { ++callbacks; });
    cached->addChild(view);
    const int before = renderer.cacheRedraws();
    pass();
    pass();
    EXPECT_EQ(callbacks, 2);
    EXPECT_EQ(renderer.cacheRedraws(), before);
    EXPECT_EQ(recorder.count("glBindFramebuffer"), 0u);
}

namespace {

// A drawer that answers what the test tells it to.
struct ToldChanges : GLViewChanges {
    GLViewChanges::Answer answer;
    Answer changes(const Matrix&, const ColorTransform&, int, int, std::uint64_t) override { return answer; }
};

// A stage of 200 x 100 with two squares, one at (10, 10) and one at (150, 50), already drawn once.
struct ChangesRig {
    gl::GLRecorder recorder;
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(200, 100, 0x000000);
    DisplayRenderer renderer;
    std::shared_ptr<Shape> a = square(), b = square();
    static constexpr PixelBox aBox{9, 9, 21, 21}, bBox{149, 49, 161, 61};

    ChangesRig() {
        a->setX(10);
        a->setY(10);
        b->setX(150);
        b->setY(50);
        stage->addChild(a);
        stage->addChild(b);
    }
    ~ChangesRig() { renderer.release(); }
    std::vector<PixelBox> drawChanges() { return renderer.renderChanges(*stage, 200, 100); }
};

const std::vector<PixelBox> WHOLE{{0, 0, 200, 100}};

} // namespace

// Each kind of change of the display list draws again the boxes where the frame differs, each
// cleared and drawn inside a scissor box; a frame in which nothing changed draws nothing at all.
TEST(DisplayRendererChanges, DrawAgainOnlyWhereTheFrameDiffers) {
    struct Case {
        const char* name;
        std::function<void(ChangesRig&)> change;
        std::vector<PixelBox> boxes;
    };
    const Case cases[] = {
        {"nothing", [](ChangesRig&) {}, {}},
        {"moved", [](ChangesRig& r) { r.a->setX(40); }, {ChangesRig::aBox, {39, 9, 51, 21}}},
        {"faded", [](ChangesRig& r) { r.a->setAlpha(0.5); }, {ChangesRig::aBox}},
        {"tinted",
         [](ChangesRig& r) { r.a->setColorTransform(ColorTransform(1, 0.5, 0.5, 1)); },
         {ChangesRig::aBox}},
        {"hidden", [](ChangesRig& r) { r.b->setVisible(false); }, {ChangesRig::bBox}},
        {"drawn anew",
         [](ChangesRig& r) {
             r.a->graphics().clear();
             r.a->graphics().beginFill(0xFF0000);
             r.a->graphics().drawRect(0, 0, 5, 5);
         },
         {ChangesRig::aBox}},
        {"taken away", [](ChangesRig& r) { r.stage->removeChild(r.b.get()); }, {ChangesRig::bBox}},
        {"added",
         [](ChangesRig& r) {
             auto c = square();
             c->setY(80);
             r.stage->addChild(c);
         },
         {{0, 79, 11, 91}}},
        {"a text changed",
         [](ChangesRig& r) {
             auto field = std::make_shared<TextField>();
             field->setX(100);
             field->setWidth(50);
             field->setHeight(20);
             r.stage->addChild(field);
             r.drawChanges();
             field->setText("Hello");
         },
         {{99, 0, 151, 21}}},
        {"the stage's colour", [](ChangesRig& r) { r.stage->setColor(0x102030); }, WHOLE},
        {"the frame's size", [](ChangesRig& r) { r.renderer.renderChanges(*r.stage, 100, 100); }, WHOLE},
        {"two that stayed the same swap",
         [](ChangesRig& r) {
             r.stage->removeChild(r.a.get());
             r.stage->addChild(r.a);
         },
         WHOLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChangesRig rig;
        EXPECT_EQ(rig.drawChanges(), WHOLE) << "the first frame is drawn whole";
        c.change(rig);
        rig.recorder.clear();
        const std::vector<PixelBox> boxes = rig.drawChanges();
        EXPECT_EQ(boxes, c.boxes);
        if (boxes.empty()) {
            EXPECT_TRUE(rig.recorder.calls().empty()) << "a frame without changes reached GL";
        } else if (boxes != WHOLE) {
            const auto clears = rig.recorder.callsNamed("glClear");
            ASSERT_EQ(clears.size(), boxes.size());
            for (std::size_t i = 0; i < boxes.size(); ++i) {
                EXPECT_TRUE(clears[i].state.scissorTest);
                EXPECT_EQ(clears[i].state.scissor[0], boxes[i].left);
                EXPECT_EQ(clears[i].state.scissor[1], 100 - boxes[i].bottom)
                    << "GL counts rows from the bottom";
            }
        }
    }
}

// A GL view draws what its drawer (GLViewChanges) says changed, and learns the box it is drawn
// in; without a drawer, or when the drawer cannot tell, where it draws counts as changed.
TEST(DisplayRendererChanges, GLViewsAreDrawnWhereTheirDrawersSayTheyChanged) {
    ChangesRig rig;
    auto view = std::make_shared<OpenGLView>();
    std::vector<std::optional<PixelBox>> clips;
    view->setRender([&](const Rectangle&) { clips.push_back(view->renderClip()); });
    rig.stage->addChild(view);
    rig.drawChanges();
    EXPECT_EQ(rig.drawChanges(), WHOLE) << "a view nobody tells about changes everywhere, every frame";

    ToldChanges drawer;
    drawer.answer = {{50, 20, 80, 60}, std::vector<PixelBox>{}};
    view->setChanges(&drawer);
    rig.drawChanges();
    EXPECT_TRUE(rig.drawChanges().empty());
    drawer.answer.changed = std::vector<PixelBox>{{60, 30, 70, 40}};
    clips.clear();
    EXPECT_EQ(rig.drawChanges(), (std::vector<PixelBox>{{60, 30, 70, 40}}));
    EXPECT_EQ(clips, (std::vector<std::optional<PixelBox>>{PixelBox{60, 30, 70, 40}}));
    // Cannot tell: where it drew last and where it draws now.
    drawer.answer = {{55, 25, 65, 35}, std::nullopt};
    EXPECT_EQ(rig.drawChanges(), (std::vector<PixelBox>{{50, 20, 80, 60}}));
    view->setRender(nullptr);
    EXPECT_EQ(view->changes(), nullptr) << "a new callback forgets the drawer";
}

// Where the surface does not keep the last frame (a swapped back buffer), a frame that changed
// anywhere is drawn whole and one that did not is not drawn at all; `whole` draws it whole anyway.
TEST(DisplayRendererChanges, WithoutPartsAFrameIsDrawnWholeOrNotAtAll) {
    ChangesRig rig;
    auto drawn = [&](bool whole) { return rig.renderer.renderChanges(*rig.stage, 200, 100, whole, false); };
    EXPECT_EQ(drawn(false), WHOLE);
    EXPECT_TRUE(drawn(false).empty());
    rig.a->setX(40);
    EXPECT_EQ(drawn(false), WHOLE);
    EXPECT_TRUE(drawn(false).empty());
    EXPECT_EQ(drawn(true), WHOLE);
}
