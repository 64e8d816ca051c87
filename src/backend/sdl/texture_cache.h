// Textures of the game's pictures and text labels. A picture comes from the cooked atlases when
// there is a fresh one of the size needed, else it is rasterised once per art id and size bucket, a
// label once per (text, pixel height, bold); both are kept while they are drawn and dropped after a
// long idle spell, so a frame that shows the same things as the last one creates nothing.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>

namespace tidy {
class ContentLibrary;
}
namespace tidy::art {
class Fonts;
}

namespace tidy::sdl {

class CookedArt;

class TextureCache {
  public:
    struct Entry {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        uint64_t lastUsed = 0;
        int x = 0, y = 0;     // where the picture lies in the texture (an atlas page)
        bool shared = false;  // an atlas page, owned by the cooked art
    };

    // `cooked` (may be null) must outlive the cache.
    TextureCache(SDL_Renderer* renderer, art::Fonts& fonts, ContentLibrary& content,
                 CookedArt* cooked = nullptr);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The picture `id` rasterised for a destination of widthPx x heightPx screen pixels (its own
    // aspect is kept; the caller stretches it). Throws ContentError for an unknown or bad picture.
    const Entry& Art(const std::string& id, float widthPx, float heightPx);
    // One line of white text pixelHeight px tall (the caller tints it).
    const Entry& Text(const std::string& text, int pixelHeight, bool bold);
    // The width in pixels one line of text takes, drawn as Text() draws it.
    int TextWidth(const std::string& text, int pixelHeight, bool bold);
    // A 1 x 1 white texture for flat colour rectangles.
    SDL_Texture* White() const { return white_; }

    // Ends a frame: entries idle for long are released.
    void EndFrame();

    // The bucket a destination size falls in: sizes within about 19% share a raster.
    static int Bucket(float longSidePx);
    static int BucketSide(int bucket);

    size_t ArtTextures() const { return artCount_; }
    size_t TextTextures() const { return textCount_; }
    uint64_t Rasterised() const { return rasterised_; }
    uint64_t FromAtlas() const { return fromAtlas_; }

  private:
    SDL_Texture* Upload(SDL_Surface* surface, const std::string& what);
    SDL_Renderer* renderer_;
    art::Fonts& fonts_;
    ContentLibrary& content_;
    SDL_Texture* white_ = nullptr;
    int maxSide_ = 4096;
    uint64_t frame_ = 1;
    uint64_t rasterised_ = 0;
    uint64_t fromAtlas_ = 0;
    CookedArt* cooked_;
    // Keyed by id (or text) first, so a look-up copies no string.
    struct Picture {
        float unitsW = 1, unitsH = 1;  // the picture's own size, for its aspect
        std::map<int, Entry> sizes;    // by bucket
    };
    std::unordered_map<std::string, Picture> art_;
    std::unordered_map<std::string, std::map<std::pair<int, bool>, Entry>> text_;
    size_t artCount_ = 0, textCount_ = 0;
};

}  // namespace tidy::sdl
