// How the main camera shows the world on a screen of any shape: the camera shows at least `size`
// world units (times the scale of `scaleWith`, when set) around the origin, fitting the height or
// the width, whichever keeps all of it in view. The screen's layout rectangle grows with it, so
// controls anchored to the screen's edges stay at the edges. What the world leaves uncovered
// shows `background`. A scene without one shows 7.2 units of height on black.
#pragma once
#include "platform/scene.h"

namespace tidy {

class CameraFit : public Component {
  public:
    const char* TypeName() const override { return "CameraFit"; }
    static constexpr float kDefaultViewHeight = 7.2f;

    Vec2 size{12.8f, kDefaultViewHeight};
    NodeRef scaleWith;
    Color background{0, 0, 0, 1};

    // The world height the camera shows for `size` on a w x h screen.
    static float ViewHeightFor(Vec2 size, int w, int h);
    // Applies the fit to the camera now; the engine calls it again when the screen changes.
    void Fit();
    void Awake() override { Fit(); }
    void Start() override { Fit(); }
    void Bind(Fields& f) override;
};

}  // namespace tidy
