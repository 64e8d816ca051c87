// The fonts the game's pictures are drawn with: SDL_ttf renders the glyphs.
#pragma once

#include <SDL_ttf.h>

#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include "art/art_image.h"

namespace tidy::art {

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

}  // namespace tidy::art
