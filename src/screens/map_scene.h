// The map's controller, on the "Map" scene's main camera: the eight room buttons and their locks,
// the sound switch, more games, and leaving the map after a yes/no confirmation.
#pragma once
#include <string>

#include "platform/scene.h"
#include "platform/ui.h"

namespace tidy {

class MenuManager;

class MapScene : public Component {
  public:
    MapScene();
    const char* TypeName() const override { return "MapScene"; }

    static constexpr int kRooms = 8;

    std::string SoundOn, SoundOff;  // sprites of the sound button's icon
    Ref<Image> BtnSoundIcon;
    NodeRef PopUpCrossPromotion;
    NodeRef PopUpAreYouSure;
    Ref<MenuManager> menuManager;
    // "Canvas/BlockAll", looked up on the first frame.
    Ref<CanvasGroup> BlockAll;

    void btnPlayClick(int roomNo);
    void btnSoundClick();
    void btnMoreGamesClick();
    void btnBackClick();
    void btnBackNo();
    void btnBackYes();
    void ClickSound();

    void Start() override;
    void Bind(Fields& f) override;

  private:
    MenuManager& Menus();
    void SetBlocking(bool on);
    TimedSequence PlayRoom();
    TimedSequence Back();
};

}  // namespace tidy
