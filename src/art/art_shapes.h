// Outlines of the procedural shapes, in pixel coordinates. All outlines come out wound the same
// way, so the pieces of one shape unite when they are covered together.
#pragma once

#include <cstdint>
#include <vector>

#include "art/art_coverage.h"

namespace tidy::art::shapes {

// Maps design canvas units to pixels.
struct Scale {
    float sx = 1.f;
    float sy = 1.f;
    Pt operator()(float x, float y) const { return {x * sx, y * sy}; }
    float Avg() const { return 0.5f * (sx + sy); }
};

// Same small generator everywhere, so a seed gives the same picture on every platform.
class Random {
  public:
    explicit Random(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    uint64_t Next();
    float Uniform(float lo, float hi);  // [lo, hi)

  private:
    uint64_t state_;
};

void Orient(Path& path, bool reversed = false);
Path Reversed(Path path);

Path RoundRect(float x, float y, float w, float h, float radius, const Scale& s);
Path Ellipse(float cx, float cy, float rx, float ry, const Scale& s);
// A polyline stroked with round joins and caps; closed joins the last point to the first.
std::vector<Path> Stroke(const std::vector<Pt>& designPts, float width, bool closed,
                         const Scale& s);
std::vector<Path> Blob(float cx, float cy, float r, uint32_t seed, int lumps, const Scale& s);
std::vector<Path> Specks(float x, float y, float w, float h, int count, uint32_t seed,
                         float minSize, float maxSize, const Scale& s);
// arc0..arc1: degrees clockwise from +x on the canvas; a full turn closes the rings.
std::vector<Path> Web(float cx, float cy, float r, int spokes, int rings, float width, float arc0,
                      float arc1, const Scale& s);

}  // namespace tidy::art::shapes
