#include "art/art_coverage.h"

#include <algorithm>
#include <cmath>

namespace tidy::art {

Coverage::Coverage(float x0, float y0, float x1, float y1, float pad, int canvasW, int canvasH) {
    x0_ = std::max(0, int(std::floor(x0 - pad)));
    y0_ = std::max(0, int(std::floor(y0 - pad)));
    int xe = std::min(canvasW, int(std::ceil(x1 + pad)));
    int ye = std::min(canvasH, int(std::ceil(y1 + pad)));
    w_ = std::max(0, xe - x0_);
    h_ = std::max(0, ye - y0_);
    // Two spare columns: an edge at the right border still writes its last cell.
    stride_ = w_ + 2;
    acc_.assign(size_t(stride_) * size_t(h_), 0.f);
}

void Coverage::Bounds(const std::vector<Path>& paths, float& x0, float& y0, float& x1, float& y1) {
    x0 = y0 = 1e30f;
    x1 = y1 = -1e30f;
    for (const Path& p : paths) {
        for (const Pt& q : p) {
            x0 = std::min(x0, q.x);
            y0 = std::min(y0, q.y);
            x1 = std::max(x1, q.x);
            y1 = std::max(y1, q.y);
        }
    }
    if (x0 > x1) x0 = y0 = x1 = y1 = 0.f;
}

void Coverage::Add(const Path& path) {
    if (Empty() || path.size() < 3) return;
    for (size_t i = 0; i < path.size(); ++i) {
        const Pt& a = path[i];
        const Pt& b = path[(i + 1) % path.size()];
        Edge(a.x - float(x0_), a.y - float(y0_), b.x - float(x0_), b.y - float(y0_));
    }
}

// Adds the signed area that the edge a->b contributes to each cell of the rows it crosses; the
// running sum along a row is then the winding-weighted coverage. x is clamped into the box:
// everything left of it only shifts area onto column 0, which leaves the running sums inside the
// box as they are.
void Coverage::Edge(float ax, float ay, float bx, float by) {
    if (ay == by) return;
    float dir = 1.f;
    if (ay > by) {
        std::swap(ax, bx);
        std::swap(ay, by);
        dir = -1.f;
    }
    const float fh = float(h_);
    if (by <= 0.f || ay >= fh) return;
    const float dxdy = (bx - ax) / (by - ay);
    float x = ax;
    float ystart = ay;
    if (ystart < 0.f) {
        x -= ystart * dxdy;
        ystart = 0.f;
    }
    const float yend = std::min(by, fh);
    const float fw = float(w_);
    const int yFirst = int(ystart);
    const int yLast = int(std::ceil(yend));
    for (int y = yFirst; y < yLast; ++y) {
        const float dy = std::min(float(y + 1), yend) - std::max(float(y), ystart);
        const float xnext = x + dxdy * dy;
        const float d = dy * dir;
        const float xa = std::clamp(x, 0.f, fw);
        const float xb = std::clamp(xnext, 0.f, fw);
        float* row = &acc_[size_t(y) * size_t(stride_)];
        const float lo = std::min(xa, xb);
        const float hi = std::max(xa, xb);
        const float loFloor = std::floor(lo);
        const int loI = int(loFloor);
        const float hiCeil = std::ceil(hi);
        const int hiI = int(hiCeil);
        if (hiI <= loI + 1) {
            // The edge stays within one column in this row.
            const float xmf = 0.5f * (xa + xb) - loFloor;
            row[loI] += d - d * xmf;
            row[loI + 1] += d * xmf;
        } else {
            const float s = 1.f / (hi - lo);
            const float lof = lo - loFloor;
            const float a0 = 0.5f * s * (1.f - lof) * (1.f - lof);
            const float hif = hi - hiCeil + 1.f;
            const float am = 0.5f * s * hif * hif;
            row[loI] += d * a0;
            if (hiI == loI + 2) {
                row[loI + 1] += d * (1.f - a0 - am);
            } else {
                const float a1 = s * (1.5f - lof);
                row[loI + 1] += d * (a1 - a0);
                for (int xi = loI + 2; xi < hiI - 1; ++xi) row[xi] += d * s;
                const float a2 = a1 + float(hiI - loI - 3) * s;
                row[hiI - 1] += d * (1.f - a2 - am);
            }
            row[hiI] += d * am;
        }
        x = xnext;
    }
}

void Coverage::Finish(float blurPx) {
    cov_.assign(size_t(w_) * size_t(h_), 0.f);
    for (int y = 0; y < h_; ++y) {
        const float* row = &acc_[size_t(y) * size_t(stride_)];
        float* out = &cov_[size_t(y) * size_t(w_)];
        float sum = 0.f;
        for (int x = 0; x < w_; ++x) {
            sum += row[x];
            out[x] = std::min(1.f, std::fabs(sum));
        }
    }
    acc_.clear();
    acc_.shrink_to_fit();
    // Three box passes come close to a gaussian; blurPx is about the width of the soft edge.
    const int radius = int(std::lround(blurPx / 3.f));
    if (radius > 0) {
        for (int pass = 0; pass < 3; ++pass) BoxBlur(radius);
    }
}

void Coverage::BoxBlur(int r) {
    std::vector<float> line(size_t(std::max(w_, h_)));
    const float inv = 1.f / float(2 * r + 1);
    auto blur1d = [&](float* data, int n, int step) {
        for (int i = 0; i < n; ++i) line[size_t(i)] = data[size_t(i) * size_t(step)];
        float sum = 0.f;
        for (int i = -r; i <= r; ++i) {
            if (i >= 0 && i < n) sum += line[size_t(i)];
        }
        for (int i = 0; i < n; ++i) {
            data[size_t(i) * size_t(step)] = sum * inv;
            const int add = i + r + 1;
            const int sub = i - r;
            if (add < n) sum += line[size_t(add)];
            if (sub >= 0) sum -= line[size_t(sub)];
        }
    };
    for (int y = 0; y < h_; ++y) blur1d(&cov_[size_t(y) * size_t(w_)], w_, 1);
    for (int x = 0; x < w_; ++x) blur1d(&cov_[size_t(x)], h_, w_);
}

}  // namespace tidy::art
