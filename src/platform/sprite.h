// Sprites: a picture from the art library with colour, sorting layer and order.
#pragma once
#include <string>

#include "platform/scene.h"

namespace tidy {

// Sorting layers from back to front.
int SortingLayerIndex(const std::string& name);  // -1 when unknown
const std::vector<std::string>& SortingLayers();

class SpriteRenderer : public Component {
  public:
    const char* TypeName() const override { return "SpriteRenderer"; }
    std::string sprite;  // art id
    Color color;
    std::string sortingLayer = "Default";
    int sortingOrder = 0;
    bool flipX = false;
    void Bind(Fields& f) override;
    // Size of the picture in world units at scale 1.
    Vec2 NativeSize() const;
};

}  // namespace tidy
