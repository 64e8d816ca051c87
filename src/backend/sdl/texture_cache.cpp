/*
 * Makes SDL textures for pictures and labels on demand and hands out references to cached entries.
 * Art() and Text() share one pattern: look up, create on a miss, stamp the entry with frame_.
 * EndFrame() advances that counter and now and then drops entries whose stamp is old. A returned
 * reference therefore holds until an EndFrame() sweep removes its entry, since map growth does not
 * move entries. Textures made here belong to the cache; those marked shared do not, and are
 * neither counted nor destroyed here.
 */
#include "backend/sdl/texture_cache.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "art/art_raster.h"
#include "backend/sdl/cooked_art.h"
#include "backend/sdl/cooked_format.h"
#include "engine/content_library.h"

namespace tidy::sdl {

namespace {
// Idle frames after which a texture goes: labels change often (a countdown), pictures rarely and
// cost more to make again.
constexpr uint64_t kTextIdleFrames = 600;
// At 60 frames a second this is one minute.
constexpr uint64_t kArtIdleFrames = 3600;
constexpr uint64_t kSweepEvery = 120;
// Each step is a factor of 2^(1/4), about 1.19, so a raster is at most about that much larger than
// asked for.
constexpr int kStepsPerOctave = 4;
// Destinations below 8 px all land in the bucket of 8.
constexpr float kMinSide = 8;
}  // namespace

TextureCache::TextureCache(SDL_Renderer* renderer, art::Fonts& fonts, ContentLibrary& content,
                           CookedArt* cooked)
    : renderer_(renderer), fonts_(fonts), content_(content), cooked_(cooked) {
    SDL_RendererInfo info;
    // SDL may report 0 for an unknown limit; the default of 4096 then stands. A reported limit can
    // only lower it.
    if (SDL_GetRendererInfo(renderer_, &info) == 0 && info.max_texture_width > 0 &&
        info.max_texture_height > 0)
        maxSide_ = std::min({maxSide_, info.max_texture_width, info.max_texture_height});
    SDL_Surface* white = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_RGBA32);
    if (!white) throw std::runtime_error(std::string("cannot create a surface: ") + SDL_GetError());
    SDL_FillRect(white, nullptr, SDL_MapRGBA(white->format, 255, 255, 255, 255));
    white_ = Upload(white, "a flat colour");
}

// Labels are never shared, so only pictures need the test. SDL frees a renderer's textures along
// with it, so the cache has to be destroyed before the renderer.
TextureCache::~TextureCache() {
    for (auto& [id, pic] : art_)
        for (auto& [b, e] : pic.sizes)
            if (!e.shared) SDL_DestroyTexture(e.texture);
    for (auto& [t, sizes] : text_)
        for (auto& [k, e] : sizes) SDL_DestroyTexture(e.texture);
    SDL_DestroyTexture(white_);
}

// Rounds up in quarter octaves, so a raster is not smaller than the request: 100 px gives log2
// 6.64, times 4 is 26.6, bucket 27, whose side is 108. The small subtraction keeps an exact step
// from rounding up to the next bucket through float error.
int TextureCache::Bucket(float longSidePx) {
    float side = std::max(longSidePx, kMinSide);
    return static_cast<int>(std::ceil(std::log2(side) * kStepsPerOctave - 1e-4f));
}

int TextureCache::BucketSide(int bucket) {
    // Without the slack, an exact side such as 256 could come out as 257.
    return static_cast<int>(
        std::ceil(std::exp2(static_cast<float>(bucket) / kStepsPerOctave) - 1e-3f));
}

// Takes over the surface and frees it on success and failure alike, so callers must not touch it
// afterwards.
SDL_Texture* TextureCache::Upload(SDL_Surface* surface, const std::string& what) {
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, surface);
    SDL_FreeSurface(surface);
    if (!t) throw std::runtime_error("cannot make a texture of " + what + ": " + SDL_GetError());
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    // A bucket's raster seldom matches the destination exactly, so it is drawn scaled and needs
    // smoothing.
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}

const TextureCache::Entry& TextureCache::Art(const std::string& id, float widthPx, float heightPx) {
    auto it = art_.find(id);
    if (it == art_.end()) {
        const ArtEntry& a = content_.Art(id);
        Picture pic;
        // Sizes of zero or less become 1, as both are divisors below.
        pic.unitsW = a.units.x > 0 ? a.units.x : 1;
        pic.unitsH = a.units.y > 0 ? a.units.y : 1;
        it = art_.emplace(id, std::move(pic)).first;
    }
    Picture& pic = it->second;
    // Enough pixels for both sides of the destination, at the picture's own aspect.
    float perUnit = std::max(widthPx / pic.unitsW, heightPx / pic.unitsH);
    // A 200 x 100 picture drawn at 300 x 200 needs max(1.5, 2) = 2 pixels per unit, so its long
    // side is 400 and the bucket 35.
    int bucket = Bucket(perUnit * std::max(pic.unitsW, pic.unitsH));
    auto sit = pic.sizes.find(bucket);
    if (sit == pic.sizes.end()) {
        const ArtEntry& entry = content_.Art(id);
        if (cooked_) {
            // Asked only on a miss; a null result falls through to rasterising.
            if (auto region = cooked_->Find(id, entry, bucket, maxSide_)) {
                ++fromAtlas_;
                Entry e{region->texture,
                        region->rect.w,
                        region->rect.h,
                        0,
                        region->rect.x,
                        region->rect.y,
                        true};
                sit = pic.sizes.emplace(bucket, e).first;
            }
        }
    }
    if (sit == pic.sizes.end()) {
        // Past maxSide_ the raster stops growing and the caller stretches it.
        const auto [w, h] =
            cooked::PictureSize(pic.unitsW, pic.unitsH, std::min(BucketSide(bucket), maxSide_));
        SDL_Surface* s = nullptr;
        try {
            // If this throws, no size has been stored, so the next call tries again.
            s = art::Rasterize(content_.Art(id).recipe, w, h, fonts_);
        } catch (const art::ArtError& e) {
            throw ContentError("art '" + id + "': " + e.what());
        }
        // A running total, whereas artCount_ goes down again when a texture is dropped.
        ++rasterised_;
        ++artCount_;
        sit = pic.sizes.emplace(bucket, Entry{Upload(s, "art '" + id + "'"), w, h, 0}).first;
    }
    sit->second.lastUsed = frame_;
    return sit->second;
}

const TextureCache::Entry& TextureCache::Text(const std::string& text, int pixelHeight, bool bold) {
    // Creates the label's record before anything is rendered; if rendering fails, the empty record
    // stays until a sweep.
    auto& sizes = text_[text];
    auto key = std::make_pair(pixelHeight, bold);
    auto it = sizes.find(key);
    if (it == sizes.end()) {
        SDL_Surface* s = nullptr;
        try {
            s = art::RenderText(text, pixelHeight, bold, fonts_);
        } catch (const art::ArtError& e) {
            throw ContentError(std::string("text: ") + e.what());
        }
        // Read the size now, because Upload() frees the surface.
        int w = s->w, h = s->h;
        ++textCount_;
        it = sizes.emplace(key, Entry{Upload(s, "a text label"), w, h, 0}).first;
    }
    it->second.lastUsed = frame_;
    return it->second;
}

// Measures with the font alone, so asking for a width creates no texture.
int TextureCache::TextWidth(const std::string& text, int pixelHeight, bool bold) {
    if (text.empty()) return 0;
    int w = 0, h = 0;
    if (TTF_SizeUTF8(fonts_.Text(pixelHeight, bold), text.c_str(), &w, &h) != 0)
        throw ContentError("text \"" + text + "\": cannot measure: " + TTF_GetError());
    return w;
}

void TextureCache::EndFrame() {
    ++frame_;
    // Sweeping only every 120 frames lets an entry outlive its limit a little: a label last used
    // in frame 1000 expires after 1600 and goes at 1680.
    if (frame_ % kSweepEvery != 0) return;
    auto sweep = [&](auto& sizes, uint64_t idle, size_t& count) {
        for (auto s = sizes.begin(); s != sizes.end();) {
            if (s->second.lastUsed + idle < frame_) {
                // An atlas page stays with the cooked art, whose other pictures may be on it.
                if (s->second.shared) {
                    s = sizes.erase(s);
                    continue;
                }
                SDL_DestroyTexture(s->second.texture);
                s = sizes.erase(s);
                --count;
            } else {
                ++s;
            }
        }
    };
    // A picture keeps its record (its size is cheap to keep); a text that is gone goes entirely.
    for (auto& [id, pic] : art_) sweep(pic.sizes, kArtIdleFrames, artCount_);
    for (auto it = text_.begin(); it != text_.end();) {
        sweep(it->second, kTextIdleFrames, textCount_);
        it = it->second.empty() ? text_.erase(it) : std::next(it);
    }
}

}  // namespace tidy::sdl
