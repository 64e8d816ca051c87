#include "items/glow.h"

#include <algorithm>

#include "platform/content_error.h"

namespace tidy {

namespace {

// How far the halo reaches past its item: a share of the item's size and a rim that keeps small
// items visibly lit.
constexpr float kGrow = 1.25f;
constexpr float kRim = 0.5f;  // world units

}  // namespace

void Glow::Start() {
    imgGlow = &node();
    SpriteRenderer* img = imgGlow.Get();
    if (!img || img->sprite.empty())
        throw ContentError("Glow '" + node().Path() + "': needs a SpriteRenderer with a picture");
    glowSize_ = img->NativeSize();
}

void Glow::LateUpdate() {
    SpriteRenderer* img = imgGlow.Get();
    if (!img) return;
    SceneNode* item = ActiveItem.Get();
    if (!item || item->IsDestroyed() || !item->ActiveInHierarchy()) {
        img->SetEnabled(false);
        return;
    }
    img->SetEnabled(true);
    node().SetWorldPosition(item->WorldPosition());

    // Drawn just under its item in the item's own layer: over the room while the item lies in it,
    // under the item while it is dragged above everything on "MOVE". It takes the item's size,
    // turn and fading too, so a long item gets a long halo and a fading one takes its halo along.
    const SpriteRenderer* sr = item->GetComponent<SpriteRenderer>();
    if (!sr || sr->sprite.empty() || glowSize_.x <= 0 || glowSize_.y <= 0) return;
    img->sortingLayer = sr->sortingLayer;
    img->sortingOrder = sr->sortingOrder - 1;
    img->color.a = sr->enabled() ? sr->color.a : 0.0f;
    const Vec2 native = sr->NativeSize();
    const Vec3 scale = item->LossyScale();
    const float w = std::abs(native.x * scale.x) * kGrow + kRim;
    const float h = std::abs(native.y * scale.y) * kGrow + kRim;
    node().SetWorldRotation(item->WorldRotation());
    Vec3 parent{1, 1, 1};
    if (const SceneNode* up = node().Parent()) parent = up->LossyScale();
    node().SetLocalScale({w / glowSize_.x / parent.x, h / glowSize_.y / parent.y, 1});
}

}  // namespace tidy
