// The parts of a node that the draw walk and the pointer hit test look at, found in one pass.
// Each component type is classified once per thread: a dynamic_cast for every kind on every
// component of every node each frame was most of the cost of a draw list.
#pragma once
#include <cstdint>

#include "platform/scene.h"

namespace tidy {

class Canvas;
class CanvasGroup;
class Mask;
class RectTransform;
class SpriteRenderer;

struct NodeParts {
    enum Kind : uint32_t {
        kSprite = 1u << 0,
        kImage = 1u << 1,
        kText = 1u << 2,
        kParticles = 1u << 3,
        kGraphic = 1u << 4,  // Image, Text or any other UI graphic
        kCollider = 1u << 5,
        kCanvas = 1u << 6,
        kCanvasGroup = 1u << 7,
        kRect = 1u << 8,
        kMask = 1u << 9,
    };
    static constexpr uint32_t kDrawn = kSprite | kImage | kText | kParticles;

    // The first component of each kind, as GetComponent would find it (enabled or not).
    CanvasGroup* group = nullptr;
    Canvas* canvas = nullptr;
    RectTransform* rect = nullptr;
    Mask* mask = nullptr;
    SpriteRenderer* sprite = nullptr;
    uint32_t kinds = 0;  // every kind present

    static NodeParts Of(const SceneNode& n);
    // The kinds one component is.
    static uint32_t KindsOf(const Component& c);
};

}  // namespace tidy
