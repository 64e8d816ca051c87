// The highlight glow: one soft halo in the room that sits under the item the player is working
// with. Items point it at themselves through the node "GLOW" and release it again.
#pragma once
#include "platform/scene.h"
#include "platform/sprite.h"

namespace tidy {

class Glow : public Component {
  public:
    const char* TypeName() const override { return "Glow"; }

    // The halo's picture on the glow's own node, taken on the first frame.
    Ref<SpriteRenderer> imgGlow;
    // The item the glow sits on; none hides it.
    NodeRef ActiveItem;

    void Start() override;
    // After every update, so it stands where the item ended the frame, dragged or moving.
    void LateUpdate() override;

  private:
    Vec2 glowSize_;  // the halo picture's size at scale 1
};

}  // namespace tidy
