/*
 * Finds which kinds of part a node has in a single pass over its components. Of asks KindsOf for a
 * component's kind bits, and KindsOf runs the casts in Classify only the first time a thread meets
 * a concrete type. The bits then decide which typed pointers Of fills.
 */
#include "engine/node_parts.h"

#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/particles.h"
#include "platform/physics.h"
#include "platform/sprite.h"
#include "platform/ui.h"

namespace tidy {

namespace {
// Bits add up along the class hierarchy: an Image is also a Graphic, so it gets 2 | 16 = 18.
uint32_t Classify(const Component& c) {
    uint32_t k = 0;
    if (dynamic_cast<const SpriteRenderer*>(&c)) k |= NodeParts::kSprite;
    if (dynamic_cast<const Image*>(&c)) k |= NodeParts::kImage;
    if (dynamic_cast<const Text*>(&c)) k |= NodeParts::kText;
    if (dynamic_cast<const ParticleSystem*>(&c)) k |= NodeParts::kParticles;
    if (dynamic_cast<const Graphic*>(&c)) k |= NodeParts::kGraphic;
    if (dynamic_cast<const Collider2D*>(&c)) k |= NodeParts::kCollider;
    if (dynamic_cast<const Canvas*>(&c)) k |= NodeParts::kCanvas;
    if (dynamic_cast<const CanvasGroup*>(&c)) k |= NodeParts::kCanvasGroup;
    if (dynamic_cast<const RectTransform*>(&c)) k |= NodeParts::kRect;
    if (dynamic_cast<const Mask*>(&c)) k |= NodeParts::kMask;
    return k;
}
}  // namespace

uint32_t NodeParts::KindsOf(const Component& c) {
    // A few dozen component types at most, so a short list beats hashing type names.
    thread_local std::vector<std::pair<const std::type_info*, uint32_t>> known;
    // typeid gives the most derived type, which fixes the outcome of every cast in Classify. That
    // is why one result serves all components of that type.
    const std::type_info* t = &typeid(c);
    for (auto& [type, kinds] : known)
        if (type == t) return kinds;
    uint32_t k = Classify(c);
    known.emplace_back(t, k);
    return k;
}

NodeParts NodeParts::Of(const SceneNode& n) {
    NodeParts p;
    for (auto& comp : n.Components()) {
        Component* c = comp;
        uint32_t k = KindsOf(*c);
        p.kinds |= k;
        // The static_cast is valid because the bit was set by a successful dynamic_cast to the
        // same class. The null test keeps the first component of a kind.
        if ((k & kCanvasGroup) && !p.group) p.group = static_cast<CanvasGroup*>(c);
        if ((k & kCanvas) && !p.canvas) p.canvas = static_cast<Canvas*>(c);
        if ((k & kRect) && !p.rect) p.rect = static_cast<RectTransform*>(c);
        if ((k & kMask) && !p.mask) p.mask = static_cast<Mask*>(c);
        if ((k & kSprite) && !p.sprite) p.sprite = static_cast<SpriteRenderer*>(c);
    }
    return p;
}

}  // namespace tidy
