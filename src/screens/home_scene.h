// The title screen's controller, on the "Home" scene's main camera: Play, the sound switch, more
// games, help, and the back key's "ExitGame".
#pragma once
#include <string>

#include "platform/scene.h"
#include "platform/ui.h"

namespace tidy {

class MenuManager;

class HomeScene : public Component {
  public:
    HomeScene();
    const char* TypeName() const override { return "HomeScene"; }

    std::string SoundOn, SoundOff;  // sprites of the sound button's icon
    Ref<Image> BtnSoundIcon;
    NodeRef PopUpCrossPromotion;
    NodeRef PopUpHelp;
    Ref<MenuManager> menuManager;
    // "Canvas/BlockAll", looked up on the first frame.
    Ref<CanvasGroup> BlockAll;

    void btnPlayClick();
    void btnSoundClick();
    void btnMoreGamesClick();
    void btnHelpClick();
    void btnCloseHelpClick();
    void ExitGame();
    void ClickSound();

    void Start() override;
    void Bind(Fields& f) override;

  private:
    MenuManager& Menus();
    TimedSequence LoadMap();
};

}  // namespace tidy
