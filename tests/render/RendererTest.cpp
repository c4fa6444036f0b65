// The batched renderer against the GL recorder: what reaches GL for layers of views, the splits of
// the batch where the atlas changes and when it is full, vertex data, uniforms and the GL state left;
// where it tells its views changed, and the views a pass over part of the frame leaves out.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <new>
#include <optional>
#include <vector>

#include "AssetRig.h"
#include "platform/Error.h"
#include "platform/OpenGLView.h"
#include "platform/gl/GLRecorder.h"
#include "render/Atlas.h"
#include "render/AtlasTexture.h"
#include "render/RenderBuffer.h"
#include "render/Renderer.h"
#include "render/SpritesheetElement.h"
#include "render/SpritesheetFrame.h"
#include "render/SpritesheetView.h"

namespace gl = platform::gl;

namespace {

struct RendererRig {
    AssetRig assets;
    gl::GLRecorder recorder;
    Renderer renderer;
    std::shared_ptr<ViewList> layer = std::make_shared<ViewList>();
    RenderTarget target;
    platform::Rectangle rect{0, 0, 200, 100};

    RendererRig() {
        Renderer::reset();
        assets.addAtlas("A", {"a"});
        assets.addAtlas("B", {"b"});
        Atlases::load("A");
        Atlases::load("B");
        Renderer::init();
        renderer.queue(layer);
        recorder.clear();
    }
    ~RendererRig() { Renderer::reset(); }

    // A frame of elements on the named textures (an empty name leaves an empty slot).
    static std::shared_ptr<SpritesheetFrame> frame(const std::vector<std::string>& textures, double alpha = 1,
                                                   std::array<double, 8> corners = {1, 1, 0, 1, 1, 0, 0, 0}) {
        auto f = std::make_shared<SpritesheetFrame>(0, static_cast<int>(textures.size()));
        for (std::size_t i = 0; i < textures.size(); ++i) {
            if (textures[i].empty()) continue;
            f->elements[i] =
                std::make_unique<SpritesheetElement>(corners, Atlases::getTexture(textures[i]), alpha);
        }
        return f;
    }
    std::shared_ptr<SpritesheetView> add(std::shared_ptr<SpritesheetFrame> f) {
        auto v = std::make_shared<SpritesheetView>(nullptr);
        v->frame = std::move(f);
        layer->push_back(v);
        return v;
    }
    void render() { renderer.render(target, rect); }

    // (index count, first index, texture bound) of every draw.
    std::vector<std::array<std::int64_t, 3>> draws() const {
        std::vector<std::array<std::int64_t, 3>> out;
        for (const auto& c : recorder.callsNamed("glDrawElements"))
            out.push_back({c.ints[1], c.ints[3] / 2, c.state.texture});
        return out;
    }
    gl::GLuint texture(const std::string& atlas) const {
        return Atlases::atlases.at(atlas)->bitmap->texture();
    }
    std::vector<float> uploadedVertices() const {
        auto uploads = recorder.callsNamed("glBufferData");
        return uploads.empty() ? std::vector<float>{} : uploads.back().dataAsFloats();
    }
};

} // namespace

TEST(Renderer, NothingReachesGLWithoutLayersOrAShownGLView) {
    RendererRig rig;
    Renderer empty;
    empty.render(rig.target, rig.rect);
    EXPECT_TRUE(rig.recorder.calls().empty());

    rig.add(RendererRig::frame({"a"}));
    rig.target.visible = false;
    rig.render();
    rig.target.visible = true;
    rig.target.alpha = 0;
    rig.render();
    EXPECT_TRUE(rig.recorder.calls().empty());
}

TEST(Renderer, OnlyTheRenderFlagDecidesWhetherAViewIsDrawn) {
    RendererRig rig;
    auto hidden = rig.add(RendererRig::frame({"a"}));
    auto culledButWanted = rig.add(RendererRig::frame({"a", "a"}));
    auto transparent = rig.add(RendererRig::frame({"a"}));
    rig.add(nullptr); // no frame
    rig.add(RendererRig::frame({"", ""}));
    hidden->render = false;
    culledButWanted->visible = false;
    transparent->alpha = 0;
    rig.render();
    rig.layer->clear();
    EXPECT_EQ(rig.draws(), (std::vector<std::array<std::int64_t, 3>>{{12, 0, rig.texture("A")}}));

    // A frame with only empty slots adds nothing: the final flush finds an empty batch.
    rig.recorder.clear();
    rig.add(RendererRig::frame({"", ""}));
    rig.render();
    EXPECT_EQ(rig.recorder.count("glDrawElements"), 0u);
    EXPECT_EQ(rig.recorder.count("glBufferData"), 0u);
}

TEST(Renderer, TheBatchSplitsWhereTheAtlasChanges) {
    RendererRig rig;
    rig.add(RendererRig::frame({"a", "", "a", "b", "a"}));
    rig.render();
    auto a = rig.texture("A"), b = rig.texture("B");
    EXPECT_EQ(rig.draws(), (std::vector<std::array<std::int64_t, 3>>{{12, 0, a}, {6, 12, b}, {6, 18, a}}));
    auto uploads = rig.recorder.callsNamed("glBufferData");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].ints, (std::vector<std::int64_t>{gl::ARRAY_BUFFER, 4 * 128, gl::STREAM_DRAW}));

    // The next frame starts on the atlas the last one ended with: no run is recorded for it.
    rig.recorder.clear();
    rig.layer->clear();
    rig.add(RendererRig::frame({"a", "a", "a"}));
    rig.render();
    EXPECT_EQ(rig.draws(), (std::vector<std::array<std::int64_t, 3>>{{18, 0, a}}));
    EXPECT_EQ(Renderer::buffer->count, 0);
    EXPECT_EQ(Renderer::buffer->atlasesCount, 0);
}

TEST(Renderer, AFullBatchIsFlushedAtOnce) {
    struct Case {
        int quads;
        std::vector<std::array<std::int64_t, 3>> draws;
    };
    RendererRig rig;
    const std::int64_t a = 1; // stands for atlas A's texture, known once drawn
    Case cases[] = {
        {16384, {{16384 * 6, 0, a}}},
        {16385, {{16384 * 6, 0, a}, {6, 0, a}}},
        {40000, {{16384 * 6, 0, a}, {16384 * 6, 0, a}, {(40000 - 32768) * 6, 0, a}}},
    };
    auto single = RendererRig::frame({"a"});
    for (const Case& c : cases) {
        rig.layer->clear();
        rig.recorder.clear();
        for (int i = 0; i < c.quads; ++i)
            rig.add(single);
        rig.render();
        auto draws = rig.draws();
        for (auto& d : draws)
            d[2] = d[2] == rig.texture("A") ? a : -1;
        EXPECT_EQ(draws, c.draws) << c.quads;
        EXPECT_EQ(rig.recorder.count("glBufferData"), c.draws.size()) << c.quads;
    }
}

TEST(Renderer, VerticesCarryPositionTextureAndPremultipliedColour) {
    RendererRig rig;
    auto view = rig.add(RendererRig::frame({"a"}, 0.5, {0.5, -1, -0.5, -1, 0.5, -2, -0.5, -2}));
    view->set_x(3);
    view->set_y(4);
    view->offsetX = 0.25;
    view->alpha = 0.5;
    view->red = 1;
    view->green = 0.5;
    view->blue = 0;
    rig.render();
    auto v = rig.uploadedVertices();
    ASSERT_EQ(v.size(), 32u);
    const auto& uv = Atlases::getTexture("a")->uv;
    float uL = static_cast<float>(uv.x), uR = static_cast<float>(uv.x + uv.width);
    float vT = static_cast<float>(uv.y), vB = static_cast<float>(uv.y + uv.height);
    std::vector<float> expected = {
        3.75f, 3, uR, vB, 0.25f, 0.125f, 0, 0.25f, 2.75f, 3, uL, vB, 0.25f, 0.125f, 0, 0.25f,
        3.75f, 2, uR, vT, 0.25f, 0.125f, 0, 0.25f, 2.75f, 2, uL, vT, 0.25f, 0.125f, 0, 0.25f};
    EXPECT_EQ(v, expected);
}

TEST(Renderer, UniformsMapTheGLViewToClipSpace) {
    RendererRig rig;
    rig.add(RendererRig::frame({"a"}));
    rig.target.concatenatedMatrix = platform::Matrix(48, 0, 0, 48, 10, 20);
    rig.rect = platform::Rectangle(5.9, 6.2, 200.7, 100.4);
    rig.render();
    auto viewport = rig.recorder.callsNamed("glViewport");
    ASSERT_EQ(viewport.size(), 1u);
    EXPECT_EQ(viewport[0].ints, (std::vector<std::int64_t>{5, 6, 200, 100}));
    auto matrix = rig.recorder.callsNamed("glUniformMatrix4fv").at(0);
    EXPECT_EQ(matrix.ints[2], gl::FALSE);
    const auto& m = matrix.floats;
    // The tile (1, 1) lands on window pixel (58, 68).
    double clipX = m[0] * 1 + m[4] * 1 + m[12];
    double clipY = m[1] * 1 + m[5] * 1 + m[13];
    EXPECT_NEAR(clipX, 2 * 58 / 200.4 - 1, 1e-2);
    EXPECT_NEAR(clipX, 2 * 58 / rig.rect.width - 1, 1e-6);
    EXPECT_NEAR(clipY, 1 - 2 * 68 / rig.rect.height, 1e-6);
    EXPECT_EQ(m[15], 1.0);

    auto colour = rig.recorder.callsNamed("glUniform4f");
    ASSERT_EQ(colour.size(), 1u);
    EXPECT_EQ(colour[0].floats, (std::vector<double>{1, 1, 1, 1}));
    rig.recorder.clear();
    rig.target.concatenatedColorTransform.alphaMultiplier = 0.5;
    rig.render();
    EXPECT_EQ(rig.recorder.callsNamed("glUniform4f")[0].floats, (std::vector<double>{0.5, 0.5, 0.5, 0.5}));
}

TEST(Renderer, StateAfterAFrame) {
    RendererRig rig;
    rig.add(RendererRig::frame({"a"}));
    rig.render();
    const auto& s = rig.recorder.state();
    EXPECT_EQ(s.program, 0u);
    EXPECT_EQ(s.texture, 0u);
    EXPECT_EQ(s.arrayBuffer, 0u);
    EXPECT_EQ(s.elementBuffer, 0u);
    EXPECT_FALSE(s.texture2D);
    EXPECT_TRUE(s.blend); // left on, with the premultiplied blend
    EXPECT_EQ(s.blendSrcRGB, gl::ONE);
    EXPECT_EQ(s.blendDstRGB, gl::ONE_MINUS_SRC_ALPHA);
    auto draw = rig.recorder.callsNamed("glDrawElements").at(0);
    EXPECT_EQ(draw.state.program, Renderer::shaderProgram);
    EXPECT_TRUE(draw.state.texture2D);
    EXPECT_EQ(draw.ints[0], gl::TRIANGLES);
    EXPECT_EQ(draw.ints[2], gl::UNSIGNED_SHORT);
}

TEST(Renderer, InitBuildsTheShaderAndTheIndexPatternOnce) {
    Renderer::reset();
    gl::GLRecorder recorder;
    Renderer::init();
    auto uploads = recorder.callsNamed("glBufferData");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].ints,
              (std::vector<std::int64_t>{gl::ELEMENT_ARRAY_BUFFER, 98304 * 2, gl::STATIC_DRAW}));
    const auto* indices = reinterpret_cast<const std::uint16_t*>(uploads[0].data.data());
    EXPECT_EQ(std::vector<std::uint16_t>(indices, indices + 12),
              (std::vector<std::uint16_t>{0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7}));
    EXPECT_EQ(indices[98303], 65535);
    auto sources = recorder.callsNamed("glShaderSource");
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_EQ(sources[0].text, Renderer::vertexShaderSource);
    EXPECT_NE(Renderer::xyAttribute, -1);
    recorder.clear();
    Renderer::init();
    EXPECT_TRUE(recorder.calls().empty());
    Renderer::reset();
}

TEST(Renderer, ShaderFailuresAreNamedAndNotRetried) {
    struct Case {
        bool vertex, fragment, link;
        std::string message;
    } cases[] = {
        {true, false, false, "Error compiling vertex shader"},
        {false, true, false, "Error compiling fragment shader"},
        {false, false, true, "Unable to initialize the shader program"},
    };
    for (const Case& c : cases) {
        Renderer::reset();
        gl::GLRecorder recorder;
        recorder.failVertexCompile = c.vertex;
        recorder.failFragmentCompile = c.fragment;
        recorder.failLink = c.link;
        try {
            Renderer::init();
            ADD_FAILURE() << c.message;
        } catch (const platform::Error& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        EXPECT_TRUE(Renderer::initialized);
        EXPECT_EQ(Renderer::buffer, nullptr);
        recorder.clear();
        Renderer::init();
        EXPECT_TRUE(recorder.calls().empty());
    }
    Renderer::reset();
}

TEST(Renderer, AGLViewOfTheDisplayListIsReadForVisibilityAndAlpha) {
    RendererRig rig;
    rig.add(RendererRig::frame({"a"}));
    platform::OpenGLView view;
    view.setVisible(false);
    rig.renderer.render(view, rig.rect);
    view.setVisible(true);
    view.setAlpha(0);
    rig.renderer.render(view, rig.rect);
    EXPECT_TRUE(rig.recorder.calls().empty());
    view.setAlpha(1);
    rig.renderer.render(view, rig.rect);
    EXPECT_EQ(rig.recorder.count("glDrawElements"), 1u);
}

// Uploads of the same size as the last go to a fresh vertex buffer (some drivers draw slowly from a
// buffer refilled in place): each draw must still read the buffer its upload went to, with the
// attributes pointed into that buffer, and the buffer it replaced must be freed.
TEST(Renderer, EveryDrawReadsTheBufferItsBatchWasUploadedTo) {
    RendererRig rig;
    auto single = RendererRig::frame({"a"});
    const std::size_t buffersBefore = rig.recorder.liveBuffers();
    // 16384 + 16384 quads in one frame, then the same frame again, then a frame of a new size.
    for (int quads : {32768, 32768, 5}) {
        rig.layer->clear();
        for (int i = 0; i < quads; ++i)
            rig.add(single);
        rig.render();
    }
    gl::GLuint uploadedTo = 0, pointedAt = 0;
    int draws = 0;
    std::vector<gl::GLuint> targets;
    for (const auto& c : rig.recorder.calls()) {
        if (c.name == "glBufferData" && c.ints[0] == gl::ARRAY_BUFFER) {
            uploadedTo = c.state.arrayBuffer;
            targets.push_back(uploadedTo);
        } else if (c.name == "glVertexAttribPointer") {
            pointedAt = c.state.arrayBuffer;
        } else if (c.name == "glDrawElements") {
            ++draws;
            ASSERT_NE(uploadedTo, 0u);
            EXPECT_EQ(c.state.arrayBuffer, uploadedTo) << "draw " << draws;
            EXPECT_EQ(pointedAt, uploadedTo) << "draw " << draws;
        }
    }
    EXPECT_EQ(draws, 5);
    ASSERT_EQ(targets.size(), 5u);
    // Same sizes back to back never refill one buffer; the short last batch needs no new one.
    EXPECT_NE(targets[1], targets[0]);
    EXPECT_NE(targets[2], targets[1]);
    EXPECT_NE(targets[3], targets[2]);
    EXPECT_EQ(targets[4], targets[3]);
    EXPECT_EQ(rig.recorder.liveBuffers(), buffersBefore);
}

// Many small views drawn one by one (interface sprites, each by its own renderer) upload small
// batches of one size again and again: those refill the one buffer, so a frame of them makes and
// frees no GL buffer, however many there are.
TEST(Renderer, SmallBatchesOfOneSizeRefillOneBuffer) {
    RendererRig rig;
    for (int quads : {1, 63}) {
        SCOPED_TRACE(quads);
        rig.layer->clear();
        for (int i = 0; i < quads; ++i)
            rig.add(RendererRig::frame({"a"}));
        rig.render();
        rig.recorder.clear();
        for (int view = 0; view < 50; ++view)
            rig.render();
        EXPECT_EQ(rig.recorder.count("glBufferData"), 50u);
        EXPECT_EQ(rig.recorder.count("glGenBuffers"), 0u);
        EXPECT_EQ(rig.recorder.count("glDeleteBuffers"), 0u);
    }
}

// What a renderer tells the display list about its views between two frames, with the camera at 10
// pixels a unit: the boxes of the views that changed their picture, place, tint or opacity, came
// or went; nothing when they stayed; anything at all when the camera or the atlases changed.
TEST(Renderer, TellsWhereItsViewsChanged) {
    const platform::Matrix camera(10, 0, 0, 10, 0, 0);
    const platform::ColorTransform colour;
    // A unit square at (1, 1) and one at (10, 2): pixels 10..20 and 100..110 with a pixel around.
    const platform::PixelBox first{9, 9, 21, 21}, second{99, 19, 111, 31};
    struct Case {
        const char* name;
        std::function<void(RendererRig&, SpritesheetView& a)> change;
        std::optional<std::vector<platform::PixelBox>> changed;
    };
    const std::vector<platform::PixelBox> none;
    const Case cases[] = {
        {"nothing", [](RendererRig&, SpritesheetView&) {}, none},
        {"another frame", [](RendererRig&, SpritesheetView& a) { a.frame = RendererRig::frame({"b"}); },
         std::vector<platform::PixelBox>{first, first}},
        {"half a tile on", [](RendererRig&, SpritesheetView& a) { a.offsetX = 0.5; },
         std::vector<platform::PixelBox>{first, {14, 9, 26, 21}}},
        {"a tint", [](RendererRig&, SpritesheetView& a) { a.color(0x808080); },
         std::vector<platform::PixelBox>{first, first}},
        {"an opacity", [](RendererRig&, SpritesheetView& a) { a.alpha = 0.5; },
         std::vector<platform::PixelBox>{first, first}},
        {"left out by the camera", [](RendererRig&, SpritesheetView& a) { a.render = false; },
         std::vector<platform::PixelBox>{first}},
        {"a view comes", [](RendererRig& r, SpritesheetView&) { r.add(RendererRig::frame({"a"}))->set_x(5); },
         std::vector<platform::PixelBox>{{49, 0, 61, 11}}},
        {"the atlases change", [](RendererRig&, SpritesheetView&) { ++Atlases::generation; }, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RendererRig rig;
        auto a = rig.add(RendererRig::frame({"a"}));
        a->set_x(1);
        a->set_y(1);
        auto b = rig.add(RendererRig::frame({"a"}));
        b->set_x(10);
        b->set_y(2);
        EXPECT_FALSE(rig.renderer.changes(camera, colour, 200, 100, 1).changed)
            << "a first answer knows nothing";
        c.change(rig, *a);
        const auto answer = rig.renderer.changes(camera, colour, 200, 100, 1);
        EXPECT_EQ(answer.changed, c.changed);
        EXPECT_EQ(rig.renderer.changes(camera, colour, 200, 100, 1).changed, none) << "asked again at once";
        EXPECT_TRUE(answer.covers.meets(second)) << "the covered box holds every view";
    }
    // A moved camera changes every pixel.
    RendererRig rig;
    rig.add(RendererRig::frame({"a"}));
    rig.renderer.changes(camera, colour, 200, 100, 1);
    EXPECT_FALSE(rig.renderer.changes(platform::Matrix(10, 0, 0, 10, 1, 0), colour, 200, 100, 2).changed);
}

// A renderer looks again only at views stamped since its last answer, while its layers list the same
// views in the same order. Every way a still view among many can change shows in the next answer:
// each property of its look written directly (or by a tween), another view in its place, a view
// made where a gone one lived; and a change undone before the answer tells nothing.
TEST(Renderer, TellsAChangeOfAnyOneViewAmongManyStillOnes) {
    const platform::Matrix camera(10, 0, 0, 10, 0, 0);
    // The view changed sits at (7, 3): pixels 70..80 x 30..40 with a pixel around.
    const platform::PixelBox at{69, 29, 81, 41};
    struct Case {
        const char* name;
        std::function<void(RendererRig&, std::shared_ptr<SpritesheetView>& v)> change;
        std::vector<platform::PixelBox> changed;
    };
    const Case cases[] = {
        {"its frame", [](RendererRig&, auto& v) { v->frame = RendererRig::frame({"b"}); }, {at, at}},
        {"its column", [](RendererRig&, auto& v) { v->x = 8; }, {at, {79, 29, 91, 41}}},
        {"its row", [](RendererRig&, auto& v) { v->y += 1; }, {at, {69, 39, 81, 51}}},
        {"its offset across", [](RendererRig&, auto& v) { v->offsetX = -0.5; }, {at, {64, 29, 76, 41}}},
        {"its offset down", [](RendererRig&, auto& v) { v->offsetY = 0.5; }, {at, {69, 34, 81, 46}}},
        {"its red", [](RendererRig&, auto& v) { v->red = 0.5; }, {at, at}},
        {"its green", [](RendererRig&, auto& v) { v->green = 0.5; }, {at, at}},
        {"its blue", [](RendererRig&, auto& v) { v->blue = 0.5; }, {at, at}},
        {"its opacity", [](RendererRig&, auto& v) { v->alpha = 0.25; }, {at, at}},
        {"gone from the camera", [](RendererRig&, auto& v) { v->render = false; }, {at}},
        {"its opacity by a tween",
         [](RendererRig&, auto& v) {
             for (auto& p : v->tweenProperties({{"alpha", 0}}))
                 p.set(0.5);
         },
         {at, at}},
        {"another view in its place",
         [](RendererRig& r, auto& v) {
             auto other = std::make_shared<SpritesheetView>(nullptr);
             other->frame = RendererRig::frame({"b"});
             other->set_x(7);
             other->set_y(3);
             std::replace(r.layer->begin(), r.layer->end(), v, other);
             v = other;
         },
         {at, at}},
        {"a bare view made where a gone one lived",
         [](RendererRig& r, auto& v) {
             // The gone view's memory is taken by a new one with nothing set, in the same place of
             // the list: only its making tells it is another.
             SpritesheetView* place = v.get();
             std::replace(r.layer->begin(), r.layer->end(), v, std::shared_ptr<SpritesheetView>());
             v.reset();
             place->~SpritesheetView();
             new (place) SpritesheetView(nullptr);
             auto reborn = std::shared_ptr<SpritesheetView>(place, [](SpritesheetView*) {});
             std::replace(r.layer->begin(), r.layer->end(), std::shared_ptr<SpritesheetView>(), reborn);
             v = reborn;
         },
         {at}},
        {"a change undone", [](RendererRig&, auto& v) { v->x = 9, v->x = 7; }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RendererRig rig;
        // A still garden of 20 x 8 views in two layers, a second renderer on the same layers.
        auto below = std::make_shared<ViewList>();
        std::shared_ptr<SpritesheetView> changing;
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 20; ++x) {
                auto v = rig.add(RendererRig::frame({"a"}));
                v->set_x(x);
                v->set_y(y);
                if (x == 7 && y == 3) changing = v;
                auto ground = std::make_shared<SpritesheetView>(nullptr);
                ground->frame = RendererRig::frame({"b"});
                ground->set_x(x);
                ground->set_y(y);
                below->push_back(ground);
            }
        }
        rig.renderer.layers.insert(rig.renderer.layers.begin(), below);
        Renderer other;
        other.layers = rig.renderer.layers;
        for (int frame = 1; frame <= 2; ++frame) {
            rig.renderer.changes(camera, {}, 300, 100, frame);
            other.changes(camera, {}, 300, 100, frame);
        }
        // The memory of a reborn view is the list's: keep the list's view alive across the change.
        const auto held = changing;
        c.change(rig, changing);
        EXPECT_EQ(rig.renderer.changes(camera, {}, 300, 100, 3).changed, c.changed);
        EXPECT_EQ(other.changes(camera, {}, 300, 100, 3).changed, c.changed)
            << "a renderer sharing the layers";
        EXPECT_EQ(rig.renderer.changes(camera, {}, 300, 100, 4).changed, std::vector<platform::PixelBox>{})
            << "asked again at once";
    }
}

TEST(Renderer, APassDrawingPartOfTheFrameLeavesOutViewsWhollyOutsideIt) {
    RendererRig rig;
    rig.target.concatenatedMatrix = platform::Matrix(10, 0, 0, 10, 0, 0);
    for (int x : {1, 5, 12}) // pixels 10..20, 50..60, 120..130
        rig.add(RendererRig::frame({"a"}))->set_x(x);
    rig.renderer.changes(rig.target.concatenatedMatrix, {}, 200, 100, 7);
    rig.target.clip = platform::PixelBox{45, 0, 125, 100};
    rig.target.frame = 7;
    rig.render();
    EXPECT_EQ(rig.uploadedVertices().size(), 2u * 32) << "the first view lies outside the box";
    // A pass of another frame than the one answered for draws every view (the box cuts them off).
    rig.target.frame = 8;
    rig.recorder.clear();
    rig.render();
    EXPECT_EQ(rig.uploadedVertices().size(), 3u * 32);
}
