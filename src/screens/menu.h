// On the root node of each pop-up: plays its open and close animations (triggers "tOpen" and
// "tClose") and keeps the screen's input blocker catching touches while they play. The
// animations call MenuOpened and MenuClosed when they end.
#pragma once
#include <string>

#include "platform/animation.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace tidy {

class Menu : public Component {
  public:
    Menu();
    const char* TypeName() const override { return "Menu"; }

    Animator* _animtor = nullptr;
    Ref<CanvasGroup> BlockAll;

    // Active and not closing: opening or open.
    bool IsShown() const { return node().ActiveInHierarchy() && !bClosing; }

    void OpenMenu();
    void CloseMenu();
    void MenuOpened();
    void MenuClosed();
    // Deactivates the pop-up's own node.
    void ResetObject();
    // Deactivates the first active node of that name, if any.
    void DisableObject(const std::string& name);

    void Awake() override;
    void Start() override;

  private:
    bool bClosing = false;
    // The pop-up's animation controller; content without one is an error.
    Animator& Anim();
    // The blocker, looked up by name when the first frame has not found it yet.
    CanvasGroup* Blocker();
};

}  // namespace tidy
