/*
 * Opens an SDL window with a renderer, feeds its events to the engine as input, and paces frames.
 * The constructor builds the SDL state in steps, undoing the earlier ones if a later one fails,
 * and the destructor takes it down in reverse. Pump drains the event queue each time it is called,
 * merging mouse and touch into one pointer whose state lives in mouseDown_, finger_, lastPos_ and
 * pendingMove_. Positions go out in drawing pixels, so the cached output and window sizes must
 * follow each resize. A frame is read back with SavePng before Present, and Pace belongs after
 * Present.
 */
#include "backend/sdl/sdl_window.h"

#include <SDL_image.h>

#include <memory>
#include <stdexcept>

#include "backend/sdl/window_fit.h"
#include "engine/engine.h"

namespace tidy::sdl {

namespace {
// Reads SDL_GetError when called, so the text is that of the latest SDL failure on this thread.
std::runtime_error SdlError(const std::string& what) {
    return std::runtime_error(what + ": " + SDL_GetError());
}
}  // namespace

// A constructor that throws never reaches the destructor, so each failure branch below releases
// what was already made.
SdlWindow::SdlWindow(const WindowOptions& o) {
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    // "1" asks for linear filtering, which applies to textures created after the hint is set.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    // One pointer: touches arrive as finger events only, never again as a synthetic mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // The opposite direction: a mouse click must not come back as a finger event, or one press
    // would count twice.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // The back button then arrives as the key SDLK_AC_BACK, which Pump handles, instead of closing
    // the activity.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    // The first click into an unfocused window is a click in the game, as a tap would be.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // SDL turns the screen saver off by default; the game decides (Display::SetNeverSleep).
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        throw SdlError("cannot start SDL video");

    Uint32 flags = SDL_WINDOW_RESIZABLE | (o.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    WindowPlace place{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height};
    SDL_Rect usable;
    // If the usable area cannot be read or is empty, the asked-for size is kept and the window
    // centred.
    if (o.fitDisplay && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 &&
        usable.h > 0) {
        WindowPlace fitted = FitWindow(o.width, o.height, {usable.x, usable.y, usable.w, usable.h});
        // A window that fits as asked stays centred by the desktop.
        if (fitted.w != o.width || fitted.h != o.height) place = fitted;
    }
    window_ = SDL_CreateWindow(o.title.c_str(), place.x, place.y, place.w, place.h, flags);
    if (!window_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw SdlError("cannot open a window");
    }
    SDL_SetWindowMinimumSize(window_, kMinWindowW, kMinWindowH);
    Uint32 vsync = o.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | vsync);
    // Software fallback without the vsync flag; Pace then holds the frame rate by sleeping.
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw SdlError("cannot create a renderer");
    }
    // One refresh period is the frame length, e.g. 1/144 s at 144 Hz. If the rate is unknown, the
    // 1/60 s default stays.
    SDL_DisplayMode mode;
    int display = SDL_GetWindowDisplayIndex(window_);
    if (o.vsync && display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 &&
        mode.refresh_rate > 0)
        frameSeconds_ = 1.0 / mode.refresh_rate;
    // Zero makes the target in Pace zero, so it never sleeps and frames run unthrottled.
    if (!o.vsync) frameSeconds_ = 0;
    SDL_GetRendererOutputSize(renderer_, &outW_, &outH_);
    SDL_GetWindowSize(window_, &winW_, &winH_);
    // Matches awake_ starting false; KeepAwake skips calls that change nothing, so the two must
    // agree from the start.
    SDL_EnableScreenSaver();
    lastPresent_ = SDL_GetPerformanceCounter();
}

// The renderer draws into the window, so it goes first. The screen saver is turned back on in case
// KeepAwake left it off.
SdlWindow::~SdlWindow() {
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    SDL_EnableScreenSaver();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

std::string SdlWindow::RendererName() const {
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(renderer_, &info) == 0 ? info.name : "unknown";
}

// With a 1280-wide window and 2560 output pixels, x = 100 becomes 200. A zero window size falls
// back to a factor of 1 rather than dividing by zero.
Vec2 SdlWindow::FromWindow(float x, float y) const {
    // Window coordinates differ from drawing pixels on high-density screens.
    float sx = winW_ > 0 ? static_cast<float>(outW_) / winW_ : 1;
    float sy = winH_ > 0 ? static_cast<float>(outH_) / winH_ : 1;
    return {x * sx, y * sy};
}

void SdlWindow::UpdateSize(Engine& engine) {
    SDL_GetRendererOutputSize(renderer_, &outW_, &outH_);
    SDL_GetWindowSize(window_, &winW_, &winH_);
    engine.SetScreenSize(outW_, outH_);
}

// Called before each press or release is queued, so the engine sees the move first and events stay
// in order.
void SdlWindow::FlushMove(Engine& engine) {
    if (!pendingMove_) return;
    engine.QueuePointerMove(*pendingMove_);
    pendingMove_.reset();
}

void SdlWindow::ReleasePointer(Engine& engine) {
    // A press must not outlive the window losing the pointer, or a drag would stick.
    if (!mouseDown_ && !finger_) return;
    // Clearing the state afterwards also makes the real release, should it still arrive, be
    // ignored by Pump.
    FlushMove(engine);
    engine.QueuePointerUp(lastPos_);
    mouseDown_ = false;
    finger_.reset();
}

// Focus loss and going to the background can both report the same pause; the engine hears only
// changes.
void SdlWindow::SetPaused(Engine& engine, bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    engine.SendApplicationPause(paused);
}

// A quit does not stop the loop: the remaining events are still delivered before false is
// returned.
bool SdlWindow::Pump(Engine& engine, bool forwardFocus) {
    bool open = true;
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        switch (ev.type) {
            case SDL_QUIT:
                open = false;
                break;
            case SDL_WINDOWEVENT:
                switch (ev.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        UpdateSize(engine);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        // The pointer is released even when forwardFocus is false; that flag only
                        // holds back the pause.
                        ReleasePointer(engine);
                        if (forwardFocus) SetPaused(engine, true);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        if (forwardFocus) SetPaused(engine, false);
                        break;
                    case SDL_WINDOWEVENT_CLOSE:
                        open = false;
                        break;
                }
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                ReleasePointer(engine);
                // Background changes pause and resume regardless of forwardFocus.
                SetPaused(engine, true);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                SetPaused(engine, false);
                break;
            case SDL_MOUSEBUTTONDOWN:
                // Whichever of mouse or finger presses first owns the pointer until it is
                // released.
                if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT ||
                    mouseDown_ || finger_)
                    break;
                FlushMove(engine);
                mouseDown_ = true;
                lastPos_ =
                    FromWindow(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y));
                engine.QueuePointerDown(lastPos_);
                break;
            case SDL_MOUSEMOTION:
                if (ev.motion.which == SDL_TOUCH_MOUSEID || finger_) break;
                // Only the latest position of a burst matters to the game.
                lastPos_ =
                    FromWindow(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y));
                pendingMove_ = lastPos_;
                break;
            case SDL_MOUSEBUTTONUP:
                if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT ||
                    !mouseDown_)
                    break;
                FlushMove(engine);
                mouseDown_ = false;
                lastPos_ =
                    FromWindow(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y));
                engine.QueuePointerUp(lastPos_);
                break;
            case SDL_FINGERDOWN:
                if (mouseDown_ || finger_) break;  // a second finger is not a second pointer
                FlushMove(engine);
                finger_ = ev.tfinger.fingerId;
                // Finger positions come as 0..1 fractions of the window, so they scale straight to
                // output pixels without FromWindow.
                lastPos_ = {ev.tfinger.x * outW_, ev.tfinger.y * outH_};
                engine.QueuePointerDown(lastPos_);
                break;
            case SDL_FINGERMOTION:
                if (!finger_ || *finger_ != ev.tfinger.fingerId) break;
                lastPos_ = {ev.tfinger.x * outW_, ev.tfinger.y * outH_};
                pendingMove_ = lastPos_;
                break;
            case SDL_FINGERUP:
                if (!finger_ || *finger_ != ev.tfinger.fingerId) break;
                FlushMove(engine);
                finger_.reset();
                lastPos_ = {ev.tfinger.x * outW_, ev.tfinger.y * outH_};
                engine.QueuePointerUp(lastPos_);
                break;
            case SDL_KEYDOWN:
                // Repeats are skipped, so holding the key queues one back step.
                if (!ev.key.repeat &&
                    (ev.key.keysym.sym == SDLK_ESCAPE || ev.key.keysym.sym == SDLK_AC_BACK))
                    engine.QueueBackKey();
                // Development key: show or hide the finished room of the level.
                if (!ev.key.repeat && ev.key.keysym.sym == SDLK_h)
                    SendMessage(Scene::MainCamera(), "DevToggleHint");
                break;
        }
    }
    // Sends the last move left over, so it reaches the engine in this frame and not the next.
    FlushMove(engine);
    return open;
}

void SdlWindow::SavePng(const std::filesystem::path& file) const {
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> s(
        SDL_CreateRGBSurfaceWithFormat(0, outW_, outH_, 24, SDL_PIXELFORMAT_RGB24),
        SDL_FreeSurface);
    if (!s) throw SdlError("screenshot " + file.string());
    // Rows may be padded, so the surface's own pitch is passed rather than width times 3.
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB24, s->pixels, s->pitch) != 0)
        throw SdlError("screenshot " + file.string() + ": cannot read the frame");
    if (IMG_SavePNG(s.get(), file.string().c_str()) != 0)
        throw std::runtime_error("screenshot " + file.string() +
                                 ": cannot write: " + IMG_GetError());
}

void SdlWindow::Present() {
    SDL_RenderPresent(renderer_);
}

// Time runs from the end of the previous Pace, so it covers the whole frame's work. At 60 Hz the
// target is 15 ms; after 5 ms of work it sleeps about 10 ms, with fractions of a millisecond
// dropped.
void SdlWindow::Pace() {
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    // With a working vsync the present already took about a frame and nothing is slept; a
    // little slack keeps a late present from costing a whole extra frame.
    const double target = frameSeconds_ * 0.9;
    double elapsed = static_cast<double>(SDL_GetPerformanceCounter() - lastPresent_) / freq;
    if (elapsed < target) SDL_Delay(static_cast<Uint32>((target - elapsed) * 1000));
    lastPresent_ = SDL_GetPerformanceCounter();
}

void SdlWindow::KeepAwake(bool neverSleep) {
    if (neverSleep == awake_) return;
    awake_ = neverSleep;
    if (neverSleep)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

}  // namespace tidy::sdl
