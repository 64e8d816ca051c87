// User-interface controls: rectangle layout, images, text, buttons, groups, masks, scroll views.
// Rectangle values are reference pixels; 100 px = 1 world unit.
#pragma once
#include <string>
#include <vector>

#include "platform/scene.h"

namespace tidy {

constexpr float kPxPerUnit = 100.0f;

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;  // min corner and size, px, y up
    bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
};

class RectTransform : public Component {
  public:
    const char* TypeName() const override { return "RectTransform"; }
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition;
    Vec2 sizeDelta{100, 100};
    // Both corner offsets at once (Unity-style offsetMin/offsetMax).
    void SetOffsets(Vec2 offsetMin, Vec2 offsetMax);
    void SetAnchoredPosition(Vec2 p);
    void SetSizeDelta(Vec2 s);
    // The rectangle this size, whatever its anchors stretch over.
    void SetSize(Vec2 size);
    // Moves the node's local position to `px` (reference px) by its anchored position, so the
    // next layout pass keeps it there.
    void SetLocalPositionPx(Vec2 px);
    // The rectangle in the node's own px space (pivot at the origin).
    Rect LocalRect() const;
    Vec2 Size() const;
    // Re-derives the node's local position from the layout.
    void Apply();
    void Awake() override { Apply(); }
    void Bind(Fields& f) override;
    // Rectangle of a node for its children's layout: its RectTransform's, or the screen's.
    static Rect ParentRect(const SceneNode* parent);
};

// Root of a UI tree: gives its graphics a sorting layer and order.
class Canvas : public Component {
  public:
    const char* TypeName() const override { return "Canvas"; }
    std::string sortingLayer = "UI";
    int sortingOrder = 0;
    void Bind(Fields& f) override;
};

class Graphic : public Component {
  public:
    Color color;
    bool raycastTarget = true;
};

class Image : public Graphic {
  public:
    const char* TypeName() const override { return "Image"; }
    enum FillMethod { kFillNone = 0, kFillHorizontal, kFillVertical, kFillRadial };
    std::string sprite;
    int fillMethod = kFillNone;
    float fillAmount = 1;
    bool preserveAspect = false;
    void Bind(Fields& f) override;
};

class Text : public Graphic {
  public:
    Text() { raycastTarget = false; }
    const char* TypeName() const override { return "Text"; }
    enum Align { kLeft = 0, kCenter, kRight };
    std::string text;
    int fontSize = 28;
    bool bold = false;
    int alignment = kCenter;
    // Break long lines at spaces to fit the label's width, and draw smaller (down to half the
    // size) when the lines would not fit its height.
    bool wrap = false;
    void Bind(Fields& f) override;
};

// Opacity and input blocking for a subtree.
class CanvasGroup : public Component {
  public:
    const char* TypeName() const override { return "CanvasGroup"; }
    float alpha = 1;
    bool blocksRaycasts = true;
    bool interactable = true;
    void Bind(Fields& f) override;
};

// Clips the drawing of its children to its own rectangle; the mask image itself may show.
class Mask : public Component {
  public:
    const char* TypeName() const override { return "Mask"; }
    bool showMaskGraphic = true;
    void Bind(Fields& f) override;
};

struct ButtonBinding {
    NodeRef target;
    std::string op;
    MsgArg arg;
};

class Button : public Component {
  public:
    const char* TypeName() const override { return "Button"; }
    bool interactable = true;
    Color normalColor{1, 1, 1, 1};
    Color disabledColor{0.6f, 0.6f, 0.6f, 0.6f};
    std::vector<ButtonBinding> onClick;
    // Interactable here and in every group above it.
    bool IsInteractable() const;
    uint32_t PointerEvents() const override { return kPointerClick; }
    void OnPointerClick(const PointerEvent&) override;
    void Bind(Fields& f) override;
    // Runs the click bindings as if pressed (for scripts and tests).
    void Click();
};

// Lets the player drag its content; reports a velocity that decays after release.
class ScrollRect : public Component {
  public:
    const char* TypeName() const override { return "ScrollRect"; }
    // Unrestricted: the content goes wherever it is dragged or thrown. Clamped: it stops at
    // its ends, so it always covers the view (or stays inside it when smaller).
    enum Movement { kUnrestricted = 0, kClamped };
    NodeRef content;
    int movementType = kUnrestricted;
    bool horizontal = true;
    bool vertical = true;
    bool inertia = true;
    float decelerationRate = 0.135f;  // velocity factor kept per second
    Vec2 velocity;                    // px per second
    uint32_t PointerEvents() const override { return kBeginDrag | kDrag | kEndDrag; }
    void OnBeginDrag(const PointerEvent&) override;
    void OnDrag(const PointerEvent& e) override;
    void OnEndDrag(const PointerEvent&) override;
    void LateUpdate() override;
    void Bind(Fields& f) override;

  private:
    // Keeps a clamped content within its ends; stops the velocity along an axis it hit.
    void Clamp(RectTransform& rt);
    bool dragging_ = false;
    bool movedThisFrame_ = false;
    Vec2 lastDelta_;
};

class GridLayoutGroup : public Component {
  public:
    const char* TypeName() const override { return "GridLayoutGroup"; }
    enum Axis { kHorizontal = 0, kVertical };
    enum Constraint { kFlexible = 0, kFixedColumnCount, kFixedRowCount };
    Vec2 cellSize{100, 100};
    Vec2 spacing;
    int startAxis = kHorizontal;
    int constraint = kFlexible;
    int constraintCount = 1;
    // Places the children in cells, first cell at the top left.
    void Layout();
    void Start() override { Layout(); }
    void LateUpdate() override { Layout(); }
    void Bind(Fields& f) override;
};

}  // namespace tidy
