// The level driver: turns the shared "Room" layout into room n when the scene starts, and holds
// the level-wide state that items, tools, pop-ups and the timer share.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "platform/animation.h"
#include "platform/scene.h"
#include "platform/sprite.h"
#include "platform/ui.h"
#include "state/item_data.h"

namespace tidy {

class RoomScene : public Component {
  public:
    const char* TypeName() const override { return "RoomScene"; }
    RoomScene();

    // Level-wide state shared with the other parts of the game.
    static inline int selectedRoom = 1;
    static inline std::array<int, 3> ToolActionsLeft{0, 0, 0};
    static inline bool bPause = true;
    static inline bool bMoreOptionsMenu = false;
    static inline bool bTaskAnim = false;

    // References from the scene content.
    NodeRef PopUpCrossPromotion, PopUpPause, PopUpLevelCompleted, PopUpLevelFailed,
        PopUpWatchVideoForTime, PopUpVideoNotAvailable, PopUpWIN;
    NodeRef menuManager;
    std::string SoundOn, SoundOff;  // sprites of the sound button
    Ref<Image> BtnSoundIcon, BtnMenuBG;
    Ref<Animator> animMoreOptionsMenu;
    Ref<CanvasGroup> BlockAll;
    Ref<CanvasGroup> HintBg;
    Ref<Image> LevelBg;
    Ref<Animator> animTasks;
    Ref<Text> txtAllTasks, txtCompletedTasks, txtHintsLeft;
    Ref<Image> imgHintsLeft;
    std::string imgHintsLeftOff;
    std::vector<std::string> hintsLeft;  // counter sprites by hints left, 0 to 3
    Ref<Button> btnHintsLeft;
    NodeRef psController;

    // State kept by the code.
    int videoBonusHints = 0;
    int videoBonusTime = 0;
    std::vector<SpriteRenderer*> HintSprites;
    std::array<ToolType, 3> tools{ToolType::none, ToolType::none, ToolType::none};
    bool bHintActivated = false;
    bool bVideoBonusHintActivated = false;
    std::string menuWatchVideoName;

    // Hides every hint picture and the hint layer at once.
    void FadeOutHint2();

    // The sound button: switches sound off or on, shows the matching icon, then clicks (heard
    // only when sound is now on).
    void btnSoundClick();

    // Development aid: shows or hides the finished room (the hint layer) at once.
    void DevToggleHint();

    // Vertical offset of the room picture in reference px; rooms outside 1 to 8 keep the layout's.
    static bool RoomOffset(int room, float& y);

    void Awake() override;
    void Start() override;
    void Bind(Fields& f) override;

  private:
    void CreateTools();
    void CreateItems();
    TimedSequence WaitStart();
};

}  // namespace tidy
