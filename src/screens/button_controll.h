// A pressed look while a finger is on a button, and a press that slides off the button does not
// count as a click. On the button's node, next to its Button and an Animator with the boolean
// "bPointerIn" (pressed look while true) and the trigger "Highlighted" (the press slid off).
#pragma once

#include "platform/animation.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace tidy {

class ButtonControll : public Component {
  public:
    const char* TypeName() const override { return "ButtonControll"; }

    // Sliding off disables the button until its next press. False where other code decides
    // whether the button may be pressed (a locked room on the map).
    bool changeInteractable = true;
    bool bPointerIn = false;
    bool bPointerUp = true;  // no press in progress
    Animator* anim = nullptr;
    Button* btn = nullptr;

    uint32_t PointerEvents() const override { return kPointerDown | kPointerUp | kPointerExit; }
    void OnPointerDown(const PointerEvent&) override;
    void OnPointerUp(const PointerEvent&) override;
    void OnPointerExit(const PointerEvent&) override;

    void Start() override;
    void Bind(Fields& f) override;

  private:
    void TakeParts();
};

}  // namespace tidy
