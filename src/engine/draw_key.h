// Where a drawn thing sits in the frame, back to front: sorting layer, order in the layer, then
// the node's place in a depth-first walk of the tree. The draw list sorts by it and the pointer
// hit test takes the largest key under the pointer, so what is hit is what is drawn on top.
#pragma once
#include <compare>
#include <string>

namespace tidy {

class Canvas;

struct DrawKey {
    // UI outside any canvas and colliders without a sprite sort on the content's "Default" layer.
    static constexpr const char* kDefaultLayerName = "Default";

    int layer = 0;
    int order = 0;
    int node = 0;  // tree order of the node in this frame's walk

    auto operator<=>(const DrawKey&) const = default;

    // A sprite or particle system, by its own sorting layer (an unknown name sorts first).
    static DrawKey ForRenderer(const std::string& sortingLayer, int sortingOrder, int node);
    // A UI graphic, by the canvas above it.
    static DrawKey ForCanvas(const Canvas* canvas, int node);
};

}  // namespace tidy
