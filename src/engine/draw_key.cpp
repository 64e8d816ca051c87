/*
 * Makes the keys that order drawing: renderers bring their own layer and order, while UI takes its
 * canvas's, or the default layer at order 0.
 */
#include "engine/draw_key.h"

#include <algorithm>

#include "platform/sprite.h"
#include "platform/ui.h"

namespace tidy {

DrawKey DrawKey::ForRenderer(const std::string& sortingLayer, int sortingOrder, int node) {
    // A negative layer index becomes 0, the backmost layer.
    return {std::max(0, SortingLayerIndex(sortingLayer)), sortingOrder, node};
}

DrawKey DrawKey::ForCanvas(const Canvas* canvas, int node) {
    if (!canvas) return ForRenderer(kDefaultLayerName, 0, node);
    return {SortingLayerIndex(canvas->sortingLayer), canvas->sortingOrder, node};
}

}  // namespace tidy
