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
// of halved copies so that small pictures are filtered, not aliased). Each font is opened when
// it is first needed: a game drawing from cooked atlases may need none of them for a long while.
class Fonts {
  public:
    static std::filesystem::path DefaultEmojiFont();
    static std::filesystem::path DefaultTextFont();
    static std::filesystem::path DefaultBoldFont();

    // Throws ArtError naming the file when a font file is missing; one that is there but cannot
    // be opened throws the same on first use.
    explicit Fonts(std::filesystem::path emojiFont = DefaultEmojiFont(),
                   std::filesystem::path textFont = DefaultTextFont(),
                   std::filesystem::path boldFont = DefaultBoldFont());
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // Throws ArtError (as every use of a font) when the font cannot be opened.
    bool HasEmoji(char32_t codePoint) const;

    // The glyph as square premultiplied images: [0] full size (128 px), each further one half
    // the one before. Throws ArtError when the font has no such glyph.
    const std::vector<Image>& EmojiChain(char32_t codePoint);

    // The text font at a point size giving a line height of pixelHeight.
    TTF_Font* Text(int pixelHeight, bool bold);

  private:
    struct GlyphChain;
    struct Face {
        std::filesystem::path file;
        int pointSize = 0;
        const char* what = "";
        TTF_Font* font = nullptr;
    };
    TTF_Font* Open(Face& face) const;
    // Opened on first use, from const look-ups too.
    mutable Face emoji_, regular_, bold_;
    mutable bool ownsTtf_ = false;
    std::map<char32_t, std::unique_ptr<GlyphChain>> glyphs_;
    GlyphChain& Chain(char32_t codePoint);
};

}  // namespace tidy::art
