// Turns a scroll view with one row (or one column) of equally sized elements into a paged
// chooser: the viewport shows one element, a release glides to the nearest one, the element at
// the centre is drawn larger, and back and forward buttons step one element and grey out at
// the ends. Sits on the scroll view's content node (with a GridLayoutGroup); the parent is the
// viewport with the ScrollRect. Positions are the content's local position in reference px.
#pragma once
#include <vector>

#include "platform/scene.h"
#include "platform/ui.h"

namespace tidy {

class ScrollRectSnapController : public Component {
  public:
    ScrollRectSnapController();
    const char* TypeName() const override { return "ScrollRectSnapController"; }

    // Scene settings; the content gives them all.
    bool horizontalList = true;
    float cellSizeX = 0, cellSizeY = 0;
    float spacing = 0;
    float lerpingSpeed = 0;
    float focusedElementScale = 1, unfocusedElementsScale = 1;
    NodeRef backwardButton, forwardButton;

    // Worked out at set-up and every frame.
    std::vector<NodeRef> listOfCharacters;
    std::vector<float> snapPositions;
    float currentCharCheckTemp = 0;
    int currentCharacter = 0;
    Vec3 newLerpPosition;
    bool lerping = false;
    bool holdingRect = false;
    bool buttonPressed = false;

    void BackwardButtonPressed();
    void ForwardButtonPressed();
    void SetButtonActive(SceneNode* button);
    void SetButtonInactive(SceneNode* button);
    void SetLerpPositionToClosestSnapPoint();
    void SetCurrentCharacter();

    void Awake() override;
    void Update() override;
    void Bind(Fields& f) override;
    std::string DumpState() const override;

  private:
    int Count() const { return static_cast<int>(listOfCharacters.size()); }
    // The content's position along the list's axis, px.
    float AxisPosition() const;
    Vec3 LocalPx() const;
    void MoveContentTo(Vec3 localPx);
    // Index i of the first snap range holding the content's position, or -1 beyond both ends.
    int RangeIndex() const;
    // The snap position of element e.
    float SnapOf(int element) const;
    // The element of list index i (the vertical list counts its snap positions bottom up).
    int ElementOf(int i) const;
    void ScaleNearElements();
    void Glide();
    void UpdateButtons();
    void Step(int by);
    TimedSequence ButtonPressed();
    ScrollRect* View() const;
};

}  // namespace tidy
