// Painting onto the working picture: covered areas in a colour or a gradient, and transformed
// pictures (emoji, text, groups) with bilinear filtering. All blending is source-over on
// premultiplied colour.
#pragma once

#include <vector>

#include "art/art_coverage.h"
#include "art/art_image.h"

namespace tidy::art {

// x' = a x + c y + e, y' = b x + d y + f (pixel space, y down).
struct Affine {
    float a = 1.f, b = 0.f, c = 0.f, d = 1.f, e = 0.f, f = 0.f;

    static Affine Translate(float x, float y) { return {1.f, 0.f, 0.f, 1.f, x, y}; }
    static Affine Scale(float sx, float sy) { return {sx, 0.f, 0.f, sy, 0.f, 0.f}; }
    // Positive degrees turn clockwise on screen (y points down).
    static Affine Rotate(float degrees);

    Affine operator*(const Affine& o) const;  // apply o first, then this
    Affine Inverse() const;
    Pt Apply(Pt p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
    float Det() const { return a * d - b * c; }
};

struct ColorOps {
    float tint[3] = {1.f, 1.f, 1.f};  // multiplies the colour
    float gray = 0.f;                 // 0 keeps the colour, 1 is fully desaturated
    float alpha = 1.f;
};

// A colour as straight (not premultiplied) RGBA in 0..1.
struct Rgba {
    float r = 0.f, g = 0.f, b = 0.f, a = 1.f;
};

class Canvas {
  public:
    explicit Canvas(Image& image) : img_(image) {}

    void Fill(const Coverage& cov, Rgba color);
    // Colour runs from `from` at axis position p0 to `to` at p1 (px along y when vertical).
    void FillGradient(const Coverage& cov, Rgba from, Rgba to, bool vertical, float p0, float p1);
    // Draws a picture given as a chain of halved copies (level 0 full size) through srcToDst,
    // which maps level-0 pixel coordinates to this canvas.
    void Draw(const std::vector<Image>& levels, const Affine& srcToDst, const ColorOps& ops);

    // Halves the picture until it is smaller than minSize.
    static std::vector<Image> Levels(Image base, int minSize = 8);

  private:
    Image& img_;
};

}  // namespace tidy::art
