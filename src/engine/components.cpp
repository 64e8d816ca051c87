// The engine's built-in components: sprites, UI controls, particles (colliders, audio sources
// and resource look-ups live in files named after their platform headers).
#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/content_library.h"
#include "engine/engine.h"
#include "platform/audio.h"
#include "platform/camera_fit.h"
#include "platform/log.h"
#include "platform/particles.h"
#include "platform/physics.h"
#include "platform/random.h"
#include "platform/resources.h"
#include "platform/sprite.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace tidy {

// ---- sorting layers ----

const std::vector<std::string>& SortingLayers() {
    return Engine::Current().Content().SortingLayers();
}

// The position in the list, or -1 for an unknown name.
int SortingLayerIndex(const std::string& name) {
    auto& l = SortingLayers();
    auto it = std::find(l.begin(), l.end(), name);
    return it == l.end() ? -1 : static_cast<int>(it - l.begin());
}

namespace {
// `type` names the component for the error when its default layer is not in the list.
void BindLayer(Fields& f, std::string& layer, const char* type) {
    // Starts from the layer the component already has, so content may leave the field out. The
    // check comes after the read because only then is it known whether that default is needed.
    int idx = SortingLayerIndex(layer);
    f.Enum("sortingLayer", idx, SortingLayers());
    if (idx < 0)
        throw ContentError(std::string(ContentLibrary::kLayersFile) +
                           ": sortingLayers: no layer '" + layer + "', which a " + type +
                           " without a sortingLayer is drawn on");
    layer = SortingLayers()[static_cast<size_t>(idx)];
}
}  // namespace

// ---- sprite ----

void SpriteRenderer::Bind(Fields& f) {
    f.Sprite("sprite", sprite);
    f.Field("color", color);
    BindLayer(f, sortingLayer, TypeName());
    f.Field("sortingOrder", sortingOrder);
    f.Field("flipX", flipX);
}

Vec2 SpriteRenderer::NativeSize() const {
    // Without a sprite the size is zero and the content library is not asked.
    if (sprite.empty()) return {};
    return Engine::Current().Content().Art(sprite).units;
}

// ---- rectangle layout ----

Rect RectTransform::ParentRect(const SceneNode* parent) {
    // LocalRect asks for its own parent's rectangle in turn, so the sizes are worked out up the
    // tree to the first node without a RectTransform.
    if (parent)
        if (auto* rt = parent->GetComponent<RectTransform>()) return rt->LocalRect();
    // Outside a rectangle the layout uses the screen: the camera's height (720 px unless a
    // CameraFit says otherwise), as wide as the aspect allows.
    Engine& e = Engine::Current();
    // The rectangle is centred on the origin: 720 px high on a 1280 by 720 screen gives -640,
    // -360, 1280, 720.
    float h = e.ViewHeight() * kPxPerUnit,
          w = h * static_cast<float>(e.ScreenWidth()) / static_cast<float>(e.ScreenHeight());
    return {-w / 2, -h / 2, w, h};
}

// The anchors take a share of the parent and sizeDelta is added to it. Anchors 0 to 1 in a parent
// 800 px wide with sizeDelta -40 give 760; with equal anchors sizeDelta is the whole size.
Vec2 RectTransform::Size() const {
    Rect p = ParentRect(node().Parent());
    return {(anchorMax.x - anchorMin.x) * p.w + sizeDelta.x,
            (anchorMax.y - anchorMin.y) * p.h + sizeDelta.y};
}

// Measured from the pivot, which is the node's own origin: 200 px wide with pivot 0.5 starts at
// -100.
Rect RectTransform::LocalRect() const {
    Vec2 s = Size();
    return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

// Turns anchors and offset into the node's local position. It has to run after a layout field
// changes, as the setters below do, because the fields alone do not move the node.
void RectTransform::Apply() {
    Rect p = ParentRect(node().Parent());
    Vec2 s = Size();
    // Anchor rectangle in the parent's px space; the pivot sits at its pivot point plus the offset.
    float ax0 = p.x + anchorMin.x * p.w, ax1 = p.x + anchorMax.x * p.w;
    float ay0 = p.y + anchorMin.y * p.h, ay1 = p.y + anchorMax.y * p.h;
    // In a parent running from -400 to 400, both anchors at 0 and an offset of 100 put the pivot
    // at -300.
    float px = ax0 + (ax1 - ax0) * pivot.x + anchoredPosition.x;
    float py = ay0 + (ay1 - ay0) * pivot.y + anchoredPosition.y;
    (void)s;
    Vec3 lp = node().LocalPosition();
    node().SetLocalPosition({px / kPxPerUnit, py / kPxPerUnit, lp.z});
    // The children's anchors depend on this rectangle, so they are placed again. A child without a
    // RectTransform ends its branch here.
    for (auto& c : node().Children())
        if (auto* rt = c->GetComponent<RectTransform>()) rt->Apply();
}

// The offsets are the distances of the lower left and upper right corners from the anchor
// rectangle. Offsets 10 and -10 give sizeDelta -20 and, with pivot 0.5, anchoredPosition 10 - 10 =
// 0: an even border of 10 px.
void RectTransform::SetOffsets(Vec2 offsetMin, Vec2 offsetMax) {
    Rect p = ParentRect(node().Parent());
    Vec2 anchorSize{(anchorMax.x - anchorMin.x) * p.w, (anchorMax.y - anchorMin.y) * p.h};
    sizeDelta = {offsetMax.x - offsetMin.x, offsetMax.y - offsetMin.y};
    Vec2 s{anchorSize.x + sizeDelta.x, anchorSize.y + sizeDelta.y};
    anchoredPosition = {offsetMin.x + pivot.x * s.x - pivot.x * anchorSize.x,
                        offsetMin.y + pivot.y * s.y - pivot.y * anchorSize.y};
    Apply();
}

void RectTransform::SetAnchoredPosition(Vec2 p) {
    anchoredPosition = p;
    Apply();
}

void RectTransform::SetSizeDelta(Vec2 s) {
    sizeDelta = s;
    Apply();
}

void RectTransform::SetSize(Vec2 size) {
    Vec2 now = Size();
    // Only the difference goes into sizeDelta, as the anchors' share stays. From 760 px with
    // sizeDelta -40 to 700 px makes it -100.
    SetSizeDelta({sizeDelta.x + size.x - now.x, sizeDelta.y + size.y - now.y});
}

void RectTransform::SetLocalPositionPx(Vec2 px) {
    Vec3 now = node().LocalPosition();
    // Moves the offset by the distance still to go, which needs no look at the anchors but counts
    // on the node's position matching the present layout.
    SetAnchoredPosition(anchoredPosition +
                        Vec2{px.x - now.x * kPxPerUnit, px.y - now.y * kPxPerUnit});
}

void RectTransform::Bind(Fields& f) {
    f.Field("anchorMin", anchorMin);
    f.Field("anchorMax", anchorMax);
    f.Field("pivot", pivot);
    f.Field("anchoredPosition", anchoredPosition);
    f.Field("sizeDelta", sizeDelta);
}

void Canvas::Bind(Fields& f) {
    BindLayer(f, sortingLayer, TypeName());
    f.Field("sortingOrder", sortingOrder);
}

void Image::Bind(Fields& f) {
    f.Sprite("sprite", sprite);
    f.Field("color", color);
    f.Field("raycastTarget", raycastTarget);
    f.Enum("fillMethod", fillMethod, {"none", "horizontal", "vertical", "radial"});
    f.Field("fillAmount", fillAmount);
    f.Field("preserveAspect", preserveAspect);
}

void Text::Bind(Fields& f) {
    f.Field("text", text);
    f.Field("fontSize", fontSize);
    f.Field("bold", bold);
    f.Field("color", color);
    f.Enum("alignment", alignment, {"left", "center", "right"});
    f.Field("wrap", wrap);
    f.Field("raycastTarget", raycastTarget);
}

void CanvasGroup::Bind(Fields& f) {
    f.Field("alpha", alpha);
    f.Field("blocksRaycasts", blocksRaycasts);
    f.Field("interactable", interactable);
}

void Mask::Bind(Fields& f) {
    f.Field("showMaskGraphic", showMaskGraphic);
}

// ---- button ----

bool Button::IsInteractable() const {
    // One CanvasGroup that is not interactable, on the button's own node or on any node above it,
    // turns the button off.
    if (!interactable) return false;
    for (const SceneNode* n = &node(); n; n = n->Parent())
        if (auto* g = n->GetComponent<CanvasGroup>(); g && !g->interactable) return false;
    return true;
}

void Button::Click() {
    if (!IsInteractable() || !IsActiveAndEnabled()) return;
    auto bindings = onClick;  // a handler may change the bindings or destroy the button
    for (auto& b : bindings) SendMessage(b.target.Get(), b.op, b.arg);
}

void Button::OnPointerClick(const PointerEvent&) {
    Click();
}

void Button::Bind(Fields& f) {
    f.Field("interactable", interactable);
    f.Field("normalColor", normalColor);
    f.Field("disabledColor", disabledColor);
    f.Bindings("onClick", onClick);
}

// ---- scroll view ----

void ScrollRect::OnBeginDrag(const PointerEvent&) {
    dragging_ = true;
    // Taking hold of the content stops a glide that is still running.
    velocity = {};
}

void ScrollRect::OnDrag(const PointerEvent& e) {
    auto* rt = content.Get() ? content->GetComponent<RectTransform>() : nullptr;
    if (!rt) return;
    // Screen px to reference px.
    Engine& eng = Engine::Current();
    // With a view 720 px high on a screen of 1440 px, k is 0.5 and a drag of 10 screen px moves
    // the content by 5.
    float k = eng.ViewHeight() * kPxPerUnit / static_cast<float>(eng.ScreenHeight());
    // Pointer y grows downwards and layout y upwards, hence the minus sign.
    Vec2 d{horizontal ? e.delta.x * k : 0, vertical ? -e.delta.y * k : 0};
    rt->SetAnchoredPosition(rt->anchoredPosition + d);
    lastDelta_ = d;
    movedThisFrame_ = true;
    float dt = Time::UnscaledDeltaTime();
    // The speed in px per second, which LateUpdate carries on with after release. A frame without
    // duration keeps the last speed.
    if (dt > 0) velocity = {d.x / dt, d.y / dt};
    // Clamped after the speed is set, so that reaching an end can clear it.
    Clamp(*rt);
}

void ScrollRect::OnEndDrag(const PointerEvent&) {
    dragging_ = false;
}

void ScrollRect::LateUpdate() {
    auto* rt = content.Get() ? content->GetComponent<RectTransform>() : nullptr;
    if (!rt) return;
    if (dragging_) {
        // A finger held still has no speed: let go now, the content does not fly on.
        if (!movedThisFrame_) velocity = {};
        movedThisFrame_ = false;
        return;
    }
    // Unscaled time lets the glide go on while game time is slowed or stopped.
    float dt = Time::UnscaledDeltaTime();
    if (!inertia) {
        velocity = {};
        return;
    }
    // Below 1 px per second on both axes the glide ends; decay alone would never bring it to
    // exactly zero.
    if (std::fabs(velocity.x) < 1 && std::fabs(velocity.y) < 1) {
        velocity = {};
        return;
    }
    rt->SetAnchoredPosition(rt->anchoredPosition + velocity * dt);
    // decelerationRate is the share of speed left after one second, so the glide does not depend
    // on the frame rate: 0.25 over half a second leaves 0.5.
    float keep = std::pow(decelerationRate, dt);
    velocity = velocity * keep;
    Clamp(*rt);
}

void ScrollRect::Clamp(RectTransform& rt) {
    auto* own = node().GetComponent<RectTransform>();
    if (movementType != kClamped || !own) return;
    Rect view = own->LocalRect();
    Rect r = rt.LocalRect();
    // The content's position is compared directly with this node's rectangle, which assumes that
    // content is a direct, unscaled child.
    Vec3 at = rt.node().LocalPosition();
    // How far the content must move back along one axis to stay within its ends.
    auto back = [](float lo, float len, float viewLo, float viewLen) {
        float hi = lo + len, viewHi = viewLo + viewLen;
        // Content longer than the view may leave no gap at either end: with the view starting at
        // -100 and the content at -80, it moves back by -20. Shorter content must lie wholly
        // inside the view, as the next line sees to.
        if (len >= viewLen) return lo > viewLo ? viewLo - lo : hi < viewHi ? viewHi - hi : 0.0f;
        return lo < viewLo ? viewLo - lo : hi > viewHi ? viewHi - hi : 0.0f;
    };
    Vec2 shift{back(at.x * kPxPerUnit + r.x, r.w, view.x, view.w),
               back(at.y * kPxPerUnit + r.y, r.h, view.y, view.h)};
    if (shift.x == 0 && shift.y == 0) return;
    // Only the axis that hit its end loses its speed; the other glides on.
    if (shift.x != 0) velocity.x = 0;
    if (shift.y != 0) velocity.y = 0;
    rt.SetAnchoredPosition(rt.anchoredPosition + shift);
}

void ScrollRect::Bind(Fields& f) {
    f.Field("content", content);
    f.Field("horizontal", horizontal);
    f.Field("vertical", vertical);
    f.Field("inertia", inertia);
    f.Field("decelerationRate", decelerationRate);
    // The value is a name's place in the list, so the order here has to follow that of the enum,
    // where kClamped is compared.
    f.Enum("movementType", movementType, {"unrestricted", "clamped"});
}

// Places every child that has a RectTransform into a grid cell, overwriting its anchors, pivot,
// size and offset.
void GridLayoutGroup::Layout() {
    auto* self = node().GetComponent<RectTransform>();
    if (!self) return;
    Rect r = self->LocalRect();
    int n = node().ChildCount();
    // Fixed rows round up: 7 children in 3 rows need 3 columns. The flexible case fits as many as
    // the width holds; n cells have n - 1 gaps, so one spacing is added first: 320 px with cells
    // of 100 and gaps of 10 gives 330 / 110 = 3.
    int cols = 1;
    if (constraint == kFixedColumnCount)
        cols = std::max(1, constraintCount);
    else if (constraint == kFixedRowCount)
        cols = std::max(1, (n + constraintCount - 1) / std::max(1, constraintCount));
    else
        cols = std::max(1, static_cast<int>((r.w + spacing.x) / (cellSize.x + spacing.x)));
    int rows = std::max(1, (n + cols - 1) / cols);
    for (int i = 0; i < n; ++i) {
        auto* rt = node().Child(i)->GetComponent<RectTransform>();
        // A child without a RectTransform is not moved, but its cell stays empty because i still
        // counts it.
        if (!rt) continue;
        // With 3 columns and 3 rows, child 5 lands in column 2, row 1 when filling along rows, and
        // in column 1, row 2 when filling down columns.
        int col = startAxis == kHorizontal ? i % cols : i / rows;
        int row = startAxis == kHorizontal ? i / cols : i % rows;
        // With the anchors at a single point, sizeDelta is the full size. The centre pivot is why
        // half a cell is added below, and y is negative because rows go down from the top.
        rt->anchorMin = rt->anchorMax = {0, 1};
        rt->pivot = {0.5f, 0.5f};
        rt->sizeDelta = cellSize;
        // Anchors at the top left of the parent rect.
        rt->anchoredPosition = {col * (cellSize.x + spacing.x) + cellSize.x / 2,
                                -(row * (cellSize.y + spacing.y) + cellSize.y / 2)};
        rt->Apply();
    }
}

void GridLayoutGroup::Bind(Fields& f) {
    f.Field("cellSize", cellSize);
    f.Field("spacing", spacing);
    f.Enum("startAxis", startAxis, {"horizontal", "vertical"});
    f.Enum("constraint", constraint, {"flexible", "fixedColumnCount", "fixedRowCount"});
    f.Field("constraintCount", constraintCount);
}

// ---- particles ----

void ParticleSystem::Play(bool withChildren) {
    // Counts real starts; calling Play while already playing adds nothing.
    if (!playing_) ++playCount_;
    playing_ = true;
    if (withChildren)
        for (auto& c : node().Children())
            if (auto* ps = c->GetComponent<ParticleSystem>()) ps->Play(true);
}

// Ends only the emission: particles already out live on in Update until their lifetime is over.
void ParticleSystem::Stop(bool withChildren) {
    playing_ = false;
    if (withChildren)
        for (auto& c : node().Children())
            if (auto* ps = c->GetComponent<ParticleSystem>()) ps->Stop(true);
}

// Ages, moves and removes the old particles before emitting, so a new one is first seen at its
// starting point. It uses game time, so particles stop when that stops.
void ParticleSystem::Update() {
    float dt = Time::DeltaTime();
    for (auto& p : particles_) {
        p.age += dt;
        p.pos = p.pos + p.vel * dt;
    }
    std::erase_if(particles_, [&](const Particle& p) { return p.age >= lifetime; });
    if (!playing_) return;
    // The fraction is carried to the next frame: a rate of 10 over 0.25 s makes 2.5, so two are
    // emitted and 0.5 stays.
    emitDebt_ += rate * dt;
    Vec3 at = node().WorldPosition();
    while (emitDebt_ >= 1) {
        emitDebt_ -= 1;
        // A random direction in tenths of a degree, turned into radians.
        float ang = static_cast<float>(Random::Range(0, 3600)) / 10.0f * 3.14159265f / 180.0f;
        // Between half and full speed, so the particles spread out instead of forming a ring.
        float sp = speed * (0.5f + static_cast<float>(Random::Range(0, 100)) / 200.0f);
        // They start from the world position, so moving the node later does not drag them along.
        particles_.push_back({at, {std::cos(ang) * sp, std::sin(ang) * sp, 0}, 0});
    }
}

void ParticleSystem::Bind(Fields& f) {
    f.Sprite("sprite", sprite);
    BindLayer(f, sortingLayer, TypeName());
    f.Field("sortingOrder", sortingOrder);
    f.Field("rate", rate);
    f.Field("lifetime", lifetime);
    f.Field("speed", speed);
    f.Field("size", size);
    f.Field("color", color);
}

// ---- registration ----

void RegisterEngineComponents() {
    // These are the names content uses; a component type left out here cannot be created from
    // content, as ComponentFactory::Create returns null for it.
    ComponentFactory::Register<SpriteRenderer>("SpriteRenderer");
    ComponentFactory::Register<CircleCollider2D>("CircleCollider2D");
    ComponentFactory::Register<BoxCollider2D>("BoxCollider2D");
    ComponentFactory::Register<RectTransform>("RectTransform");
    ComponentFactory::Register<Canvas>("Canvas");
    ComponentFactory::Register<Image>("Image");
    ComponentFactory::Register<Text>("Text");
    ComponentFactory::Register<CanvasGroup>("CanvasGroup");
    ComponentFactory::Register<Mask>("Mask");
    ComponentFactory::Register<Button>("Button");
    ComponentFactory::Register<ScrollRect>("ScrollRect");
    ComponentFactory::Register<GridLayoutGroup>("GridLayoutGroup");
    ComponentFactory::Register<ParticleSystem>("ParticleSystem");
    ComponentFactory::Register<AudioSource>("AudioSource");
    ComponentFactory::Register<Animator>("Animator");
    ComponentFactory::Register<CameraFit>("CameraFit");
}

}  // namespace tidy
