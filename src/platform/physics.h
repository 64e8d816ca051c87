// 2D physics: colliders on named layers and circle overlap queries.
#pragma once
#include <string>
#include <vector>

#include "platform/scene.h"

namespace tidy {

class Collider2D : public Component {
  public:
    // Whether the world point lies inside the collider.
    virtual bool Contains(Vec2 world) const = 0;
    virtual bool OverlapsCircle(Vec2 center, float radius) const = 0;
};

class CircleCollider2D : public Collider2D {
  public:
    const char* TypeName() const override { return "CircleCollider2D"; }
    float radius = 0.5f;
    Vec2 offset;
    bool Contains(Vec2 world) const override;
    bool OverlapsCircle(Vec2 center, float r) const override;
    void Bind(Fields& f) override;
    float WorldRadius() const;
};

class BoxCollider2D : public Collider2D {
  public:
    const char* TypeName() const override { return "BoxCollider2D"; }
    Vec2 size{1, 1};
    Vec2 offset;
    bool Contains(Vec2 world) const override;
    bool OverlapsCircle(Vec2 center, float r) const override;
    void Bind(Fields& f) override;
};

namespace Physics {
// Enabled colliders of active nodes on `layer` that touch the circle, in creation order.
std::vector<Collider2D*> OverlapCircleAll(Vec2 center, float radius, const std::string& layer);
}  // namespace Physics

}  // namespace tidy
