// Anti-aliased coverage of filled outlines: exact area coverage per pixel, computed by
// accumulating signed edge areas along each row. Outlines of one shape may overlap (union) when
// they wind the same way; an outline wound the other way cuts a hole.
#pragma once

#include <cstddef>
#include <vector>

namespace tidy::art {

struct Pt {
    float x = 0.f;
    float y = 0.f;
};
using Path = std::vector<Pt>;  // closed outline, pixel coordinates

class Coverage {
  public:
    // Covers the pixel box [x0, x1) x [y0, y1) grown by pad on every side and clipped to the
    // canvas canvasW x canvasH. Nothing outside the box can be covered.
    Coverage(float x0, float y0, float x1, float y1, float pad, int canvasW, int canvasH);

    // Bounding box of paths, for the constructor.
    static void Bounds(const std::vector<Path>& paths, float& x0, float& y0, float& x1, float& y1);

    void Add(const Path& path);
    // Turns the accumulated edges into coverage 0..1, then softens the edges by blurPx (0: none).
    void Finish(float blurPx = 0.f);

    bool Empty() const { return w_ <= 0 || h_ <= 0; }
    int X0() const { return x0_; }
    int Y0() const { return y0_; }
    int W() const { return w_; }
    int H() const { return h_; }
    // Coverage at canvas pixel (x, y), which must lie inside the box.
    float At(int x, int y) const { return cov_[size_t(y - y0_) * size_t(w_) + size_t(x - x0_)]; }

  private:
    void Edge(float ax, float ay, float bx, float by);
    void BoxBlur(int radius);

    int x0_ = 0, y0_ = 0, w_ = 0, h_ = 0;
    int stride_ = 0;
    std::vector<float> acc_;
    std::vector<float> cov_;
};

}  // namespace tidy::art
