/*
 * Opens the emoji, regular and bold fonts on demand, and turns emoji code points into cached
 * chains of square images. The constructor only checks that the files exist; the first real use
 * goes through Open, which starts SDL_ttf if needed and keeps the handle in its Face. An emoji
 * request looks in the glyph map first, and only on a miss renders, crops and halves the glyph.
 * Text resizes one shared handle per weight, so a returned font keeps its size only until the next
 * Text call for that weight.
 */
#include "art/art_fonts.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "art/art_canvas.h"
#include "art/art_error.h"
#include "art/art_raster.h"

namespace tidy::art {

namespace {

// Noto Color Emoji carries one bitmap size; this point size selects it.
constexpr int kEmojiPointSize = 109;
// Its bitmaps are 136 x 128 with the picture centred; the rasteriser works with a square.
constexpr int kEmojiSide = 128;

}  // namespace

struct Fonts::GlyphChain {
    std::vector<Image> levels;
};

std::filesystem::path Fonts::DefaultEmojiFont() {
    return "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
}
std::filesystem::path Fonts::DefaultTextFont() {
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}
std::filesystem::path Fonts::DefaultBoldFont() {
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
}

Fonts::Fonts(std::filesystem::path emojiFont, std::filesystem::path textFont,
             std::filesystem::path boldFont)
    : emoji_{std::move(emojiFont), kEmojiPointSize, "emoji"},
      regular_{std::move(textFont), 32, "text"},
      bold_{std::move(boldFont), 32, "bold text"} {
    // A font missing from the system is still told at start-up, not in the middle of play.
    for (const Face* f : {&emoji_, &regular_, &bold_}) {
        // The error_code overload reports an unreadable path as false, so it too ends in ArtError
        // and not in a filesystem exception.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(f->file, ec))
            throw ArtError(f->file.string() + ": cannot open the " + f->what +
                           " font (no such file)");
    }
}

Fonts::~Fonts() {
    glyphs_.clear();
    // Fonts must be closed while SDL_ttf is still running, so TTF_Quit comes last, and only if
    // this object started the library.
    for (Face* f : {&emoji_, &regular_, &bold_})
        if (f->font) TTF_CloseFont(f->font);
    if (ownsTtf_) TTF_Quit();
}

// A failed open leaves face.font null, so the next use tries again.
TTF_Font* Fonts::Open(Face& face) const {
    if (face.font) return face.font;
    if (!TTF_WasInit()) {
        if (TTF_Init() != 0)
            throw ArtError(std::string("fonts: TTF_Init failed: ") + TTF_GetError());
        ownsTtf_ = true;
    }
    face.font = TTF_OpenFont(face.file.string().c_str(), face.pointSize);
    if (!face.font)
        throw ArtError(face.file.string() + ": cannot open the " + face.what + " font (" +
                       TTF_GetError() + ")");
    return face.font;
}

bool Fonts::HasEmoji(char32_t codePoint) const {
    return TTF_GlyphIsProvided32(Open(emoji_), Uint32(codePoint)) != 0;
}

Fonts::GlyphChain& Fonts::Chain(char32_t codePoint) {
    auto it = glyphs_.find(codePoint);
    if (it != glyphs_.end()) return *it->second;
    if (!HasEmoji(codePoint)) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "emoji U+%04X: not in the emoji font", unsigned(codePoint));
        throw ArtError(buf);
    }
    SDL_Surface* glyph =
        TTF_RenderGlyph32_Blended(Open(emoji_), Uint32(codePoint), SDL_Color{255, 255, 255, 255});
    if (!glyph) throw ArtError(std::string("emoji: cannot render a glyph: ") + TTF_GetError());
    Image full = FromSurface(glyph);
    SDL_FreeSurface(glyph);
    // Crop (or pad) to a centred square so that "size" is both the height and the width.
    Image square(kEmojiSide, kEmojiSide);
    // A 136 x 128 bitmap gives dx = 4 and dy = 0, dropping four columns on each side. A smaller
    // one gives negative offsets, and the skipped pixels stay transparent because Image starts
    // zeroed.
    const int dx = (full.w - kEmojiSide) / 2, dy = (full.h - kEmojiSide) / 2;
    for (int y = 0; y < kEmojiSide; ++y) {
        for (int x = 0; x < kEmojiSide; ++x) {
            const int sx = x + dx, sy = y + dy;
            if (sx < 0 || sy < 0 || sx >= full.w || sy >= full.h) continue;
            const float* s = full.At(sx, sy);
            float* d = square.At(x, y);
            for (int c = 0; c < 4; ++c) d[c] = s[c];
        }
    }
    auto chain = std::make_unique<GlyphChain>();
    chain->levels = Canvas::Levels(std::move(square), 4);
    GlyphChain& ref = *chain;
    // The map owns the chain through a pointer and drops it only in the destructor, so references
    // handed out stay valid as glyphs are added.
    glyphs_.emplace(codePoint, std::move(chain));
    return ref;
}

const std::vector<Image>& Fonts::EmojiChain(char32_t codePoint) {
    return Chain(codePoint).levels;
}

TTF_Font* Fonts::Text(int pixelHeight, bool bold) {
    TTF_Font* font = Open(bold ? bold_ : regular_);
    // DejaVu's line height is about 1.16 times its point size; correct once after measuring.
    int pt = std::max(1, int(std::lround(pixelHeight / 1.164)));
    TTF_SetFontSize(font, pt);
    const int h = TTF_FontHeight(font);
    if (h > 0 && h != pixelHeight) {
        // For 32 px the first guess is 27 points; if that measured 31 px, the correction gives 27
        // * 32 / 31, rounded to 28. The result is not measured again, so the height can still be
        // slightly off.
        pt = std::max(1, int(std::lround(double(pt) * pixelHeight / h)));
        TTF_SetFontSize(font, pt);
    }
    return font;
}

}  // namespace tidy::art
