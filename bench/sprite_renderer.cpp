// Frame cost of drawing many sprite views: the batched renderer against a naive path that uploads
// and draws each view on its own, in the same run. Uses a hidden GL window when a display is there
// (run under xvfb-run for Mesa), else, or with TARNWICK_BENCH_GL=recorder, the GL call recorder,
// which leaves only the cost of building and submitting the calls. Counter: draw calls per frame.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <string>

#include "platform/BitmapData.h"
#include "platform/gl/GLRecorder.h"
#include "platform/gl/TestContext.h"
#include "render/AssetBytes.h"
#include "render/Atlas.h"
#include "render/AtlasBitmap.h"
#include "render/AtlasFile.h"
#include "render/AtlasTexture.h"
#include "render/Atlases.h"
#include "render/RenderBuffer.h"
#include "render/Renderer.h"
#include "render/SpritesheetElement.h"
#include "render/SpritesheetFrame.h"
#include "render/SpritesheetView.h"

namespace gl = platform::gl;

namespace {

constexpr int kSize = 256;

// Draw calls are counted by wrapping the installed table's entry point.
std::int64_t drawCalls = 0;
void (*realDrawElements)(gl::GLenum, gl::GLsizei, gl::GLenum, const void*) = nullptr;
void countingDrawElements(gl::GLenum mode, gl::GLsizei count, gl::GLenum type, const void* indices) {
    ++drawCalls;
    realDrawElements(mode, count, type, indices);
}

// One GL context (or recorder) and two baked atlases for the whole run.
struct Scene {
    std::unique_ptr<gl::TestContext> context;
    std::unique_ptr<gl::GLRecorder> recorder;
    std::vector<std::shared_ptr<SpritesheetFrame>> frames; // one per atlas

    Scene() {
        const char* choice = std::getenv("TARNWICK_BENCH_GL");
        if (!choice || std::string(choice) != "recorder") context = gl::TestContext::create(kSize, kSize);
        if (!context) {
            recorder = std::make_unique<gl::GLRecorder>();
            recorder->captureData = false;
        }
        platform::BitmapData bitmap(32, 32, true, 0x80FFFFFF);
        AssetBytes::setBitmapReader(
            [bitmap](const std::string&) { return AtlasBitmap::fromBitmapData(bitmap); });
        for (const char* name : {"One", "Two"}) {
            AtlasFile file;
            file.bitmap = std::string(name) + ".png";
            file.width = file.height = 32;
            file.textures = {{name, 1, 1, 30, 30, 0, 0}};
            Atlases::loadFromBytes(name, file.write(), name);
            auto frame = std::make_shared<SpritesheetFrame>(0, 1);
            frame->elements[0] = std::make_unique<SpritesheetElement>(
                std::array<double, 8>{4, 4, 0, 4, 4, 0, 0, 0}, Atlases::getTexture(name), 1.0);
            frames.push_back(frame);
        }
        gl::Functions counting = gl::current();
        realDrawElements = counting.drawElements;
        counting.drawElements = countingDrawElements;
        gl::install(counting);
        Renderer::init();
        while (Atlases::bake()) {
        }
    }
    bool real() const { return context != nullptr; }
    void endFrame() {
        if (real())
            gl::current().finish();
        else
            recorder->clear();
    }
};

Scene& scene() {
    static Scene s;
    return s;
}

// n views scattered over the window; the atlas changes every 100 views, as layers of one kind of
// sprite follow each other.
std::shared_ptr<ViewList> makeViews(int n) {
    auto list = std::make_shared<ViewList>();
    std::mt19937 random(7);
    std::uniform_int_distribution<int> cell(0, kSize - 4);
    for (int i = 0; i < n; ++i) {
        auto view = std::make_shared<SpritesheetView>(nullptr);
        view->frame = scene().frames[static_cast<std::size_t>((i / 100) % 2)];
        view->set_x(cell(random));
        view->set_y(cell(random));
        list->push_back(view);
    }
    return list;
}

void BM_Batched(benchmark::State& state) {
    Scene& s = scene();
    auto views = makeViews(static_cast<int>(state.range(0)));
    Renderer renderer;
    renderer.queue(views);
    RenderTarget target;
    // Untimed frames first: Mesa compiles its shader variants on first use.
    for (int i = 0; i < 3; ++i) {
        renderer.render(target, platform::Rectangle(0, 0, kSize, kSize));
        s.endFrame();
    }
    std::int64_t draws = 0, frames = 0;
    drawCalls = 0;
    for (auto _ : state) {
        renderer.render(target, platform::Rectangle(0, 0, kSize, kSize));
        s.endFrame();
        ++frames;
    }
    draws = drawCalls;
    state.counters["draw_calls"] =
        benchmark::Counter(static_cast<double>(draws) / static_cast<double>(frames));
    state.counters["views"] = static_cast<double>(state.range(0));
}

// The same pictures, one upload and one draw call per view.
void BM_OneDrawPerView(benchmark::State& state) {
    Scene& s = scene();
    auto views = makeViews(static_cast<int>(state.range(0)));
    const gl::Functions& f = gl::current();
    gl::GLuint vbo = 0;
    f.genBuffers(1, &vbo);
    auto frame = [&] {
        f.viewport(0, 0, kSize, kSize);
        f.enable(gl::BLEND);
        f.blendFunc(gl::ONE, gl::ONE_MINUS_SRC_ALPHA);
        f.useProgram(Renderer::shaderProgram);
        for (auto a : {Renderer::xyAttribute, Renderer::uvAttribute, Renderer::rgbaAttribute})
            f.enableVertexAttribArray(static_cast<gl::GLuint>(a));
        f.bindBuffer(gl::ARRAY_BUFFER, vbo);
        f.bindBuffer(gl::ELEMENT_ARRAY_BUFFER, Renderer::buffer->indicesBuffer);
        f.vertexAttribPointer(static_cast<gl::GLuint>(Renderer::xyAttribute), 2, gl::FLOAT, gl::FALSE, 32,
                              nullptr);
        f.vertexAttribPointer(static_cast<gl::GLuint>(Renderer::uvAttribute), 2, gl::FLOAT, gl::FALSE, 32,
                              reinterpret_cast<const void*>(8));
        f.vertexAttribPointer(static_cast<gl::GLuint>(Renderer::rgbaAttribute), 4, gl::FLOAT, gl::FALSE, 32,
                              reinterpret_cast<const void*>(16));
        const float matrix[16] = {2.0f / kSize, 0, 0, 0, 0, -2.0f / kSize, 0, 0, 0, 0, 0.001f, 0,
                                  -1,           1, 0, 1};
        f.uniformMatrix4fv(Renderer::projectionModelViewUniform, 1, gl::FALSE, matrix);
        f.uniform4f(Renderer::rgbaUniform, 1, 1, 1, 1);
        f.uniform1i(Renderer::textureUniform, 0);
        for (const auto& view : *views) {
            const auto& element = *view->frame->elements[0];
            const auto& uv = element.texture->uv;
            float x = static_cast<float>(view->x), y = static_cast<float>(view->y);
            float uL = static_cast<float>(uv.x), uR = static_cast<float>(uv.x + uv.width);
            float vT = static_cast<float>(uv.y), vB = static_cast<float>(uv.y + uv.height);
            const auto& v = element.vertices;
            const float quad[32] = {
                static_cast<float>(v[0]) + x, static_cast<float>(v[1]) + y, uR, vB, 1, 1, 1, 1,
                static_cast<float>(v[2]) + x, static_cast<float>(v[3]) + y, uL, vB, 1, 1, 1, 1,
                static_cast<float>(v[4]) + x, static_cast<float>(v[5]) + y, uR, vT, 1, 1, 1, 1,
                static_cast<float>(v[6]) + x, static_cast<float>(v[7]) + y, uL, vT, 1, 1, 1, 1,
            };
            element.texture->atlas->bitmap->bindTexture();
            f.bufferData(gl::ARRAY_BUFFER, sizeof(quad), quad, gl::STREAM_DRAW);
            f.drawElements(gl::TRIANGLES, 6, gl::UNSIGNED_SHORT, nullptr);
        }
        s.endFrame();
    };
    // The same untimed frames as the batched path, and the same finish at the end of every frame.
    for (int i = 0; i < 3; ++i)
        frame();
    std::int64_t frames = 0;
    drawCalls = 0;
    for (auto _ : state) {
        frame();
        ++frames;
    }
    f.deleteBuffers(1, &vbo);
    state.counters["draw_calls"] =
        benchmark::Counter(static_cast<double>(drawCalls) / static_cast<double>(frames));
    state.counters["views"] = static_cast<double>(state.range(0));
}

} // namespace

BENCHMARK(BM_Batched)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(16384)
    ->Arg(20000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneDrawPerView)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(16384)
    ->Arg(20000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
