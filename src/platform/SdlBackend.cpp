// SDL2 window, GL context, event translation and frame pacing.
#include "platform/SdlBackend.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <epoxy/glx.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <thread>

#include "platform/Assets.h"
#include "platform/Clock.h"
#include "platform/Error.h"
#include "platform/GLContextAttributes.h"
#include "platform/KeyCodes.h"
#include "platform/Log.h"
#include "platform/SanitizerSettings.h"
#include "platform/Stage.h"
#include "platform/TouchEvent.h"
#include "platform/WindowPlacement.h"
#include "platform/gl/GL.h"

namespace platform {

struct SdlBackend::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::map<SDL_JoystickID, SDL_GameController*> controllers;
    // Devices SDL has no controller mapping for: read as plain joysticks.
    std::map<SDL_JoystickID, SDL_Joystick*> joysticks;
    // Controllers whose d-pad is not bound to a hat: their hats are reported as hats.
    std::set<SDL_JoystickID> rawHats;
    // The finger that acts as the mouse while it is down.
    std::optional<SDL_FingerID> primaryFinger;
#if defined(SDL_VIDEO_DRIVER_X11)
    // Set when boxes of the back buffer can be copied to the window (GLX_MESA_copy_sub_buffer).
    Display* display = nullptr;
    ::Window drawable = 0;
#endif
};

namespace {

double steadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// SDL's controller buttons as the ids the game's pad reads: the face buttons 0-3, shoulders 4 and 5,
// stick clicks 6 and 7, start 8, back 9, guide 10, d-pad 11-14.
int buttonId(int sdlButton) {
    switch (sdlButton) {
    case SDL_CONTROLLER_BUTTON_BACK:
        return 9;
    case SDL_CONTROLLER_BUTTON_GUIDE:
        return 10;
    case SDL_CONTROLLER_BUTTON_START:
        return 8;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK:
        return 6;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
        return 7;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        return 4;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        return 5;
    default:
        return sdlButton;
    }
}

double axisValue(Sint16 v) {
    return std::clamp(v / 32767.0, -1.0, 1.0);
}

std::uint32_t charCodeFor(SDL_Keycode sym, bool shift) {
    if (sym >= SDLK_a && sym <= SDLK_z) return static_cast<std::uint32_t>(shift ? sym - 32 : sym);
    if (sym >= 32 && sym < 127) return static_cast<std::uint32_t>(sym);
    if (sym == SDLK_RETURN || sym == SDLK_KP_ENTER) return 13;
    if (sym == SDLK_BACKSPACE) return 8;
    if (sym == SDLK_TAB) return 9;
    if (sym == SDLK_ESCAPE) return 27;
    return 0;
}

} // namespace

SdlBackend::SdlBackend(const WindowOptions& options) : impl_(std::make_unique<Impl>()) {
    detail::keepSanitizerSettings();
    // Let SDL_Quit close the desktop bus connection the video system opens, so nothing is left.
    SDL_SetHint("SDL_SHUTDOWN_DBUS_ON_QUIT", "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        throw Error(std::string("Cannot start the video system: ") + SDL_GetError());
    // SDL falls back to drivers that show nothing when there is no display; a window nobody can
    // see is a failure unless someone asked for such a driver.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if ((driver == "offscreen" || driver == "dummy") && !std::getenv("SDL_VIDEODRIVER")) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw Error("No display to open the window on");
    }
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        log(std::string("No game controller support: ") + SDL_GetError());
    GLContextAttributes::apply();
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    impl_->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     options.width, options.height, flags);
    if (!impl_->window) {
        std::string why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
        throw Error("Cannot open the window: " + why);
    }
    impl_->context = SDL_GL_CreateContext(impl_->window);
    if (!impl_->context) {
        std::string why = SDL_GetError();
        SDL_DestroyWindow(impl_->window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
        throw Error("Cannot create the OpenGL context: " + why);
    }
    SDL_GL_MakeCurrent(impl_->window, impl_->context);
    gl::loadFromCurrentContext();
    detail::keepGraphicsDriverMapped();
    vsync_ = options.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!options.vsync) SDL_GL_SetSwapInterval(0);
    frameSeconds_ = 1.0 / std::max(1, options.frameRate);
    cacheDrawing_ = options.cacheDrawing;
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (cacheDrawing_ && SDL_GetWindowWMInfo(impl_->window, &info) && info.subsystem == SDL_SYSWM_X11 &&
        glXGetCurrentContext() != nullptr) {
        Display* display = info.info.x11.display;
        if (epoxy_has_glx_extension(display, DefaultScreen(display), "GLX_MESA_copy_sub_buffer")) {
            impl_->display = display;
            impl_->drawable = glXGetCurrentDrawable();
        }
    }
#endif

    // The community controller mappings, when the pack carries them.
    std::error_code ec;
    const std::string mappings = Assets::root() + "/gamecontrollerdb.txt";
    if (std::filesystem::exists(mappings, ec)) SDL_GameControllerAddMappingsFromFile(mappings.c_str());
}

SdlBackend::~SdlBackend() {
    if (stage_) stage_->setHost(nullptr);
    for (auto& [id, pad] : impl_->controllers)
        SDL_GameControllerClose(pad);
    for (auto& [id, stick] : impl_->joysticks)
        SDL_JoystickClose(stick);
    gl::uninstall();
    SDL_GL_MakeCurrent(impl_->window, nullptr);
    SDL_GL_DeleteContext(impl_->context);
    SDL_DestroyWindow(impl_->window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
    // With nothing else of SDL in use, shut it down fully so its system connections close too.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

void SdlBackend::attach(Stage& stage) {
    stage_ = &stage;
    stage.setHost(this);
    Size s = drawableSize();
    stage.resize(s.width, s.height);
}

Size SdlBackend::windowSize() const {
    Size s;
    SDL_GetWindowSize(impl_->window, &s.width, &s.height);
    return s;
}

unsigned long SdlBackend::nativeWindowId() const {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(impl_->window, &info)) return 0;
#if defined(SDL_VIDEO_DRIVER_X11)
    if (info.subsystem == SDL_SYSWM_X11) return static_cast<unsigned long>(info.info.x11.window);
#endif
    return 0;
}

std::string SdlBackend::title() const {
    return SDL_GetWindowTitle(impl_->window);
}

bool SdlBackend::resizable() const {
    return (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_RESIZABLE) != 0;
}

Size SdlBackend::drawableSize() const {
    Size s;
    SDL_GL_GetDrawableSize(impl_->window, &s.width, &s.height);
    return s;
}

void SdlBackend::pumpEvents(Stage& stage) {
    const Size win = windowSize();
    const Size px = drawableSize();
    // Mouse positions come in window points; the stage counts drawable pixels.
    const double sx = win.width > 0 ? double(px.width) / win.width : 1.0;
    const double sy = win.height > 0 ? double(px.height) / win.height : 1.0;
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        switch (ev.type) {
        case SDL_QUIT:
            closeRequested_ = true;
            break;
        case SDL_WINDOWEVENT:
            switch (ev.window.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_RESIZED: {
                Size s = drawableSize();
                stage.resize(s.width, s.height);
                break;
            }
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_RESTORED:
                // The window system may have lost what the window showed.
                wholeNext_ = true;
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                stage.windowFocus(true);
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                stage.windowFocus(false);
                break;
            case SDL_WINDOWEVENT_CLOSE:
                closeRequested_ = true;
                break;
            default:
                break;
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const int code = KeyCodes::fromSdl(ev.key.keysym.sym);
            if (code == 0) break;
            const Uint16 mod = ev.key.keysym.mod;
            const bool alt = mod & KMOD_ALT, ctrl = mod & KMOD_CTRL, shift = mod & KMOD_SHIFT;
            const std::uint32_t ch = charCodeFor(ev.key.keysym.sym, shift);
            if (ev.type == SDL_KEYDOWN)
                stage.keyDown(code, ch, alt, ctrl, shift, ev.key.repeat != 0);
            else
                stage.keyUp(code, ch, alt, ctrl, shift);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (ev.button.which == SDL_TOUCH_MOUSEID) break; // touches arrive as touches
            const int button = ev.button.button == SDL_BUTTON_LEFT     ? 0
                               : ev.button.button == SDL_BUTTON_MIDDLE ? 1
                               : ev.button.button == SDL_BUTTON_RIGHT  ? 2
                                                                       : -1;
            if (button < 0) break;
            const SDL_Keymod mod = SDL_GetModState();
            const bool alt = mod & KMOD_ALT, ctrl = mod & KMOD_CTRL, shift = mod & KMOD_SHIFT;
            const double x = ev.button.x * sx, y = ev.button.y * sy;
            if (ev.type == SDL_MOUSEBUTTONDOWN)
                stage.mouseDown(x, y, button, alt, ctrl, shift);
            else
                stage.mouseUp(x, y, button, alt, ctrl, shift);
            break;
        }
        case SDL_MOUSEMOTION:
            if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
            stage.mouseMove(ev.motion.x * sx, ev.motion.y * sy, (ev.motion.state & SDL_BUTTON_LMASK) != 0);
            break;
        case SDL_MOUSEWHEEL: {
            if (ev.wheel.which == SDL_TOUCH_MOUSEID) break;
            int delta = ev.wheel.y;
            if (ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) delta = -delta;
            stage.mouseWheel(stage.mouseX(), stage.mouseY(), delta);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const char* type = ev.type == SDL_FINGERDOWN ? TouchEvent::TOUCH_BEGIN
                               : ev.type == SDL_FINGERUP ? TouchEvent::TOUCH_END
                                                         : TouchEvent::TOUCH_MOVE;
            // The primary finger is the one that went down while no other was down.
            const SDL_FingerID finger = ev.tfinger.fingerId;
            if (ev.type == SDL_FINGERDOWN && !impl_->primaryFinger) impl_->primaryFinger = finger;
            const bool primary = impl_->primaryFinger && *impl_->primaryFinger == finger;
            if (ev.type == SDL_FINGERUP && primary) impl_->primaryFinger.reset();
            stage.touch(type, static_cast<int>(finger), ev.tfinger.x * stage.stageWidth(),
                        ev.tfinger.y * stage.stageHeight(), primary);
            break;
        }
        case SDL_CONTROLLERDEVICEADDED: {
            SDL_GameController* pad = SDL_GameControllerOpen(ev.cdevice.which);
            if (!pad) break;
            SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
            if (impl_->controllers.count(id)) {
                SDL_GameControllerClose(pad);
                break;
            }
            impl_->controllers[id] = pad;
            SDL_GameControllerButtonBind up =
                SDL_GameControllerGetBindForButton(pad, SDL_CONTROLLER_BUTTON_DPAD_UP);
            if (up.bindType != SDL_CONTROLLER_BINDTYPE_HAT) impl_->rawHats.insert(id);
            JoystickEvent e(JoystickEvent::DEVICE_ADDED, id);
            stage.joystick(e);
            break;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto found = impl_->controllers.find(ev.cdevice.which);
            if (found == impl_->controllers.end()) break;
            SDL_GameControllerClose(found->second);
            impl_->controllers.erase(found);
            impl_->rawHats.erase(ev.cdevice.which);
            JoystickEvent e(JoystickEvent::DEVICE_REMOVED, ev.cdevice.which);
            stage.joystick(e);
            break;
        }
        case SDL_JOYDEVICEADDED: {
            // Mapped devices come as controllers; the rest are read as plain sticks.
            if (SDL_IsGameController(ev.jdevice.which)) break;
            SDL_Joystick* stick = SDL_JoystickOpen(ev.jdevice.which);
            if (!stick) break;
            SDL_JoystickID id = SDL_JoystickInstanceID(stick);
            if (impl_->joysticks.count(id)) {
                SDL_JoystickClose(stick);
                break;
            }
            impl_->joysticks[id] = stick;
            JoystickEvent e(JoystickEvent::DEVICE_ADDED, id);
            stage.joystick(e);
            break;
        }
        case SDL_JOYDEVICEREMOVED: {
            auto found = impl_->joysticks.find(ev.jdevice.which);
            if (found == impl_->joysticks.end()) break;
            SDL_JoystickClose(found->second);
            impl_->joysticks.erase(found);
            JoystickEvent e(JoystickEvent::DEVICE_REMOVED, ev.jdevice.which);
            stage.joystick(e);
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            JoystickEvent e(ev.type == SDL_CONTROLLERBUTTONDOWN ? JoystickEvent::BUTTON_DOWN
                                                                : JoystickEvent::BUTTON_UP,
                            ev.cbutton.which, buttonId(ev.cbutton.button));
            stage.joystick(e);
            break;
        }
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP: {
            if (!impl_->joysticks.count(ev.jbutton.which)) break;
            JoystickEvent e(ev.type == SDL_JOYBUTTONDOWN ? JoystickEvent::BUTTON_DOWN
                                                         : JoystickEvent::BUTTON_UP,
                            ev.jbutton.which, ev.jbutton.button);
            stage.joystick(e);
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            auto found = impl_->controllers.find(ev.caxis.which);
            if (found == impl_->controllers.end()) break;
            JoystickEvent e(JoystickEvent::AXIS_MOVE, ev.caxis.which, ev.caxis.axis);
            for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a)
                e.axis.push_back(
                    axisValue(SDL_GameControllerGetAxis(found->second, SDL_GameControllerAxis(a))));
            e.x = e.axis[SDL_CONTROLLER_AXIS_LEFTX];
            e.y = e.axis[SDL_CONTROLLER_AXIS_LEFTY];
            stage.joystick(e);
            break;
        }
        case SDL_JOYAXISMOTION: {
            auto found = impl_->joysticks.find(ev.jaxis.which);
            if (found == impl_->joysticks.end()) break;
            JoystickEvent e(JoystickEvent::AXIS_MOVE, ev.jaxis.which, ev.jaxis.axis);
            for (int a = 0; a < SDL_JoystickNumAxes(found->second); ++a)
                e.axis.push_back(axisValue(SDL_JoystickGetAxis(found->second, a)));
            e.x = e.axis.size() > 0 ? e.axis[0] : 0;
            e.y = e.axis.size() > 1 ? e.axis[1] : 0;
            stage.joystick(e);
            break;
        }
        case SDL_JOYHATMOTION: {
            // A controller whose mapping reads its d-pad from this hat already sends d-pad buttons.
            if (!impl_->joysticks.count(ev.jhat.which) && !impl_->rawHats.count(ev.jhat.which)) break;
            JoystickEvent e(JoystickEvent::HAT_MOVE, ev.jhat.which, ev.jhat.hat);
            e.x = (ev.jhat.value & SDL_HAT_LEFT) ? -1 : (ev.jhat.value & SDL_HAT_RIGHT) ? 1 : 0;
            e.y = (ev.jhat.value & SDL_HAT_UP) ? -1 : (ev.jhat.value & SDL_HAT_DOWN) ? 1 : 0;
            stage.joystick(e);
            break;
        }
        default:
            break;
        }
    }
    // A size change the window system did not announce (full screen switches on some systems).
    Size s = drawableSize();
    stage.resize(s.width, s.height);
}

bool SdlBackend::drawsInPart() const {
#if defined(SDL_VIDEO_DRIVER_X11)
    return impl_->display != nullptr;
#else
    return false;
#endif
}

bool SdlBackend::present(Stage& stage) {
    Size s = drawableSize();
    if (!cacheDrawing_) {
        renderer_.render(stage, s.width, s.height);
        swapOnBeat();
        return true;
    }
    const bool whole = wholeNext_;
    wholeNext_ = false;
#if defined(SDL_VIDEO_DRIVER_X11)
    if (impl_->display) {
        // After a change of size the GL library notices the window's new buffers only once a frame
        // was swapped, and the window system may resize them a little after the window was asked to
        // change: until both agree with the frame, frames are drawn whole and swapped.
        unsigned int bufferWidth = 0, bufferHeight = 0;
        glXQueryDrawable(impl_->display, impl_->drawable, GLX_WIDTH, &bufferWidth);
        glXQueryDrawable(impl_->display, impl_->drawable, GLX_HEIGHT, &bufferHeight);
        if (s != shownSize_ || static_cast<int>(bufferWidth) != s.width ||
            static_cast<int>(bufferHeight) != s.height) {
            renderer_.render(stage, s.width, s.height);
            swapOnBeat();
            shownSize_ = s;
            wholeNext_ = true;
            return true;
        }
        // The back buffer is never swapped, only copied from, so it keeps the last frame drawn.
        const std::vector<PixelBox> boxes = renderer_.renderChanges(stage, s.width, s.height, whole, true);
        glFinish();
        waitForBeat();
        if (boxes.empty()) return false;
        for (const PixelBox& b : boxes)
            glXCopySubBufferMESA(impl_->display, impl_->drawable, b.left, s.height - b.bottom,
                                 b.right - b.left, b.bottom - b.top);
        return true;
    }
#endif
    // A swapped back buffer holds nothing known: a frame that changed is drawn whole.
    if (renderer_.renderChanges(stage, s.width, s.height, whole, false).empty()) {
        waitForBeat();
        return false;
    }
    swapOnBeat();
    return true;
}

void SdlBackend::swapOnBeat() {
    // With vsync the swap itself waits for the screen.
    if (!vsync_) {
        glFinish();
        waitForBeat();
    }
    SDL_GL_SwapWindow(impl_->window);
}

void SdlBackend::waitForBeat() {
    // Frames are shown on a steady beat of the frame rate: a frame is drawn to the end first and then
    // waits for its beat, so the time between two frames on the screen does not carry how long each
    // took to draw. A frame more than a beat late starts the beat again from now.
    if (waited_) return;
    waited_ = true;
    const double now = steadySeconds();
    if (beat_ == 0 || now - beat_ > frameSeconds_) {
        beat_ = now;
        return;
    }
    if (beat_ > now) std::this_thread::sleep_for(std::chrono::duration<double>(beat_ - now));
}

void SdlBackend::pace() {
    // A frame swapped with vsync keeps the beat here.
    waitForBeat();
    waited_ = false;
    beat_ += frameSeconds_;
}

bool SdlBackend::fullScreen() const {
    return (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void SdlBackend::setWindowSize(int width, int height) {
    if (fullScreen())
        windowedSize_ = {width, height};
    else
        SDL_SetWindowSize(impl_->window, width, height);
}

Place SdlBackend::windowPosition() const {
    if (fullScreen()) return windowedPlace_;
    Place place;
    SDL_GetWindowPosition(impl_->window, &place.x, &place.y);
    return place;
}

std::vector<Rectangle> SdlBackend::displayBounds() const {
    std::vector<Rectangle> displays;
    const int count = SDL_GetNumVideoDisplays();
    for (int i = 0; i < count; ++i) {
        SDL_Rect r;
        if (SDL_GetDisplayBounds(i, &r) == 0) displays.emplace_back(r.x, r.y, r.w, r.h);
    }
    return displays;
}

void SdlBackend::setWindowPosition(int x, int y) {
    const Size size = fullScreen() ? windowedSize_ : windowSize();
    const Rectangle kept = keepOnDisplays(Rectangle(x, y, size.width, size.height), displayBounds());
    const Place place{static_cast<int>(kept.x), static_cast<int>(kept.y)};
    if (fullScreen())
        windowedPlace_ = place;
    else
        SDL_SetWindowPosition(impl_->window, place.x, place.y);
}

void SdlBackend::setCursorVisible(bool visible) {
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

Size SdlBackend::displayResolution() const {
    SDL_DisplayMode mode;
    int display = SDL_GetWindowDisplayIndex(impl_->window);
    if (SDL_GetDesktopDisplayMode(display < 0 ? 0 : display, &mode) != 0) return drawableSize();
    return {mode.w, mode.h};
}

double SdlBackend::screenDPI() const {
    float ddpi = 0, hdpi = 0, vdpi = 0;
    int display = SDL_GetWindowDisplayIndex(impl_->window);
    if (SDL_GetDisplayDPI(display < 0 ? 0 : display, &ddpi, &hdpi, &vdpi) != 0 || hdpi <= 0) return 96;
    return hdpi;
}

bool SdlBackend::supportsTouch() const {
    return SDL_GetNumTouchDevices() > 0;
}

int SdlBackend::maxTextureSize() const {
    return gl::getInteger(gl::MAX_TEXTURE_SIZE);
}

BitmapData SdlBackend::capture(Stage& stage) {
    Size s = drawableSize();
    renderer_.render(stage, s.width, s.height);
    BitmapData frame = renderer_.painter().readPixels(0, 0, s.width, s.height);
    // The back buffer now holds this picture, not the one shown.
    wholeNext_ = true;
    // The window is opaque whatever the framebuffer's alpha holds.
    std::uint8_t* p = frame.data();
    for (std::size_t i = 3; i < frame.byteSize(); i += 4)
        p[i] = 0xFF;
    frame.touch();
    return frame;
}

BitmapData SdlBackend::captureShown() {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    // SDL has loaded the X library for its window: the one call needed is looked up there rather
    // than linked, so the program loads and unloads what it did before.
    static const auto getImage = [] {
        void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
        return x11 ? reinterpret_cast<decltype(&XGetImage)>(dlsym(x11, "XGetImage")) : nullptr;
    }();
    if (getImage && SDL_GetWindowWMInfo(impl_->window, &info) && info.subsystem == SDL_SYSWM_X11) {
        const Size s = drawableSize();
        // Asked on the window's own connection, so every copy sent before is in the answer.
        XImage* image =
            getImage(info.info.x11.display, info.info.x11.window, 0, 0, static_cast<unsigned>(s.width),
                     static_cast<unsigned>(s.height), AllPlanes, ZPixmap);
        if (!image) throw Error("Cannot read the window's pixels");
        BitmapData shown(s.width, s.height, true, 0xFF000000);
        auto channel = [](unsigned long pixel, unsigned long mask) {
            if (mask == 0) return 0UL;
            int shift = 0;
            while (!((mask >> shift) & 1))
                ++shift;
            return ((pixel & mask) >> shift) * 255 / (mask >> shift);
        };
        std::uint8_t* p = shown.data();
        if (image->bits_per_pixel == 32 && image->byte_order == LSBFirst && image->red_mask == 0xFF0000 &&
            image->green_mask == 0xFF00 && image->blue_mask == 0xFF) {
            // The usual layout (a 24-bit screen): each pixel's bytes are blue, green, red, unused.
            for (int y = 0; y < s.height; ++y) {
                const auto* row =
                    reinterpret_cast<const std::uint8_t*>(image->data) +
                    static_cast<std::size_t>(y) * static_cast<std::size_t>(image->bytes_per_line);
                for (int x = 0; x < s.width; ++x, p += 4, row += 4) {
                    p[0] = row[2];
                    p[1] = row[1];
                    p[2] = row[0];
                }
            }
        } else {
            for (int y = 0; y < s.height; ++y) {
                for (int x = 0; x < s.width; ++x, p += 4) {
                    const unsigned long pixel = XGetPixel(image, x, y);
                    p[0] = static_cast<std::uint8_t>(channel(pixel, image->red_mask));
                    p[1] = static_cast<std::uint8_t>(channel(pixel, image->green_mask));
                    p[2] = static_cast<std::uint8_t>(channel(pixel, image->blue_mask));
                }
            }
        }
        XDestroyImage(image);
        shown.touch();
        return shown;
    }
#endif
    throw Error("Reading what the window shows needs an X11 window");
}

void SdlBackend::applyDisplayState(StageDisplayState state) {
    const bool full = state != StageDisplayState::NORMAL;
    const bool wasFull = fullScreen();
    if (full && !wasFull) {
        windowedSize_ = windowSize();
        windowedPlace_ = windowPosition();
        // Full screen is a request to the window manager; without one (a bare X server) the window
        // would keep its size while SDL reports the display's, and only a corner would be drawn.
        // Covering the display first makes the window the full size either way.
        SDL_Rect bounds;
        const int display = SDL_GetWindowDisplayIndex(impl_->window);
        if (SDL_GetDisplayBounds(display < 0 ? 0 : display, &bounds) == 0) {
            SDL_SetWindowPosition(impl_->window, bounds.x, bounds.y);
            SDL_SetWindowSize(impl_->window, bounds.w, bounds.h);
        }
    }
    if (SDL_SetWindowFullscreen(impl_->window, full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        log(std::string("Cannot change full screen: ") + SDL_GetError());
        return;
    }
    // Back to the size and place it had; without a window manager nothing else restores them.
    if (!full && wasFull && windowedSize_.width > 0) {
        setWindowSize(windowedSize_.width, windowedSize_.height);
        setWindowPosition(windowedPlace_.x, windowedPlace_.y);
    }
    // The new size reaches the stage at the end of the next pumpEvents, once whoever asked for the
    // change has finished: a resize listener then sees the change complete (the settings would
    // otherwise take the full screen's size for the window's).
    if (stage_) stage_->setDisplayStateApplied(state);
}

void SdlBackend::setHandCursor(bool hand) {
    // System cursors live for the whole run; SDL keeps using the one set last.
    static SDL_Cursor* handCursor = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    static SDL_Cursor* arrowCursor = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    SDL_Cursor* cursor = hand ? handCursor : arrowCursor;
    if (cursor) SDL_SetCursor(cursor);
}

} // namespace platform
