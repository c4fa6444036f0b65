// Hidden-window GL context for tests, on SDL's video subsystem (reference counted, so it can live
// beside the real back end).
#include "platform/gl/TestContext.h"

#include <SDL.h>

#include "platform/GLContextAttributes.h"
#include "platform/SanitizerSettings.h"
#include "platform/gl/GL.h"

// SDL's video start-up opens D-Bus, whose library keeps global allocations until the program ends
// (SDL deliberately does not shut it down). Tell the leak checker of sanitizer builds so window
// tests report only our own leaks.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}

namespace platform::gl {

struct TestContext::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
};

std::unique_ptr<TestContext> TestContext::create(int width, int height, std::string* whyNot) {
    auto fail = [&](const std::string& reason) -> std::unique_ptr<TestContext> {
        if (whyNot) *whyNot = reason + ": " + SDL_GetError();
        return nullptr;
    };
    // A test window has no business keeping the screen awake (and asking D-Bus for it).
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("no video");
    GLContextAttributes::apply();
    SDL_Window* window = SDL_CreateWindow("test", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width,
                                          height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window == nullptr) {
        auto r = fail("no window");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return r;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (context == nullptr) {
        auto r = fail("no GL context");
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return r;
    }
    std::unique_ptr<TestContext> ctx(new TestContext());
    ctx->impl_ = std::make_unique<Impl>();
    ctx->impl_->window = window;
    ctx->impl_->context = context;
    SDL_GL_MakeCurrent(window, context);
    loadFromCurrentContext();
    // As for the real window: the driver the context loaded stays mapped to the end, so the leak
    // checker can still read what it left behind.
    detail::keepGraphicsDriverMapped();
    return ctx;
}

TestContext* TestContext::shared(std::string* whyNot) {
    static std::string failure;
    static TestContext* context = [] {
        std::string why;
        TestContext* made = create(256, 256, &why).release();
        if (made == nullptr) failure = why;
        return made;
    }();
    if (context == nullptr) {
        if (whyNot) *whyNot = failure;
        return nullptr;
    }
    context->makeCurrent();
    return context;
}

TestContext::~TestContext() {
    uninstall();
    SDL_GL_MakeCurrent(impl_->window, nullptr);
    SDL_GL_DeleteContext(impl_->context);
    SDL_DestroyWindow(impl_->window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // With nothing else of SDL in use, shut it down fully so its helpers (D-Bus) let go too.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

int TestContext::drawableWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return w;
}

int TestContext::drawableHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return h;
}

void TestContext::swap() {
    SDL_GL_SwapWindow(impl_->window);
}

void TestContext::makeCurrent() {
    SDL_GL_MakeCurrent(impl_->window, impl_->context);
    loadFromCurrentContext();
}

} // namespace platform::gl
