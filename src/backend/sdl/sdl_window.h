// The desktop window: SDL video, a renderer (hardware when there is one), the window's events as
// engine input, screenshots, the screen saver and frame pacing.
#pragma once
#include <SDL.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/math.h"

namespace tidy {
class Engine;
}

namespace tidy::sdl {

struct WindowOptions {
    int width = 1280;
    int height = 720;
    // Shrink to the desktop's usable area (same shape) when the size does not fit there; an
    // asked-for size is left as it is.
    bool fitDisplay = false;
    bool vsync = true;
    bool hidden = false;  // benchmarks draw without showing anything
    std::string title = "Neat Nest";
};

class SdlWindow {
  public:
    // Throws std::runtime_error when SDL cannot open a window.
    explicit SdlWindow(const WindowOptions& options);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    SDL_Window* Window() const { return window_; }
    SDL_Renderer* Renderer() const { return renderer_; }
    std::string RendererName() const;
    // The size pictures are drawn at, in pixels: the engine's screen size.
    int Width() const { return outW_; }
    int Height() const { return outH_; }

    // Hands the window's events to the engine: pointer, back key, resizes, pause and resume.
    // With forwardFocus false focus changes are left out (a script decides about pausing).
    // Returns false once the player has closed the window.
    bool Pump(Engine& engine, bool forwardFocus);

    // The frame drawn so far as a PNG (call before Present). Throws std::runtime_error.
    void SavePng(const std::filesystem::path& file) const;
    void Present();
    // Waits out the rest of the frame when presenting did not wait for the display.
    void Pace();
    // The screen saver stays off while the game asks the display never to sleep.
    void KeepAwake(bool neverSleep);

  private:
    Vec2 FromWindow(float x, float y) const;
    void FlushMove(Engine& engine);
    void ReleasePointer(Engine& engine);
    void SetPaused(Engine& engine, bool paused);
    void UpdateSize(Engine& engine);
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    int outW_ = 0, outH_ = 0;
    int winW_ = 0, winH_ = 0;
    bool mouseDown_ = false;
    std::optional<SDL_FingerID> finger_;
    std::optional<Vec2> pendingMove_;
    Vec2 lastPos_;
    bool paused_ = false;
    bool awake_ = false;
    double frameSeconds_ = 1.0 / 60;
    Uint64 lastPresent_ = 0;
};

}  // namespace tidy::sdl
