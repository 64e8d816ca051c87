// Rasteriser for the game's pictures: art recipes (JSON, see docs/content.md) become RGBA surfaces.
// Colour emoji come from Noto Color Emoji, text from DejaVu Sans; everything else is drawn from
// shapes with anti-aliased edges.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "backend/sdl/art_image.h"

namespace tidy::art {

// One line: where + JSON path + what was expected.
struct ArtError : std::runtime_error {
    using runtime_error::runtime_error;
};

// The fonts the pictures are drawn with. Emoji glyphs are rendered once and kept (with a chain
// of halved copies so that small pictures are filtered, not aliased).
class Fonts {
  public:
    static std::filesystem::path DefaultEmojiFont();
    static std::filesystem::path DefaultTextFont();
    static std::filesystem::path DefaultBoldFont();

    // Throws ArtError naming the file when a font cannot be opened.
    explicit Fonts(std::filesystem::path emojiFont = DefaultEmojiFont(),
                   std::filesystem::path textFont = DefaultTextFont(),
                   std::filesystem::path boldFont = DefaultBoldFont());
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    bool HasEmoji(char32_t codePoint) const;

    // The glyph as square premultiplied images: [0] full size (128 px), each further one half
    // the one before. Throws ArtError when the font has no such glyph.
    const std::vector<Image>& EmojiChain(char32_t codePoint);

    // The text font at a point size giving a line height of pixelHeight.
    TTF_Font* Text(int pixelHeight, bool bold);

  private:
    struct GlyphChain;
    TTF_Font* emoji_ = nullptr;
    TTF_Font* regular_ = nullptr;
    TTF_Font* bold_ = nullptr;
    bool ownsTtf_ = false;
    std::map<char32_t, std::unique_ptr<GlyphChain>> glyphs_;
    GlyphChain& Chain(char32_t codePoint);
};

// Checks a recipe against the format; throws ArtError "where: path: expected ..." on the first
// mistake. With fonts given, emoji are also checked against the emoji font.
void Validate(const nlohmann::json& recipe, std::string_view where, const Fonts* fonts = nullptr);

// Draws the recipe's design canvas onto widthPx x heightPx pixels. Returns an SDL_PIXELFORMAT_RGBA32
// surface with straight (not premultiplied) alpha, as SDL's blend mode expects; the caller frees
// it. Throws ArtError (where "art") for a recipe that does not validate.
SDL_Surface* Rasterize(const nlohmann::json& recipe, int widthPx, int heightPx, Fonts& fonts);

// Same, into the float working format (used by tools that compose several pictures).
Image RasterizeImage(const nlohmann::json& recipe, int widthPx, int heightPx, Fonts& fonts);

// One line of white text (the caller tints it), pixelHeight px tall; RGBA32, caller frees.
// An empty text gives a 1 px wide transparent surface.
SDL_Surface* RenderText(const std::string& utf8, int pixelHeight, bool bold, Fonts& fonts);

// Conversions between the working format and SDL surfaces.
SDL_Surface* ToSurface(const Image& image);
Image FromSurface(SDL_Surface* surface);

}  // namespace tidy::art
