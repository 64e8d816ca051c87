// The rasteriser's working picture: premultiplied RGBA, float channels in 0..1.
#pragma once

#include <cstddef>
#include <vector>

namespace tidy::art {

struct Image {
    int w = 0;
    int h = 0;
    std::vector<float> px;  // w * h * 4, premultiplied

    Image() = default;
    Image(int width, int height)
        : w(width), h(height), px(size_t(width) * size_t(height) * 4, 0.f) {}

    float* At(int x, int y) { return &px[(size_t(y) * size_t(w) + size_t(x)) * 4]; }
    const float* At(int x, int y) const { return &px[(size_t(y) * size_t(w) + size_t(x)) * 4]; }
};

}  // namespace tidy::art
