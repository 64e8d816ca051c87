/*
 * Paints a JSON recipe into a premultiplied float picture and converts such pictures to and from
 * SDL surfaces. RasterizeImage validates the recipe, derives the scale from design units to pixels
 * and lets Painter draw the layers in array order, later ones on top. Shapes become pixel
 * outlines, then coverage, then a fill; emoji, text and groups become pictures placed by an affine
 * transform. Groups recurse through Paint with the same scale. Painter reads required keys without
 * checking them, so validation has to come first.
 */
#include "art/art_raster.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "art/art_canvas.h"
#include "art/art_recipe.h"
#include "art/art_shapes.h"

namespace tidy::art {

namespace {

using nlohmann::json;
using shapes::Scale;

float F(const json& v) {
    return v.get<float>();
}
// Only an absent key yields the fallback; a present value of the wrong type makes get throw.
float Opt(const json& layer, const char* key, float fallback) {
    const auto it = layer.find(key);
    return it == layer.end() ? fallback : it->get<float>();
}
bool OptB(const json& layer, const char* key) {
    const auto it = layer.find(key);
    return it != layer.end() && it->get<bool>();
}
// The parse result is dereferenced untested, so the string must already be known to be a readable
// colour. The layer's alpha multiplies the colour's own: 0.5 on 0.5 gives 0.25.
Rgba Color(const json& layer, const char* key, float alpha) {
    Rgba c = *recipe::ParseColor(layer.at(key).get<std::string>());
    c.a *= alpha;
    return c;
}
std::vector<Pt> Points(const json& list) {
    std::vector<Pt> pts;
    pts.reserve(list.size());
    for (const json& p : list) pts.push_back({F(p[0]), F(p[1])});
    return pts;
}

// Pixel transform of a transform given in design units (for pictures already in pixels).
Affine ToPixels(const Scale& s, const Affine& design) {
    // Read right to left: pixels to design units, the transform, then back to pixels. With sx = 2
    // and a shift of 10 units, pixel 6 becomes 3, then 13, then 26, a move of 20 px.
    return Affine::Scale(s.sx, s.sy) * design * Affine::Scale(1.f / s.sx, 1.f / s.sy);
}

class Painter {
  public:
    explicit Painter(Fonts& fonts) : fonts_(fonts) {}

    // Used for the recipe's top level and again for each group's own canvas; every layer blends
    // over what img already holds.
    void Paint(const json& layers, Image& img, const Scale& s) {
        for (const json& layer : layers) Layer(layer, img, s);
    }

  private:
    void FillPaths(Image& img, const std::vector<Path>& paths, Rgba color, float blurDesign,
                   const Scale& s) {
        if (paths.empty() || color.a <= 0.f) return;
        float x0, y0, x1, y1;
        Coverage::Bounds(paths, x0, y0, x1, y1);
        const float blurPx = blurDesign * s.Avg();
        // The pad leaves room for the soft edge. A blurPx of 6 means three box passes of radius 2,
        // reaching 6 px outwards, and the pad is 1 + 9 = 10 px. A tighter box would cut the blur
        // off.
        Coverage cov(x0, y0, x1, y1, 1.f + blurPx * 1.5f, img.w, img.h);
        if (cov.Empty()) return;
        // All paths go into one coverage before Finish, which drops the edge accumulator.
        // Overlapping paths of the same winding therefore merge, and a translucent colour is not
        // blended twice where they meet.
        for (const Path& p : paths) cov.Add(p);
        cov.Finish(blurPx);
        Canvas(img).Fill(cov, color);
    }

    // Fill plus an outline drawn inside the edge.
    void FillAndOutline(Image& img, const json& layer, const Path& outer, const Path& inner,
                        bool innerEmpty, float alpha, const Scale& s) {
        const float blur = Opt(layer, "blur", 0.f);
        if (layer.contains("color")) FillPaths(img, {outer}, Color(layer, "color", alpha), blur, s);
        // Drawn after the fill so that it lies on top. The reversed inner path cancels the outer
        // one's winding, +1 - 1 = 0, and leaves just the band between them. With innerEmpty set
        // there is no hole and the outline colour covers the whole shape.
        if (layer.contains("outline")) {
            std::vector<Path> ring = {outer};
            if (!innerEmpty) ring.push_back(shapes::Reversed(inner));
            FillPaths(img, ring, Color(layer, "outline", alpha), blur, s);
        }
    }

    // The first matching key decides the layer's kind, so the order of the tests matters if
    // several are present. A layer with none of these keys paints nothing. Required keys are read
    // with const operator[], which nlohmann::json leaves undefined for a missing key; they must
    // have been checked beforehand.
    void Layer(const json& layer, Image& img, const Scale& s) {
        const float alpha = Opt(layer, "alpha", 1.f);
        if (layer.contains("emoji")) return Emoji(layer, img, s, alpha);
        if (layer.contains("text")) return Text(layer, img, s, alpha);
        if (layer.contains("group")) return Group(layer, img, s, alpha);
        const float blur = Opt(layer, "blur", 0.f);
        if (const auto it = layer.find("rect"); it != layer.end()) {
            const json& r = *it;
            const float x = F(r[0]), y = F(r[1]), w = F(r[2]), h = F(r[3]);
            const float radius = Opt(layer, "radius", 0.f);
            const float ow = Opt(layer, "outlineWidth", 2.f);
            // The outline takes ow from both sides: a width of 4 with ow = 2 leaves nothing
            // inside. Otherwise the inner corner radius shrinks by ow as well, 6 becoming 4, so
            // the band keeps its width round the corners.
            const bool innerEmpty = w <= 2.f * ow || h <= 2.f * ow;
            const Path outer = shapes::RoundRect(x, y, w, h, radius, s);
            const Path inner = innerEmpty
                                   ? Path{}
                                   : shapes::RoundRect(x + ow, y + ow, w - 2.f * ow, h - 2.f * ow,
                                                       std::max(0.f, radius - ow), s);
            return FillAndOutline(img, layer, outer, inner, innerEmpty, alpha, s);
        }
        if (const auto it = layer.find("ellipse"); it != layer.end()) {
            const json& e = *it;
            const float cx = F(e[0]), cy = F(e[1]), rx = F(e[2]), ry = F(e[3]);
            const float ow = Opt(layer, "outlineWidth", 2.f);
            // rx and ry are measured from the centre, so ow counts once here, not twice as for the
            // rectangle.
            const bool innerEmpty = rx <= ow || ry <= ow;
            const Path outer = shapes::Ellipse(cx, cy, rx, ry, s);
            const Path inner = innerEmpty ? Path{} : shapes::Ellipse(cx, cy, rx - ow, ry - ow, s);
            return FillAndOutline(img, layer, outer, inner, innerEmpty, alpha, s);
        }
        if (const auto it = layer.find("gradient"); it != layer.end()) {
            const json& r = *it;
            const float x = F(r[0]), y = F(r[1]), w = F(r[2]), h = F(r[3]);
            // A gradient runs top to bottom unless "vertical" is present and false.
            const bool vertical = !layer.contains("vertical") || layer["vertical"].get<bool>();
            const Path p = shapes::RoundRect(x, y, w, h, Opt(layer, "radius", 0.f), s);
            float x0, y0, x1, y1;
            Coverage::Bounds({p}, x0, y0, x1, y1);
            const float blurPx = blur * s.Avg();
            Coverage cov(x0, y0, x1, y1, 1.f + blurPx * 1.5f, img.w, img.h);
            if (cov.Empty()) return;
            cov.Add(p);
            cov.Finish(blurPx);
            // The colour axis ends at the rectangle's own edges, not at the padded box, so blur
            // does not shift the colours. With y = 10, h = 20 and sy = 2 it runs from 20 to 60 px.
            const float p0 = vertical ? y * s.sy : x * s.sx;
            const float p1 = vertical ? (y + h) * s.sy : (x + w) * s.sx;
            Canvas(img).FillGradient(cov, Color(layer, "from", alpha), Color(layer, "to", alpha),
                                     vertical, p0, p1);
            return;
        }
        if (const auto it = layer.find("polygon"); it != layer.end()) {
            Path p;
            // Polygon points are scaled to pixels here, while the line below hands its points over
            // in design units together with s.
            for (const Pt& q : Points(*it)) p.push_back(s(q.x, q.y));
            return FillPaths(img, {p}, Color(layer, "color", alpha), blur, s);
        }
        if (const auto it = layer.find("line"); it != layer.end()) {
            return FillPaths(
                img, shapes::Stroke(Points(*it), F(layer["width"]), OptB(layer, "closed"), s),
                Color(layer, "color", alpha), blur, s);
        }
        if (const auto it = layer.find("blob"); it != layer.end()) {
            const json& b = *it;
            // The fallback seed is a constant, so blobs without a seed all use the same one.
            const uint32_t seed = layer.contains("seed") ? layer["seed"].get<uint32_t>() : 1u;
            const int lumps = layer.contains("lumps") ? layer["lumps"].get<int>() : 5;
            return FillPaths(img, shapes::Blob(F(b[0]), F(b[1]), F(b[2]), seed, lumps, s),
                             Color(layer, "color", alpha), blur, s);
        }
        if (const auto it = layer.find("specks"); it != layer.end()) {
            const json& r = *it;
            const json& size = layer["size"];
            return FillPaths(
                img,
                shapes::Specks(F(r[0]), F(r[1]), F(r[2]), F(r[3]), layer["count"].get<int>(),
                               layer["seed"].get<uint32_t>(), F(size[0]), F(size[1]), s),
                Color(layer, "color", alpha), blur, s);
        }
        if (const auto it = layer.find("web"); it != layer.end()) {
            const json& w = *it;
            // Without "arc" the web spans the full circle. Its fill passes a blur of 0, so a
            // "blur" key on this layer has no effect.
            float a0 = 0.f, a1 = 360.f;
            if (layer.contains("arc")) {
                a0 = F(layer["arc"][0]);
                a1 = F(layer["arc"][1]);
            }
            return FillPaths(
                img,
                shapes::Web(F(w[0]), F(w[1]), F(w[2]), layer["spokes"].get<int>(),
                            layer["rings"].get<int>(), Opt(layer, "width", 1.5f), a0, a1, s),
                Color(layer, "color", alpha), 0.f, s);
        }
    }

    // The transform, read right to left, centres the glyph on the origin, scales or flips it,
    // turns it and moves it to "center". Flips are negative scales and, because of that centring,
    // leave the glyph in place. A size of 64 on a 128 px glyph gives k = 0.5.
    void Emoji(const json& layer, Image& img, const Scale& s, float alpha) {
        const char32_t code = recipe::DecodeEmoji(layer["emoji"].get<std::string>()).code;
        const std::vector<Image>& levels = fonts_.EmojiChain(code);
        const float side = float(levels[0].w);
        const float k = F(layer["size"]) / side;
        const float fx = (OptB(layer, "flipX") ? -1.f : 1.f) * Opt(layer, "scaleX", 1.f) * k;
        const float fy = (OptB(layer, "flipY") ? -1.f : 1.f) * Opt(layer, "scaleY", 1.f) * k;
        const Affine design = Affine::Translate(F(layer["center"][0]), F(layer["center"][1])) *
                              Affine::Rotate(Opt(layer, "rot", 0.f)) * Affine::Scale(fx, fy) *
                              Affine::Translate(-0.5f * side, -0.5f * side);
        ColorOps ops;
        if (layer.contains("tint")) {
            // Only the tint's colour is used; its alpha is dropped, and opacity comes from the
            // layer alone.
            const Rgba t = Color(layer, "tint", 1.f);
            ops.tint[0] = t.r;
            ops.tint[1] = t.g;
            ops.tint[2] = t.b;
        }
        ops.gray = Opt(layer, "gray", 0.f);
        ops.alpha = alpha;
        Canvas(img).Draw(levels, Affine::Scale(s.sx, s.sy) * design, ops);
    }

    void Text(const json& layer, Image& img, const Scale& s, float alpha) {
        const float size = F(layer["size"]);
        // Text is rendered at its final pixel height, so one level is enough for drawing. Size 10
        // at sy = 1.25 gives 12.5, rounded to 13, and k = 10 / 13 takes up the rounding. The lower
        // bound matters because RenderText refuses heights below 1.
        const int hp = std::max(1, int(std::lround(size * s.sy)));
        SDL_Surface* surf =
            RenderText(layer["text"].get<std::string>(), hp, OptB(layer, "bold"), fonts_);
        std::vector<Image> levels;
        levels.push_back(FromSurface(surf));
        SDL_FreeSurface(surf);
        const float k = size / float(hp);
        const Image& t = levels[0];
        const Affine design = Affine::Translate(F(layer["center"][0]), F(layer["center"][1])) *
                              Affine::Rotate(Opt(layer, "rot", 0.f)) * Affine::Scale(k, k) *
                              Affine::Translate(-0.5f * float(t.w), -0.5f * float(t.h));
        const Affine toPixels = Affine::Scale(s.sx, s.sy) * design;
        if (layer.contains("outline")) {
            // The glyph image is already at pixel size, so the width converts by the line height.
            const float radius = Opt(layer, "outlineWidth", 2.f) / k;
            // The extra pixel holds the pen's soft edge, and pad must not be less than the pen's
            // reach in Spread.
            const int pad = int(std::ceil(radius)) + 1;
            std::vector<Image> ring;
            ring.push_back(Spread(t, radius, pad));
            // The ring picture is pad px larger on each side, so it is first shifted back by pad
            // to line up with the glyphs. It goes down before them, which keeps the letters on
            // top.
            Canvas(img).Draw(ring, toPixels * Affine::Translate(-float(pad), -float(pad)),
                             Tinted(Color(layer, "outline", alpha)));
        }
        Canvas(img).Draw(levels, toPixels, Tinted(Color(layer, "color", alpha)));
    }

    // Glyphs are white, so multiplying by the tint gives exactly this colour. c.a already includes
    // the layer's alpha when the colour comes from Color.
    static ColorOps Tinted(const Rgba& c) {
        ColorOps ops;
        ops.tint[0] = c.r;
        ops.tint[1] = c.g;
        ops.tint[2] = c.b;
        ops.alpha = c.a;
        return ops;
    }

    // White glyphs grown by `radius` px in every direction (a round pen, anti-aliased at its
    // edge), on a picture `pad` px larger on each side.
    static Image Spread(const Image& glyphs, float radius, int pad) {
        Image out(glyphs.w + 2 * pad, glyphs.h + 2 * pad);
        const int r = int(std::ceil(radius));
        std::vector<float> pen;  // coverage of each offset within the pen's square
        for (int dy = -r; dy <= r; ++dy) {
            for (int dx = -r; dx <= r; ++dx) {
                const float d = std::sqrt(float(dx * dx + dy * dy));
                // Coverage falls from 1 to 0 over one pixel centred on the radius. For radius 2.4,
                // an offset of 2 gives 0.9 and an offset of 3 gives 0.
                pen.push_back(std::clamp(radius + 0.5f - d, 0.f, 1.f));
            }
        }
        for (int y = 0; y < glyphs.h; ++y) {
            for (int x = 0; x < glyphs.w; ++x) {
                const float a = glyphs.At(x, y)[3];
                if (a <= 0.f) continue;
                // w steps through the pen in the order it was filled, dy outside and dx inside, so
                // both pairs of loops must keep the same order and range.
                const float* w = pen.data();
                for (int dy = -r; dy <= r; ++dy) {
                    float* row = out.At(x + pad - r, y + pad + dy);
                    for (int dx = 0; dx <= 2 * r; ++dx, ++w) {
                        float& dst = row[dx * 4 + 3];
                        // Taking the maximum keeps neighbouring pens from adding up: two pens of
                        // 0.6 on one pixel leave 0.6, so soft edges stay soft.
                        dst = std::max(dst, a * *w);
                    }
                }
            }
        }
        // The loop above wrote alpha only.
        for (size_t i = 0; i < out.px.size(); i += 4) {
            out.px[i] = out.px[i + 1] = out.px[i + 2] = out.px[i + 3];  // white, premultiplied
        }
        return out;
    }

    // A group paints its layers on a canvas of its own (the picture's canvas, or `frame`), then
    // places that canvas turned and scaled about `pivot`, which lands at `at` + `offset`.
    void Group(const json& layer, Image& img, const Scale& s, float alpha) {
        // The parent's size comes from the canvas being painted, converted back to design units;
        // inside a framed group that is the frame, not the whole picture.
        const float parentW = float(img.w) / s.sx, parentH = float(img.h) / s.sy;
        const bool framed = layer.contains("frame");
        const float fw = framed ? F(layer["frame"][0]) : parentW;
        const float fh = framed ? F(layer["frame"][1]) : parentH;
        const int pw = std::clamp(int(std::lround(fw * s.sx)), 1, 8192);
        const int ph = std::clamp(int(std::lround(fh * s.sy)), 1, 8192);
        Image sub(pw, ph);
        // The same scale is passed down, so nested layers keep their design units and pixel
        // density. Whatever falls outside the sub-canvas is cut off.
        Paint(layer["group"], sub, s);
        float px = 0.5f * fw, py = 0.5f * fh;
        if (layer.contains("pivot")) {
            px = F(layer["pivot"][0]);
            py = F(layer["pivot"][1]);
        }
        // Without "at", a framed group lands in the middle of its parent, while an unframed one
        // lands on its own pivot and so turns or scales in place.
        float ax = framed ? 0.5f * parentW : px, ay = framed ? 0.5f * parentH : py;
        if (layer.contains("at")) {
            ax = F(layer["at"][0]);
            ay = F(layer["at"][1]);
        }
        if (layer.contains("offset")) {
            ax += F(layer["offset"][0]);
            ay += F(layer["offset"][1]);
        }
        float kx = 1.f, ky = 1.f;
        if (const auto it = layer.find("scale"); it != layer.end()) {
            // A single number scales both axes alike; otherwise the value is read as an x, y pair.
            if (it->is_number()) {
                kx = ky = it->get<float>();
            } else {
                kx = F((*it)[0]);
                ky = F((*it)[1]);
            }
        }
        if (OptB(layer, "flipX")) kx = -kx;
        if (OptB(layer, "flipY")) ky = -ky;
        const Affine design = Affine::Translate(ax, ay) * Affine::Rotate(Opt(layer, "rot", 0.f)) *
                              Affine::Scale(kx, ky) * Affine::Translate(-px, -py);
        const Affine pixels = ToPixels(s, design);
        ColorOps ops;
        ops.alpha = alpha;
        std::vector<Image> levels;
        // The determinant is the factor by which the area changes. A scale of 0.7 gives 0.49 and
        // gets halved copies for filtering; 0.8 gives 0.64 and draws from the full size alone. The
        // absolute value is needed because a single flip makes the determinant negative.
        if (std::fabs(pixels.Det()) < 0.5f) {
            levels = Canvas::Levels(std::move(sub), 8);
        } else {
            levels.push_back(std::move(sub));
        }
        Canvas(img).Draw(levels, pixels, ops);
    }

    Fonts& fonts_;
};

}  // namespace

namespace {
std::atomic<uint64_t> g_rasterised{0};
}  // namespace

uint64_t RasterCount() {
    return g_rasterised.load();
}

Image RasterizeImage(const nlohmann::json& recipe, int widthPx, int heightPx, Fonts& fonts) {
    // Counted before validation, so a recipe that is then refused counts too. The counter is
    // atomic, so calls on several threads lose no increments.
    ++g_rasterised;
    Validate(recipe, "art", &fonts);
    if (widthPx < 1 || heightPx < 1 || widthPx > 8192 || heightPx > 8192) {
        throw ArtError("art: expected a picture size from 1 to 8192 px, got " +
                       std::to_string(widthPx) + " x " + std::to_string(heightPx));
    }
    // The design canvas is 128 x 128 units unless the recipe gives a size. Each axis scales on its
    // own: 256 x 128 px on the default canvas gives a scale of 2 by 1, which stretches the
    // picture.
    float cw = 128.f, ch = 128.f;
    if (recipe.contains("size")) {
        cw = recipe["size"][0].get<float>();
        ch = recipe["size"][1].get<float>();
    }
    Image img(widthPx, heightPx);
    Painter(fonts).Paint(recipe["layers"], img, Scale{float(widthPx) / cw, float(heightPx) / ch});
    return img;
}

// The caller owns the returned surface and must free it.
SDL_Surface* Rasterize(const nlohmann::json& recipe, int widthPx, int heightPx, Fonts& fonts) {
    return ToSurface(RasterizeImage(recipe, widthPx, heightPx, fonts));
}

// Returns white glyphs with straight alpha in RGBA byte order, on a surface the caller must free.
// Colour is applied later by tinting.
SDL_Surface* RenderText(const std::string& utf8, int pixelHeight, bool bold, Fonts& fonts) {
    if (pixelHeight < 1 || pixelHeight > 2048) {
        throw ArtError("text: expected a pixel height from 1 to 2048, got " +
                       std::to_string(pixelHeight));
    }
    TTF_Font* font = fonts.Text(pixelHeight, bold);
    // SDL_ttf reports an error for text of zero width, so empty text gets one transparent column
    // at full line height, and callers still receive a usable surface.
    if (utf8.empty()) {
        SDL_Surface* empty =
            SDL_CreateRGBSurfaceWithFormat(0, 1, TTF_FontHeight(font), 32, SDL_PIXELFORMAT_RGBA32);
        if (!empty) throw ArtError(std::string("text: cannot create a surface: ") + SDL_GetError());
        SDL_FillRect(empty, nullptr, 0);
        return empty;
    }
    SDL_Surface* raw = TTF_RenderUTF8_Blended(font, utf8.c_str(), SDL_Color{255, 255, 255, 255});
    if (!raw) throw ArtError("text \"" + utf8 + "\": cannot render: " + TTF_GetError());
    SDL_Surface* out = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    // raw is freed before out is checked, so it is released on the failing path as well.
    SDL_FreeSurface(raw);
    if (!out) throw ArtError(std::string("text: cannot convert a surface: ") + SDL_GetError());
    return out;
}

SDL_Surface* ToSurface(const Image& image) {
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormat(0, image.w, image.h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) throw ArtError(std::string("art: cannot create a surface: ") + SDL_GetError());
    for (int y = 0; y < image.h; ++y) {
        // Rows are stepped by pitch, since SDL may pad them beyond four bytes per pixel.
        Uint8* row = static_cast<Uint8*>(s->pixels) + size_t(y) * size_t(s->pitch);
        for (int x = 0; x < image.w; ++x) {
            const float* p = image.At(x, y);
            const float a = std::clamp(p[3], 0.f, 1.f);
            Uint8* o = row + size_t(x) * 4;
            // Handled apart because the colour is divided by alpha below.
            if (a <= 0.f) {
                o[0] = o[1] = o[2] = o[3] = 0;
                continue;
            }
            for (int c = 0; c < 3; ++c) {
                // Undoes the premultiplication: 0.25 at alpha 0.5 becomes 0.5 and is stored as
                // 128. The clamp keeps a channel slightly above its alpha from overflowing the
                // byte.
                o[c] = Uint8(std::lround(std::clamp(p[c] / a, 0.f, 1.f) * 255.f));
            }
            o[3] = Uint8(std::lround(a * 255.f));
        }
    }
    return s;
}

// Works on a converted copy, so any pixel format is read as RGBA bytes. Only that copy is freed
// here; the surface passed in stays the caller's.
Image FromSurface(SDL_Surface* surface) {
    SDL_Surface* s = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!s) throw ArtError(std::string("art: cannot convert a surface: ") + SDL_GetError());
    Image img(s->w, s->h);
    for (int y = 0; y < s->h; ++y) {
        const Uint8* row = static_cast<const Uint8*>(s->pixels) + size_t(y) * size_t(s->pitch);
        for (int x = 0; x < s->w; ++x) {
            const Uint8* p = row + size_t(x) * 4;
            const float a = float(p[3]) / 255.f;
            float* o = img.At(x, y);
            // Surface colours are straight, so each is multiplied by alpha to give the
            // premultiplied form that Canvas blends.
            o[0] = float(p[0]) / 255.f * a;
            o[1] = float(p[1]) / 255.f * a;
            o[2] = float(p[2]) / 255.f * a;
            o[3] = a;
        }
    }
    SDL_FreeSurface(s);
    return img;
}

}  // namespace tidy::art
