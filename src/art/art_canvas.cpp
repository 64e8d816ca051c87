/*
 * Paints masks, gradients and transformed pictures into a float RGBA image held premultiplied,
 * each by the same step: the source plus what is there times one minus the source's alpha. Affine
 * takes (x, y) to (a*x + c*y + e, b*x + d*y + f). The fills take colours with straight alpha,
 * while Draw samples premultiplied pictures. Draw needs its levels as Levels builds them, full
 * size first and each half the one before, because it derives a level's scale from its index
 * alone.
 */
#include "art/art_canvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tidy::art {

Affine Affine::Rotate(float degrees) {
    const float r = degrees * std::numbers::pi_v<float> / 180.f;
    const float cs = std::cos(r), sn = std::sin(r);
    return {cs, sn, -sn, cs, 0.f, 0.f};
}

// The right-hand map is applied first. Draw relies on this to go from canvas to full-size picture
// and only then down to the chosen level.
Affine Affine::operator*(const Affine& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,     a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.e + c * o.f + e, b * o.e + d * o.f + f};
}

Affine Affine::Inverse() const {
    const float det = Det();
    // A map squashed flat has no inverse, so this one sends every point to (-1e9, -1e9). Draw then
    // finds each pixel far outside the picture and paints nothing.
    if (std::fabs(det) < 1e-12f) return {0.f, 0.f, 0.f, 0.f, -1e9f, -1e9f};
    const float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return {ia, ib, ic, id, -(ia * e + ic * f), -(ib * e + id * f)};
}

void Canvas::Fill(const Coverage& cov, Rgba color) {
    for (int y = cov.Y0(); y < cov.Y0() + cov.H(); ++y) {
        for (int x = cov.X0(); x < cov.X0() + cov.W(); ++x) {
            const float k = cov.At(x, y) * color.a;
            if (k <= 0.f) continue;
            float* p = img_.At(x, y);
            const float keep = 1.f - k;
            p[0] = color.r * k + p[0] * keep;
            p[1] = color.g * k + p[1] * keep;
            p[2] = color.b * k + p[2] * keep;
            p[3] = k + p[3] * keep;
        }
    }
}

void Canvas::FillGradient(const Coverage& cov, Rgba from, Rgba to, bool vertical, float p0,
                          float p1) {
    // Keeps the division defined when p0 and p1 meet, which turns the ramp into a hard step at p0.
    // p1 may lie below p0: from 10 to 0, position 2.5 gives -7.5 / -10 = 0.75.
    const float span = std::fabs(p1 - p0) < 1e-6f ? 1e-6f : p1 - p0;
    for (int y = cov.Y0(); y < cov.Y0() + cov.H(); ++y) {
        for (int x = cov.X0(); x < cov.X0() + cov.W(); ++x) {
            const float c = cov.At(x, y);
            if (c <= 0.f) continue;
            const float pos = vertical ? float(y) + 0.5f : float(x) + 0.5f;
            const float t = std::clamp((pos - p0) / span, 0.f, 1.f);
            // Interpolate premultiplied, so a fade to transparent does not darken.
            const float fa = from.a * (1.f - t), ta = to.a * t;
            const float a = fa + ta;
            const float r = from.r * fa + to.r * ta;
            const float g = from.g * fa + to.g * ta;
            const float b = from.b * fa + to.b * ta;
            float* p = img_.At(x, y);
            const float keep = 1.f - a * c;
            p[0] = r * c + p[0] * keep;
            p[1] = g * c + p[1] * keep;
            p[2] = b * c + p[2] * keep;
            p[3] = a * c + p[3] * keep;
        }
    }
}

void Canvas::Draw(const std::vector<Image>& levels, const Affine& srcToDst, const ColorOps& ops) {
    if (levels.empty() || levels[0].w <= 0 || levels[0].h <= 0) return;
    // Pick the copy whose size is closest to the size drawn, so shrinking stays smooth.
    const float scale = std::sqrt(std::fabs(srcToDst.Det()));
    int level = 0;
    // Only shrinking uses a smaller copy. At scale 0.25, log2(4) + 0.5 floors to level 2; at 0.75
    // the sum is about 0.92 and level 0 stays. The change to level 1 comes near 0.707.
    if (scale > 0.f && scale < 1.f) {
        level =
            std::clamp(int(std::floor(std::log2(1.f / scale) + 0.5f)), 0, int(levels.size()) - 1);
    }
    const Image& src = levels[size_t(level)];
    const float lf = float(1 << level);
    const float w0 = float(levels[0].w), h0 = float(levels[0].h);
    const Pt corners[4] = {srcToDst.Apply({0.f, 0.f}), srcToDst.Apply({w0, 0.f}),
                           srcToDst.Apply({0.f, h0}), srcToDst.Apply({w0, h0})};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Pt& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // One pixel wider on each side for the soft edge that sampling leaves around the picture, then
    // clipped to the canvas so that the running out pointer stays in its row.
    const int x0 = std::max(0, int(std::floor(minX)) - 1);
    const int x1 = std::min(img_.w, int(std::ceil(maxX)) + 1);
    const int y0 = std::max(0, int(std::floor(minY)) - 1);
    const int y1 = std::min(img_.h, int(std::ceil(maxY)) + 1);
    if (x0 >= x1 || y0 >= y1) return;
    const Affine inv = Affine::Scale(1.f / lf, 1.f / lf) * srcToDst.Inverse();
    const int sw = src.w, sh = src.h;
    const float* s = src.px.data();
    auto texel = [&](int x, int y, int ch) -> float {
        // Outside counts as transparent, so the border fades: at u = -0.5 half of the first texel
        // remains.
        if (x < 0 || y < 0 || x >= sw || y >= sh) return 0.f;
        return s[(size_t(y) * size_t(sw) + size_t(x)) * 4 + size_t(ch)];
    };
    const float tr = ops.tint[0], tg = ops.tint[1], tb = ops.tint[2];
    for (int y = y0; y < y1; ++y) {
        const float py = float(y) + 0.5f;
        // Both halves deal in pixel centres: with no scaling or shift, x = 3 gives 3.5 - 0.5 = 3,
        // exactly on a texel, so the picture is copied without blur. Along the row, u and v then
        // only need inv.a and inv.b added.
        float u = inv.a * (float(x0) + 0.5f) + inv.c * py + inv.e - 0.5f;
        float v = inv.b * (float(x0) + 0.5f) + inv.d * py + inv.f - 0.5f;
        float* out = img_.At(x0, y);
        for (int x = x0; x < x1; ++x, u += inv.a, v += inv.b, out += 4) {
            if (u <= -1.f || v <= -1.f || u >= float(sw) || v >= float(sh)) continue;
            const int ix = int(std::floor(u)), iy = int(std::floor(v));
            const float fx = u - float(ix), fy = v - float(iy);
            float c[4];
            // With all four neighbours inside, they are read by offset without bounds tests: 4
            // floats to the next texel, sw * 4 to the next row.
            const bool inside = ix >= 0 && iy >= 0 && ix + 1 < sw && iy + 1 < sh;
            for (int ch = 0; ch < 4; ++ch) {
                float t00, t10, t01, t11;
                if (inside) {
                    const float* p = s + (size_t(iy) * size_t(sw) + size_t(ix)) * 4 + size_t(ch);
                    t00 = p[0];
                    t10 = p[4];
                    t01 = p[size_t(sw) * 4];
                    t11 = p[size_t(sw) * 4 + 4];
                } else {
                    t00 = texel(ix, iy, ch);
                    t10 = texel(ix + 1, iy, ch);
                    t01 = texel(ix, iy + 1, ch);
                    t11 = texel(ix + 1, iy + 1, ch);
                }
                c[ch] =
                    (t00 * (1.f - fx) + t10 * fx) * (1.f - fy) + (t01 * (1.f - fx) + t11 * fx) * fy;
            }
            if (c[3] <= 0.f) continue;
            if (ops.gray > 0.f) {
                const float l = 0.299f * c[0] + 0.587f * c[1] + 0.114f * c[2];
                for (int ch = 0; ch < 3; ++ch) c[ch] += (l - c[ch]) * ops.gray;
            }
            const float al = ops.alpha;
            // Alpha scales the colour too, as premultiplied values require; the tint leaves sa
            // alone.
            const float sr = c[0] * tr * al, sg = c[1] * tg * al, sb = c[2] * tb * al;
            const float sa = c[3] * al;
            const float keep = 1.f - sa;
            out[0] = sr + out[0] * keep;
            out[1] = sg + out[1] * keep;
            out[2] = sb + out[2] * keep;
            out[3] = sa + out[3] * keep;
        }
    }
}

std::vector<Image> Canvas::Levels(Image base, int minSize) {
    std::vector<Image> out;
    out.push_back(std::move(base));
    // Both sides must still be at least minSize after halving: 100 x 60 with minSize 16 gives 50 x
    // 30 and stops there, as 30 is below 32. minSize has to be at least 1 for the loop to end.
    while (out.back().w >= 2 * minSize && out.back().h >= 2 * minSize) {
        const Image& big = out.back();
        Image half(big.w / 2, big.h / 2);
        for (int y = 0; y < half.h; ++y) {
            for (int x = 0; x < half.w; ++x) {
                const float* a = big.At(2 * x, 2 * y);
                const float* b = big.At(2 * x + 1, 2 * y);
                const float* c = big.At(2 * x, 2 * y + 1);
                const float* d = big.At(2 * x + 1, 2 * y + 1);
                float* o = half.At(x, y);
                for (int ch = 0; ch < 4; ++ch) o[ch] = 0.25f * (a[ch] + b[ch] + c[ch] + d[ch]);
            }
        }
        // big refers to an element of out and may dangle once this grows the vector, so half is
        // filled completely before it.
        out.push_back(std::move(half));
    }
    return out;
}

}  // namespace tidy::art
