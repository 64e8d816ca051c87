// Draws the engine's draw list with an SDL renderer: pictures from the texture cache, tinted,
// turned, flipped, cropped by their fill amount and clipped by masks; text labels aligned in
// their rectangles. The caller presents the frame.
#pragma once
#include <SDL.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/engine.h"

namespace tidy::sdl {

class TextureCache;

class SdlRenderer : public RenderBackend {
  public:
    SdlRenderer(SDL_Renderer* renderer, const Engine& engine, TextureCache& cache);
    void Render(const std::vector<DrawCmd>& cmds) override;

    // Textures drawn in the last frame.
    int LastDrawCount() const { return draws_; }

  private:
    void DrawPicture(const DrawCmd& c, float ppu, float halfW, float halfH);
    void DrawText(const DrawCmd& c, float ppu, float halfW, float halfH);
    void SetClip(const DrawCmd& c, float ppu, float halfW, float halfH);
    // A wrapped label's lines and the size they fit at, for its text, box and font.
    struct Wrapped {
        std::vector<std::string> lines;
        int size = 0;
    };
    const Wrapped& Wrap(const DrawCmd& c, int pixelHeight, float rw, float rh);
    SDL_Renderer* renderer_;
    const Engine& engine_;
    TextureCache& cache_;
    bool clipOn_ = false;
    SDL_Rect clip_{};
    bool clipEmpty_ = false;
    int draws_ = 0;
    // Measuring every word is far dearer than drawing, and a label's wrap only changes with its
    // text or box, so it is worked out once.
    std::map<std::tuple<std::string, int, bool, float, float>, Wrapped> wrapped_;
};

}  // namespace tidy::sdl
