// Colliders and the circle overlap query.
#include "platform/physics.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"

namespace tidy {

// A circle stays a circle under uneven scale by taking the larger axis: radius 2 at scale (1, -3)
// gives 6. The absolute value covers mirrored nodes.
float CircleCollider2D::WorldRadius() const {
    Vec3 s = node().LossyScale();
    return radius * std::max(std::fabs(s.x), std::fabs(s.y));
}

bool CircleCollider2D::Contains(Vec2 w) const {
    Vec3 c = node().TransformPoint({offset.x, offset.y, 0});
    float dx = w.x - c.x, dy = w.y - c.y, r = WorldRadius();
    // Comparing squares avoids a square root; a point exactly on the edge counts as inside.
    return dx * dx + dy * dy <= r * r;
}

bool CircleCollider2D::OverlapsCircle(Vec2 center, float r) const {
    Vec3 c = node().TransformPoint({offset.x, offset.y, 0});
    // Two circles meet when their centres are no further apart than the sum of the radii, touching
    // included.
    float dx = center.x - c.x, dy = center.y - c.y, rr = WorldRadius() + r;
    return dx * dx + dy * dy <= rr * rr;
}

void CircleCollider2D::Bind(Fields& f) {
    f.Field("radius", radius);
    f.Field("offset", offset);
}

bool BoxCollider2D::Contains(Vec2 w) const {
    // Working in the node's local space lets size and offset be compared unscaled.
    Vec3 local = node().InverseTransformPoint({w.x, w.y, 0});
    return std::fabs(local.x - offset.x) <= size.x / 2 &&
           std::fabs(local.y - offset.y) <= size.y / 2;
}

bool BoxCollider2D::OverlapsCircle(Vec2 center, float r) const {
    // Distance from the circle's centre to the box, in world units (rotation ignored).
    Vec3 c = node().TransformPoint({offset.x, offset.y, 0});
    Vec3 s = node().LossyScale();
    float hx = std::fabs(size.x * s.x) / 2, hy = std::fabs(size.y * s.y) / 2;
    // Gap along each axis, 0 where the centre lies within the box's extent. A half width of 2 and
    // a centre 5 to the right give dx = 3, so a circle level with the box needs r of at least 3.
    float dx = std::max(std::fabs(center.x - c.x) - hx, 0.0f);
    float dy = std::max(std::fabs(center.y - c.y) - hy, 0.0f);
    return dx * dx + dy * dy <= r * r;
}

void BoxCollider2D::Bind(Fields& f) {
    f.Field("size", size);
    f.Field("offset", offset);
}

std::vector<Collider2D*> Physics::OverlapCircleAll(Vec2 center, float radius,
                                                   const std::string& layer) {
    std::vector<Collider2D*> out;
    Engine::Current().ForEachComponent([&](Component* c) {
        auto* col = dynamic_cast<Collider2D*>(c);
        if (col && col->node().Layer() == layer && col->IsActiveAndEnabled() &&
            col->OverlapsCircle(center, radius))
            out.push_back(col);
        // True keeps the visit going, so that all matches are collected.
        return true;
    });
    // Creation order, so repeated runs report the same order.
    std::sort(out.begin(), out.end(),
              [](Collider2D* a, Collider2D* b) { return a->node().Id() < b->node().Id(); });
    return out;
}

}  // namespace tidy
