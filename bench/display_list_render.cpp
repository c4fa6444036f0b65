// CPU cost of one render pass of the display list with a few hundred objects (shapes, bitmaps,
// text fields, nested sprites with alpha): once against the GL recorder (our side only), once in
// a real window when there is a display (with Mesa's software GL, so mostly driver time). And a
// pass with 50 one-quad sprite views (buttons, prompts, bubbles), each drawn by its own renderer,
// counting the GL buffers made per frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/Application.h"
#include "platform/Bitmap.h"
#include "platform/DisplayRenderer.h"
#include "platform/Error.h"
#include "platform/SdlBackend.h"
#include "platform/Shape.h"
#include "platform/Sprite.h"
#include "platform/TextField.h"
#include "platform/gl/GL.h"
#include "platform/gl/GLRecorder.h"
#include "render/AssetBytes.h"
#include "render/AtlasBitmap.h"
#include "render/AtlasFile.h"
#include "render/Atlases.h"
#include "render/DisplayListSpritesheetView.h"
#include "render/Renderer.h"
#include "render/SpritesheetElement.h"
#include "render/SpritesheetFrame.h"
#include "render/SpritesheetView.h"

using namespace platform;

namespace {

// 10 groups of 10 shapes, 10 bitmaps and 5 text fields: 260 objects in all.
void buildScene(Stage& stage) {
    auto tile = std::make_shared<BitmapData>(32, 32, true, 0xFF3080C0);
    for (int g = 0; g < 10; ++g) {
        auto group = std::make_shared<Sprite>();
        group->setX(70.0 * g);
        group->setAlpha(0.5 + 0.05 * g);
        group->graphics().beginFill(0xFFFFFF, 0.5);
        group->graphics().drawRoundRect(0, 0, 64, 480, 12);
        group->graphics().endFill();
        stage.addChild(group);
        for (int i = 0; i < 10; ++i) {
            auto shape = std::make_shared<Shape>();
            shape->graphics().beginFill(0x102030 * (i + 1));
            shape->graphics().drawRect(0, 0, 20, 20);
            shape->graphics().endFill();
            shape->setY(45.0 * i);
            shape->setRotation(9.0 * i);
            group->addChild(shape);
            auto bitmap = std::make_shared<Bitmap>(tile);
            bitmap->setX(30);
            bitmap->setY(45.0 * i + 10);
            group->addChild(bitmap);
        }
        for (int i = 0; i < 5; ++i) {
            auto text = std::make_shared<TextField>();
            TextFormat format;
            format.size = 14;
            text->setDefaultTextFormat(format);
            text->setAutoSize(TextFieldAutoSize::LEFT);
            text->setText("Label " + std::to_string(g * 5 + i));
            text->setY(90.0 * i);
            group->addChild(text);
        }
    }
}

void BM_RenderPassRecorded(benchmark::State& state) {
    gl::GLRecorder recorder;
    recorder.captureData = false;
    auto stage = std::make_shared<Stage>(756, 504, 0xF0F0E7);
    buildScene(*stage);
    DisplayRenderer renderer;
    renderer.render(*stage, 756, 504); // first pass makes textures and text bitmaps
    for (auto _ : state) {
        recorder.clear();
        renderer.render(*stage, 756, 504);
    }
    state.counters["objects"] = renderer.drawnObjects();
    state.counters["glCalls"] = static_cast<double>(recorder.calls().size());
    renderer.release();
}
BENCHMARK(BM_RenderPassRecorded)->Unit(benchmark::kMicrosecond);

void BM_RenderPassWindow(benchmark::State& state) {
    std::unique_ptr<Application> app;
    try {
        WindowOptions options;
        options.hidden = true;
        app = Application::createWindow(options);
    } catch (const Error& e) {
        state.SkipWithError(e.what());
        for (auto _ : state) {
        }
        return;
    }
    buildScene(app->stage());
    auto& sdl = static_cast<SdlBackend&>(app->backend());
    const Size size = sdl.drawableSize();
    sdl.renderer().render(app->stage(), size.width, size.height);
    for (auto _ : state) {
        sdl.renderer().render(app->stage(), size.width, size.height);
        gl::current().finish();
    }
    state.counters["objects"] = sdl.renderer().drawnObjects();
}
BENCHMARK(BM_RenderPassWindow)->Unit(benchmark::kMicrosecond);

// Buffers made are counted by wrapping the installed table's entry point.
std::int64_t buffersMade = 0;
void (*realGenBuffers)(gl::GLsizei, gl::GLuint*) = nullptr;
void countingGenBuffers(gl::GLsizei n, gl::GLuint* buffers) {
    buffersMade += n;
    realGenBuffers(n, buffers);
}

void BM_OneQuadViewsWindow(benchmark::State& state) {
    std::unique_ptr<Application> app;
    try {
        WindowOptions options;
        options.hidden = true;
        app = Application::createWindow(options);
    } catch (const Error& e) {
        state.SkipWithError(e.what());
        for (auto _ : state) {
        }
        return;
    }
    gl::Functions counting = gl::current();
    realGenBuffers = counting.genBuffers;
    counting.genBuffers = countingGenBuffers;
    gl::install(counting);
    Renderer::init();

    // One atlas with one 30 x 30 texture; every view shows a frame of one quad from it.
    BitmapData pixels(32, 32, true, 0xFF40A060);
    AssetBytes::setBitmapReader([pixels](const std::string&) { return AtlasBitmap::fromBitmapData(pixels); });
    AtlasFile file;
    file.bitmap = "Quad.png";
    file.width = file.height = 32;
    file.textures = {{"Quad", 1, 1, 30, 30, 0, 0}};
    Atlases::loadFromBytes("Quad", file.write(), "Quad");
    while (Atlases::bake()) {
    }
    auto frame = std::make_shared<SpritesheetFrame>(0, 1);
    frame->elements[0] = std::make_unique<SpritesheetElement>(
        std::array<double, 8>{30, 30, 0, 30, 30, 0, 0, 0}, Atlases::getTexture("Quad"), 1.0);
    for (int i = 0; i < state.range(0); ++i) {
        auto view = std::make_shared<DisplayListSpritesheetView>(nullptr);
        view->view->frame = frame;
        view->setX(40.0 * (i % 10) + 5);
        view->setY(40.0 * (i / 10) + 5);
        app->stage().addChild(view);
    }

    auto& sdl = static_cast<SdlBackend&>(app->backend());
    const Size size = sdl.drawableSize();
    for (int i = 0; i < 3; ++i) { // Mesa compiles its shader variants on first use
        sdl.renderer().render(app->stage(), size.width, size.height);
        gl::current().finish();
    }
    buffersMade = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        sdl.renderer().render(app->stage(), size.width, size.height);
        gl::current().finish();
        ++frames;
    }
    state.counters["views"] = static_cast<double>(state.range(0));
    state.counters["buffersPerFrame"] = static_cast<double>(buffersMade) / static_cast<double>(frames);
    app->stage().removeChildren();
    gl::Functions restored = gl::current();
    restored.genBuffers = realGenBuffers;
    gl::install(restored);
    Renderer::reset();
    Atlases::reset();
    AssetBytes::setBitmapReader(nullptr);
}
// No views, then 50: the difference is what the views cost.
BENCHMARK(BM_OneQuadViewsWindow)->Arg(0)->Arg(50)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
