// The highlight glow on the item the player is working with. Items point it at themselves and
// release it through ActiveItem.
#pragma once
#include "platform/scene.h"

namespace tidy {

class Glow : public Component {
  public:
    const char* TypeName() const override { return "Glow"; }

    NodeRef ActiveItem;
};

}  // namespace tidy
