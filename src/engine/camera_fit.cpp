/*
 * Sets the engine's view height so that a wanted area fits the screen's aspect.
 */
#include "platform/camera_fit.h"

#include <algorithm>

#include "engine/engine.h"

namespace tidy {

float CameraFit::ViewHeightFor(Vec2 size, int w, int h) {
    if (w <= 0 || h <= 0) return kDefaultViewHeight;
    float aspect = static_cast<float>(w) / static_cast<float>(h);
    // An area 10 by 5 needs height 10 on a square screen, where the width decides, but 5 on one
    // four times as wide.
    return std::max(size.y, size.x / aspect);
}

void CameraFit::Fit() {
    Engine& e = Engine::Current();
    float k = 1;
    if (SceneNode* n = scaleWith.Get()) k = n->LossyScale().y;
    e.SetView(ViewHeightFor({size.x * k, size.y * k}, e.ScreenWidth(), e.ScreenHeight()),
              background);
}

void CameraFit::Bind(Fields& f) {
    f.Field("size", size);
    f.Field("scaleWith", scaleWith);
    f.Field("background", background);
}

}  // namespace tidy
