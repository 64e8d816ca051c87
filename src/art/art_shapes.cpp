/*
 * Builds polygon outlines in pixels from shapes given in design units. Curves become points whose
 * number grows with the pixel radius, and the builders pass each outline through Orient before
 * handing it out. Stroke makes a line from separate overlapping pieces, and Web is built from
 * Stroke calls. Blob and Specks take all their variation from one seeded Random, so adding,
 * removing or reordering a draw changes every value after it and thus the picture for a given
 * seed.
 */
#include "art/art_shapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tidy::art::shapes {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Shoelace sum over the edges, with the modulo closing the path. The points (0,0), (1,0), (1,1),
// (0,1) give +1, the reverse order -1, and an empty path 0.
float SignedArea(const Path& p) {
    float a = 0.f;
    for (size_t i = 0; i < p.size(); ++i) {
        const Pt& u = p[i];
        const Pt& v = p[(i + 1) % p.size()];
        a += u.x * v.y - v.x * u.y;
    }
    return 0.5f * a;
}

// Enough segments that the chord error stays well under a pixel.
int ArcSegments(float radiusPx, float angle) {
    // A radius of 11 px gives 13.2 segments per turn, so a quarter arc needs 3.3, rounded up to 4.
    // The clamp keeps tiny circles from turning into triangles and huge ones from growing without
    // limit.
    const float perTurn = std::clamp(radiusPx * 1.2f, 8.f, 256.f);
    return std::max(2, int(std::ceil(perTurn * angle / (2.f * kPi))));
}

void AddArc(Path& out, float cx, float cy, float rx, float ry, float a0, float a1) {
    const int n = ArcSegments(std::max(rx, ry), std::fabs(a1 - a0));
    // Both end points are included, so an arc gives n + 1 points and the next arc can join it by a
    // straight edge. Full circles stop at n - 1 instead, as point n would repeat point 0.
    for (int i = 0; i <= n; ++i) {
        const float a = a0 + (a1 - a0) * float(i) / float(n);
        out.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
    }
}

Path Circle(Pt c, float r) {
    Path p;
    const int n = ArcSegments(r, 2.f * kPi);
    p.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        const float a = 2.f * kPi * float(i) / float(n);
        p.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return p;
}

}  // namespace

uint64_t Random::Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

float Random::Uniform(float lo, float hi) {
    // Only the top 24 bits are used. A float holds them exactly, so u cannot round up to 1.
    const float u = float(Next() >> 40) / float(1ull << 24);
    return lo + (hi - lo) * u;
}

void Orient(Path& path, bool reversed) {
    const bool positive = SignedArea(path) >= 0.f;
    // By default a path with negative area is flipped and others stay; with reversed set it is the
    // other way round. An area of 0 counts as positive.
    if (positive == reversed) std::reverse(path.begin(), path.end());
}

Path Reversed(Path path) {
    std::reverse(path.begin(), path.end());
    return path;
}

Path RoundRect(float x, float y, float w, float h, float radius, const Scale& s) {
    const float X0 = x * s.sx, Y0 = y * s.sy, X1 = (x + w) * s.sx, Y1 = (y + h) * s.sy;
    // The two radii are limited separately. A 10 x 4 px box with radius 5 gets rx = 5 and ry = 2,
    // so its corners become elliptical instead of overlapping.
    const float rx = std::min(radius * s.sx, 0.5f * (X1 - X0));
    const float ry = std::min(radius * s.sy, 0.5f * (Y1 - Y0));
    Path p;
    if (rx <= 0.01f || ry <= 0.01f) {
        p = {{X0, Y0}, {X1, Y0}, {X1, Y1}, {X0, Y1}};
    } else {
        AddArc(p, X1 - rx, Y0 + ry, rx, ry, -0.5f * kPi, 0.f);
        AddArc(p, X1 - rx, Y1 - ry, rx, ry, 0.f, 0.5f * kPi);
        AddArc(p, X0 + rx, Y1 - ry, rx, ry, 0.5f * kPi, kPi);
        AddArc(p, X0 + rx, Y0 + ry, rx, ry, kPi, 1.5f * kPi);
    }
    Orient(p);
    return p;
}

Path Ellipse(float cx, float cy, float rx, float ry, const Scale& s) {
    Path p;
    const float RX = rx * s.sx, RY = ry * s.sy;
    const int n = ArcSegments(std::max(RX, RY), 2.f * kPi);
    p.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        const float a = 2.f * kPi * float(i) / float(n);
        p.push_back({cx * s.sx + RX * std::cos(a), cy * s.sy + RY * std::sin(a)});
    }
    Orient(p);
    return p;
}

std::vector<Path> Stroke(const std::vector<Pt>& designPts, float width, bool closed,
                         const Scale& s) {
    std::vector<Path> out;
    std::vector<Pt> pts;
    pts.reserve(designPts.size());
    for (const Pt& q : designPts) pts.push_back(s(q.x, q.y));
    // The points are already in pixels, so the width is scaled by the average of both axes and
    // stays even in all directions. Width 4 with scales 1 and 3 gives hw = 4.
    const float hw = 0.5f * width * s.Avg();
    // Returning on an empty list also protects the next line, where size() - 1 would wrap around.
    if (pts.empty() || hw <= 0.f) return out;
    const size_t segs = closed ? pts.size() : pts.size() - 1;
    for (size_t i = 0; i < segs; ++i) {
        const Pt a = pts[i];
        const Pt b = pts[(i + 1) % pts.size()];
        const float dx = b.x - a.x, dy = b.y - a.y;
        const float len = std::sqrt(dx * dx + dy * dy);
        // Repeated points have no direction and would divide by nearly zero.
        if (len < 1e-4f) continue;
        // The edge normal, scaled to half the width. From (0,0) to (10,0) with hw = 2 it is (0,2),
        // and the quad spans y from -2 to 2.
        const float nx = -dy / len * hw, ny = dx / len * hw;
        Path q = {
            {a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}};
        Orient(q);
        out.push_back(std::move(q));
    }
    // Joins and caps; a thin line needs none (its quads already meet within a pixel).
    if (hw > 0.75f) {
        // A lone point has no quad, so this circle is all that is drawn for it.
        for (const Pt& p : pts) {
            Path c = Circle(p, hw);
            Orient(c);
            out.push_back(std::move(c));
        }
    }
    return out;
}

std::vector<Path> Blob(float cx, float cy, float r, uint32_t seed, int lumps, const Scale& s) {
    Random rnd(seed);
    std::vector<Path> out;
    // Radius as a sum of a few waves with random phases: a soft, irregular outline.
    const int waves = std::max(0, lumps);
    std::vector<float> amp(static_cast<size_t>(waves)), phase(static_cast<size_t>(waves));
    for (int k = 0; k < waves; ++k) {
        // Later waves are weaker. With the validator's limit of 12 lumps the amplitudes add up to
        // less than 0.9, so the radius factor below stays positive and the outline cannot fold
        // through its centre.
        amp[size_t(k)] = rnd.Uniform(0.05f, 0.16f) / std::sqrt(float(k + 1));
        phase[size_t(k)] = rnd.Uniform(0.f, 2.f * kPi);
    }
    const int n = std::max(48, ArcSegments(r * s.Avg(), 2.f * kPi));
    std::vector<float> rad(static_cast<size_t>(n));
    float maxRad = 0.f;
    for (int i = 0; i < n; ++i) {
        const float a = 2.f * kPi * float(i) / float(n);
        float f = 1.f;
        // Whole numbers of waves per turn make the outline close without a step. They start at 2
        // because a single wave would mostly shift the blob sideways.
        for (int k = 0; k < waves; ++k)
            f += amp[size_t(k)] * std::sin(float(k + 2) * a + phase[size_t(k)]);
        rad[size_t(i)] = f;
        maxRad = std::max(maxRad, f);
    }
    // The main body keeps some room for the droplets inside r.
    const float body = (waves > 0 ? 0.82f : 1.f) * r / maxRad;
    Path p;
    // Dividing by maxRad puts the farthest bump at exactly 0.82 r, or 8.2 for r = 10. Without
    // waves this is a plain circle of radius r.
    for (int i = 0; i < n; ++i) {
        const float a = 2.f * kPi * float(i) / float(n);
        p.push_back(
            s(cx + body * rad[size_t(i)] * std::cos(a), cy + body * rad[size_t(i)] * std::sin(a)));
    }
    Orient(p);
    out.push_back(std::move(p));
    const int drops = waves > 0 ? 2 + int(rnd.Next() % 3) : 0;
    for (int d = 0; d < drops; ++d) {
        const float a = rnd.Uniform(0.f, 2.f * kPi);
        const float dr = r * rnd.Uniform(0.05f, 0.1f);
        // The droplet's outer edge touches r: with r = 10 and dr = 0.8 its centre lies at 9.2.
        const float dist = r - dr;
        out.push_back(Ellipse(cx + dist * std::cos(a), cy + dist * std::sin(a), dr, dr, s));
    }
    return out;
}

std::vector<Path> Specks(float x, float y, float w, float h, int count, uint32_t seed,
                         float minSize, float maxSize, const Scale& s) {
    Random rnd(seed);
    std::vector<Path> out;
    out.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        const float d = rnd.Uniform(minSize, std::max(minSize, maxSize) + 1e-4f);
        // The centre stays half a size inside the area. If the speck is wider than the area, the
        // range shrinks to almost nothing at x + d / 2 and the speck sticks out on the far side.
        const float px =
            rnd.Uniform(x + d * 0.5f, std::max(x + d * 0.5f, x + w - d * 0.5f) + 1e-4f);
        const float py =
            rnd.Uniform(y + d * 0.5f, std::max(y + d * 0.5f, y + h - d * 0.5f) + 1e-4f);
        // Crumbs are not round: a squashed, turned polygon of a few corners.
        const int corners = 5 + int(rnd.Next() % 4);
        const float rot = rnd.Uniform(0.f, 2.f * kPi);
        const float squash = rnd.Uniform(0.6f, 1.f);
        Path p;
        for (int c = 0; c < corners; ++c) {
            const float a = 2.f * kPi * float(c) / float(corners);
            const float rr = 0.5f * d * rnd.Uniform(0.75f, 1.f);
            // Squashing comes before turning; the other way round every speck would be flattened
            // along the same axis.
            const float ex = rr * std::cos(a), ey = rr * std::sin(a) * squash;
            p.push_back(s(px + ex * std::cos(rot) - ey * std::sin(rot),
                          py + ex * std::sin(rot) + ey * std::cos(rot)));
        }
        Orient(p);
        out.push_back(std::move(p));
    }
    return out;
}

std::vector<Path> Web(float cx, float cy, float r, int spokes, int rings, float width, float arc0,
                      float arc1, const Scale& s) {
    std::vector<Path> out;
    const float a0 = arc0 * kPi / 180.f, a1 = arc1 * kPi / 180.f;
    // On a full turn spoke n falls on spoke 0, so the angle is divided by n; otherwise the first
    // and last spokes lie on the ends of the arc. Four spokes stand at 0, 90, 180, 270 on a full
    // turn, but at 0, 30, 60, 90 on an arc from 0 to 90.
    const bool full = std::fabs(std::fabs(a1 - a0) - 2.f * kPi) < 1e-3f;
    const int n = std::max(2, spokes);
    auto spokeAngle = [&](int i) {
        return full ? a0 + (a1 - a0) * float(i) / float(n)
                    : a0 + (a1 - a0) * float(i) / float(std::max(1, n - 1));
    };
    auto add = [&](std::vector<Path> pieces) {
        for (Path& p : pieces) out.push_back(std::move(p));
    };
    for (int i = 0; i < n; ++i) {
        const float a = spokeAngle(i);
        add(Stroke({{cx, cy}, {cx + r * std::cos(a), cy + r * std::sin(a)}}, width, false, s));
    }
    // Each ring sags towards the centre between two spokes, like real silk.
    for (int k = 1; k <= rings; ++k) {
        // Keeps the outermost ring short of the spoke ends: r = 10 with 3 rings gives about 2.5,
        // 5.5 and 8.5.
        const float rr = r * (float(k) - 0.15f) / (float(rings) + 0.35f);
        std::vector<Pt> ring;
        const int gaps = full ? n : n - 1;
        for (int i = 0; i < gaps; ++i) {
            const float aa = spokeAngle(i), ab = spokeAngle(i + 1);
            for (int j = 0; j < 6; ++j) {
                // t stops at 5/6 because the next gap starts on the spoke itself. The sag is 1 at
                // a spoke and 0.84 halfway.
                const float t = float(j) / 6.f;
                const float a = aa + (ab - aa) * t;
                const float sag = 1.f - 0.16f * std::sin(kPi * t);
                ring.push_back({cx + rr * sag * std::cos(a), cy + rr * sag * std::sin(a)});
            }
        }
        // An open ring still lacks its point on the last spoke; a full one is closed by Stroke.
        if (!full) {
            const float a = spokeAngle(n - 1);
            ring.push_back({cx + rr * std::cos(a), cy + rr * std::sin(a)});
        }
        add(Stroke(ring, width * 0.8f, full, s));
    }
    return out;
}

}  // namespace tidy::art::shapes
