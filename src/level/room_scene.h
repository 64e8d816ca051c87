// The level driver on the "Room" scene's main camera node. It receives the level's named
// messages and button handlers and holds what the level's parts share: the level-wide statics
// and the scene content's references. Each concern lives in its own part, in this folder:
// set-up, task progress, hints, the out-of-time offer, pause and menus. The countdown
// (GameTimer) and the tutorial (Tutorial) are components of their own on the same node.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "level/hints.h"
#include "level/pause_menu.h"
#include "level/room_setup.h"
#include "level/task_progress.h"
#include "level/time_offer.h"
#include "platform/animation.h"
#include "platform/scene.h"
#include "platform/sprite.h"
#include "platform/ui.h"
#include "state/item_data.h"
#include "state/level_state.h"

namespace tidy {

class MenuManager;

class RoomScene : public Component {
  public:
    const char* TypeName() const override { return "RoomScene"; }
    RoomScene();

    // Level-wide state shared with the other parts of the game.
    static inline int& selectedRoom = LevelState::selectedRoom;
    static inline std::array<int, 3>& ToolActionsLeft = LevelState::ToolActionsLeft;
    static inline bool& bPause = LevelState::bPause;
    static inline bool& bMoreOptionsMenu = LevelState::bMoreOptionsMenu;
    static inline bool& bTaskAnim = LevelState::bTaskAnim;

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

    // State that more than one part uses.
    std::array<ToolType, 3> tools{ToolType::none, ToolType::none, ToolType::none};
    std::string menuWatchVideoName;  // what a rewarded video pays for: "HintsButton" or "Time"

    // The parts. Each one keeps its own state and works on the fields above.
    RoomSetup setup{*this};
    TaskProgress taskProgress{*this};
    Hints hints{*this};
    TimeOffer timeOffer{*this};
    PauseMenu pauseMenu{*this};

    // Messages and buttons, handed to the parts. Only what is built is registered, so a message
    // no part handles yet is still dropped as the engine drops any unknown one.
    void TaskCompleted(Vec3 itemPos) { taskProgress.TaskCompleted(itemPos); }
    void btnNextLevelClick() { taskProgress.btnNextLevelClick(); }
    void btnReplayClick() { taskProgress.btnReplayClick(); }
    void btnHomeClick() { taskProgress.btnHomeClick(); }
    void btnPauseClick() { pauseMenu.btnPauseClick(); }
    void btnResumeGameClick() { pauseMenu.btnResumeGameClick(); }
    void btnSoundClick() { pauseMenu.btnSoundClick(); }
    void btnMenuClick() { pauseMenu.btnMenuClick(); }
    void btnMoreAppsClick() { pauseMenu.btnMoreAppsClick(); }
    void btnCloseMoreAppsClick() { pauseMenu.btnCloseMoreAppsClick(); }
    void ClickSound() { pauseMenu.ClickSound(); }
    void DevToggleHint() { hints.DevToggleHint(); }
    void ShowHint() { hints.ShowHint(); }
    void OutOfTime() { timeOffer.OutOfTime(); }
    void btnWatchVideoTime() { timeOffer.btnWatchVideoTime(); }
    void btnTimeNoThanksClick() { timeOffer.btnTimeNoThanksClick(); }
    void btnClosePopUpVideoNotAvailable() { timeOffer.btnClosePopUpVideoNotAvailable(); }
    // A rewarded video paid out or could not be shown: handed to whatever asked for it. An
    // answer that no hint or time request is waiting for (the countdown's own 3-seconds-left
    // probe) changes nothing.
    void FinishWatchingVideo();
    void FinishWatchingVideoError();

    // Pop-ups through the screen's menu manager. Closing one that is not open does nothing.
    void ShowPopUp(SceneNode* popUp);
    void ClosePopUp(SceneNode* popUp);
    // The menu manager's message pop-up with "Video not available at the moment".
    void ShowVideoNotAvailable();
    // The input blocker catches every touch (true) or lets them through, at once.
    void BlockInput(bool block);

    // Vertical offset of the room picture in reference px; rooms outside 1 to 8 keep the layout's.
    static bool RoomOffset(int room, float& y);

    void Awake() override { setup.Awake(); }
    void Start() override { setup.Start(); }
    void Bind(Fields& f) override;

  private:
    MenuManager& Menus() const;
};

}  // namespace tidy
