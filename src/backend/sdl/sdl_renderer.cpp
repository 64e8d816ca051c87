#include "backend/sdl/sdl_renderer.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "backend/sdl/texture_cache.h"
#include "engine/text_wrap.h"
#include "platform/ui.h"

namespace tidy::sdl {

namespace {
Uint8 Channel(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

void Tint(SDL_Texture* t, const Color& c) {
    SDL_SetTextureColorMod(t, Channel(c.r), Channel(c.g), Channel(c.b));
    SDL_SetTextureAlphaMod(t, Channel(c.a));
}
}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, const Engine& engine, TextureCache& cache)
    : renderer_(renderer), engine_(engine), cache_(cache) {}

void SdlRenderer::Render(const std::vector<DrawCmd>& cmds) {
    const float halfW = engine_.ScreenWidth() / 2.0f;
    const float halfH = engine_.ScreenHeight() / 2.0f;
    const float ppu = engine_.PixelsPerUnit();
    SDL_RenderSetClipRect(renderer_, nullptr);
    clipOn_ = false;
    clipEmpty_ = false;
    // Where the scene draws nothing the camera's background shows (a room's letterbox fill).
    const Color& bg = engine_.Background();
    SDL_SetRenderDrawColor(renderer_, Channel(bg.r), Channel(bg.g), Channel(bg.b), 255);
    SDL_RenderClear(renderer_);
    draws_ = 0;
    for (const DrawCmd& c : cmds) {
        SetClip(c, ppu, halfW, halfH);
        if (clipEmpty_) continue;
        if (c.kind == DrawCmd::kText)
            DrawText(c, ppu, halfW, halfH);
        else
            DrawPicture(c, ppu, halfW, halfH);
    }
    if (clipOn_) SDL_RenderSetClipRect(renderer_, nullptr);
    clipOn_ = false;
    cache_.EndFrame();
}

void SdlRenderer::SetClip(const DrawCmd& c, float ppu, float halfW, float halfH) {
    if (!c.clip) {
        if (clipOn_) SDL_RenderSetClipRect(renderer_, nullptr);
        clipOn_ = false;
        clipEmpty_ = false;
        return;
    }
    // World y goes up, screen y down: the mask's top edge is its max y. Pixels the mask only
    // partly covers are kept.
    float x0 = std::floor(c.clipMin.x * ppu + halfW), x1 = std::ceil(c.clipMax.x * ppu + halfW);
    float y0 = std::floor(halfH - c.clipMax.y * ppu), y1 = std::ceil(halfH - c.clipMin.y * ppu);
    SDL_Rect r{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
               static_cast<int>(y1 - y0)};
    clipEmpty_ = c.clipMax.x <= c.clipMin.x || c.clipMax.y <= c.clipMin.y || r.w <= 0 || r.h <= 0;
    if (clipEmpty_) return;
    if (!clipOn_ || !SDL_RectEquals(&r, &clip_)) {
        SDL_RenderSetClipRect(renderer_, &r);
        clip_ = r;
        clipOn_ = true;
    }
}

void SdlRenderer::DrawPicture(const DrawCmd& c, float ppu, float halfW, float halfH) {
    const float dw = c.size.x * ppu, dh = c.size.y * ppu;
    if (dw < 0.25f || dh < 0.25f || c.color.a <= 0.001f) return;
    const float cx = c.center.x * ppu + halfW, cy = halfH - c.center.y * ppu;

    SDL_Texture* tex;
    int tx = 0, ty = 0, tw = 1, th = 1;
    const bool flat = c.art.empty();
    if (flat) {
        tex = cache_.White();
    } else {
        const TextureCache::Entry& e = cache_.Art(c.art, dw, dh);
        tex = e.texture;
        tx = e.x;
        ty = e.y;
        tw = e.w;
        th = e.h;
    }

    SDL_FRect dst{cx - dw / 2, cy - dh / 2, dw, dh};
    SDL_Rect src{tx, ty, tw, th};
    // Turning happens about the full picture's centre, also when only part of it is drawn.
    SDL_FPoint pivot{dw / 2, dh / 2};
    const float fill = std::clamp(c.fillAmount, 0.0f, 1.0f);
    if (c.kind == DrawCmd::kImage && c.fillMethod != Image::kFillNone && fill < 1) {
        if (fill <= 0) return;
        if (c.fillMethod == Image::kFillHorizontal) {
            // Fills from the left edge as seen on screen.
            dst.w = dw * fill;
            src.w = std::max(1, static_cast<int>(std::lround(tw * fill)));
            if (c.flipX) src.x = tx + tw - src.w;
        } else {
            // Vertical, and radial drawn as vertical: fills from the bottom edge.
            float cut = dh * (1 - fill);
            dst.y += cut;
            dst.h = dh * fill;
            pivot.y = dh / 2 - cut;
            src.h = std::max(1, static_cast<int>(std::lround(th * fill)));
            src.y = ty + th - src.h;
        }
    }

    Tint(tex, c.color);
    const SDL_Rect* srcPtr = flat ? nullptr : &src;
    if (c.rotation == 0 && !c.flipX) {
        SDL_RenderCopyF(renderer_, tex, srcPtr, &dst);
    } else {
        // The world turns counter-clockwise, SDL clockwise.
        SDL_RenderCopyExF(renderer_, tex, srcPtr, &dst, -static_cast<double>(c.rotation), &pivot,
                          c.flipX ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
    }
    ++draws_;
}

void SdlRenderer::DrawText(const DrawCmd& c, float ppu, float halfW, float halfH) {
    if (c.color.a <= 0.001f) return;
    // Font sizes are reference pixels, like every other UI measure.
    long px = std::lround(c.fontSize * ppu / kPxPerUnit);
    if (px < 2) return;
    const int pixelHeight = static_cast<int>(std::min(px, 2048L));
    const float rw = c.size.x * ppu, rh = c.size.y * ppu;
    const float left = c.center.x * ppu + halfW - rw / 2;
    const float top = halfH - c.center.y * ppu - rh / 2;

    std::vector<std::string> plain;
    const std::vector<std::string>* lines = &plain;
    int size = pixelHeight;
    if (c.wrap) {
        const Wrapped& w = Wrap(c, pixelHeight, rw, rh);
        lines = &w.lines;
        size = w.size;
    } else {
        std::string_view rest = c.art;
        for (;;) {
            size_t nl = rest.find('\n');
            plain.emplace_back(rest.substr(0, nl));
            if (nl == std::string_view::npos) break;
            rest.remove_prefix(nl + 1);
        }
    }
    // Lines are stacked and centred vertically in the rectangle as a block.
    float y = std::round(top + (rh - static_cast<float>(lines->size()) * size) / 2);
    for (const std::string& line : *lines) {
        const TextureCache::Entry& e = cache_.Text(line, size, c.bold);
        float x = left + (rw - static_cast<float>(e.w)) / 2;
        if (c.align == Text::kLeft) x = left;
        if (c.align == Text::kRight) x = left + rw - static_cast<float>(e.w);
        // Whole pixels keep glyph edges sharp.
        SDL_FRect dst{std::round(x), y, static_cast<float>(e.w), static_cast<float>(e.h)};
        Tint(e.texture, c.color);
        SDL_RenderCopyF(renderer_, e.texture, nullptr, &dst);
        ++draws_;
        y += static_cast<float>(size);
    }
}

const SdlRenderer::Wrapped& SdlRenderer::Wrap(const DrawCmd& c, int pixelHeight, float rw,
                                              float rh) {
    auto key = std::make_tuple(c.art, pixelHeight, c.bold, rw, rh);
    auto it = wrapped_.find(key);
    if (it != wrapped_.end()) return it->second;
    // Labels whose text keeps changing must not grow this without end.
    if (wrapped_.size() >= 256) wrapped_.clear();
    Wrapped w;
    w.size = pixelHeight;
    // Smaller steps until the lines fit the height, but no smaller than half the size.
    const int smallest = std::max(2, pixelHeight / 2);
    for (;;) {
        w.lines = WrapText(c.art, rw, [&](std::string_view s) {
            return static_cast<float>(cache_.TextWidth(std::string(s), w.size, c.bold));
        });
        if (static_cast<float>(w.lines.size()) * w.size <= rh || w.size <= smallest) break;
        w.size = std::max(smallest, w.size * 9 / 10);
    }
    return wrapped_.emplace(std::move(key), std::move(w)).first->second;
}

}  // namespace tidy::sdl
