// Rasteriser for the game's pictures: art recipes (JSON, see docs/content.md) become RGBA surfaces.
// Colour emoji come from Noto Color Emoji, text from DejaVu Sans; everything else is drawn from
// shapes with anti-aliased edges.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "art/art_error.h"
#include "art/art_fonts.h"
#include "art/art_image.h"

namespace tidy::art {

// Checks a recipe against the format; throws ArtError "where: path: expected ..." on the first
// mistake. With fonts given, emoji are also checked against the emoji font.
void Validate(const nlohmann::json& recipe, std::string_view where, const Fonts* fonts = nullptr);

// Draws the recipe's design canvas onto widthPx x heightPx pixels. Returns an
// SDL_PIXELFORMAT_RGBA32 surface with straight (not premultiplied) alpha, as SDL's blend mode
// expects; the caller frees it. Throws ArtError (where "art") for a recipe that does not validate.
SDL_Surface* Rasterize(const nlohmann::json& recipe, int widthPx, int heightPx, Fonts& fonts);

// How many pictures this process has drawn from recipes (both calls above and below count): a
// run from cooked atlases, or a headless one, keeps it at 0.
uint64_t RasterCount();

// Same, into the float working format (used by tools that compose several pictures).
Image RasterizeImage(const nlohmann::json& recipe, int widthPx, int heightPx, Fonts& fonts);

// One line of white text (the caller tints it), pixelHeight px tall; RGBA32, caller frees.
// An empty text gives a 1 px wide transparent surface.
SDL_Surface* RenderText(const std::string& utf8, int pixelHeight, bool bold, Fonts& fonts);

// Conversions between the working format and SDL surfaces.
SDL_Surface* ToSurface(const Image& image);
Image FromSurface(SDL_Surface* surface);

}  // namespace tidy::art
