/*
 * Routes the level's named messages and button clicks to the parts that handle them, and gives
 * those parts shared services: pop-ups, the input blocker and the room picture's offset. The
 * constructor ties message names to forwarding methods, and Bind ties content keys to the
 * reference fields. A rewarded video's answer does not say who asked for it, so menuWatchVideoName
 * has to be set before the answer arrives to pick the part that gets it.
 */
#include "level/room_scene.h"

#include "platform/content_error.h"
#include "screens/menu_manager.h"

namespace tidy {

// Each part of the level registers its messages and buttons in its own block.
RoomScene::RoomScene() {
    // Task progress and the level's end.
    Op("TaskCompleted", &RoomScene::TaskCompleted);
    // Senders reach a handler by this string, not by the method's name, so a changed string leaves
    // its button's message unknown and dropped.
    Op("btnNextLevelClick", &RoomScene::btnNextLevelClick);
    Op("btnReplayClick", &RoomScene::btnReplayClick);
    Op("btnHomeClick", &RoomScene::btnHomeClick);

    // Hints, the countdown's out-of-time offer and the rewarded videos.
    Op("ShowHint", &RoomScene::ShowHint);
    Op("OutOfTime", &RoomScene::OutOfTime);
    Op("btnWatchVideoTime", &RoomScene::btnWatchVideoTime);
    Op("btnTimeNoThanksClick", &RoomScene::btnTimeNoThanksClick);
    Op("btnClosePopUpVideoNotAvailable", &RoomScene::btnClosePopUpVideoNotAvailable);
    // The ads manager's true that comes with the reward says nothing the name does not.
    Op("FinishWatchingVideo", &RoomScene::FinishWatchingVideo);
    Op("FinishWatchingVideoError", &RoomScene::FinishWatchingVideoError);

    // Pause, sound and the more-options menu.
    Op("btnPauseClick", &RoomScene::btnPauseClick);
    Op("btnResumeGameClick", &RoomScene::btnResumeGameClick);
    Op("btnSoundClick", &RoomScene::btnSoundClick);
    Op("btnMenuClick", &RoomScene::btnMenuClick);
    Op("btnMoreAppsClick", &RoomScene::btnMoreAppsClick);
    Op("btnCloseMoreAppsClick", &RoomScene::btnCloseMoreAppsClick);
    Op("ClickSound", &RoomScene::ClickSound);

    // Development aids.
    Op("DevToggleHint", &RoomScene::DevToggleHint);
}

void RoomScene::FinishWatchingVideo() {
    if (menuWatchVideoName == "HintsButton")
        hints.FinishWatchingVideo();
    else if (menuWatchVideoName == "Time")
        timeOffer.FinishWatchingVideo();
    // Cleared only after the part has run, so a repeated payout message matches neither branch and
    // pays nothing twice.
    menuWatchVideoName = "";
}

void RoomScene::FinishWatchingVideoError() {
    if (menuWatchVideoName == "HintsButton")
        hints.FinishWatchingVideoError();
    else if (menuWatchVideoName == "Time")
        timeOffer.FinishWatchingVideoError();
}

MenuManager& RoomScene::Menus() const {
    // An unset reference and a node lacking the component both give null here, so the one check
    // below covers both and callers get a usable reference.
    auto* m = menuManager ? menuManager->GetComponent<MenuManager>() : nullptr;
    if (!m)
        throw ContentError("RoomScene '" + node().Path() +
                           "': menuManager must name the node with the MenuManager");
    return *m;
}

void RoomScene::ShowPopUp(SceneNode* popUp) {
    Menus().ShowPopUpMenu(popUp);
}

// The activity test comes before Menus(), so a null or inactive pop-up is ignored even where no
// menu manager is set.
void RoomScene::ClosePopUp(SceneNode* popUp) {
    // An inactive pop-up plays no close animation, so its blocker would never be lifted.
    if (popUp && popUp->ActiveInHierarchy()) Menus().ClosePopUpMenu(popUp);
}

void RoomScene::ShowVideoNotAvailable() {
    Menus().ShowPopUpMessage("", Hints::kVideoNotAvailable);
}

// An unset BlockAll is skipped quietly, whereas a missing menu manager throws.
void RoomScene::BlockInput(bool block) {
    if (auto* group = BlockAll.Get()) group->blocksRaycasts = block;
}

// Writes `y` only when it returns true, so a caller's preset value survives an unknown room. Room
// 4 reads offsets[3], 58; room 5 gives 0, which still counts as found. The table and the bounds
// check must grow together.
bool RoomScene::RoomOffset(int room, float& y) {
    static const float offsets[8] = {-50, -20, -30, 58, 0, -30, -40, 58};
    if (room < 1 || room > 8) return false;
    y = offsets[room - 1];
    return true;
}

// The keys must match the scene content's. Sprite() takes the single sprite names; hintsLeft, a
// list of them, goes through Field().
void RoomScene::Bind(Fields& f) {
    f.Field("PopUpCrossPromotion", PopUpCrossPromotion);
    f.Field("PopUpPause", PopUpPause);
    f.Field("PopUpLevelCompleted", PopUpLevelCompleted);
    f.Field("PopUpLevelFailed", PopUpLevelFailed);
    f.Field("PopUpWatchVideoForTime", PopUpWatchVideoForTime);
    f.Field("PopUpVideoNotAvailable", PopUpVideoNotAvailable);
    f.Field("PopUpWIN", PopUpWIN);
    f.Field("menuManager", menuManager);
    f.Sprite("SoundOn", SoundOn);
    f.Sprite("SoundOff", SoundOff);
    f.Field("BtnSoundIcon", BtnSoundIcon);
    f.Field("BtnMenuBG", BtnMenuBG);
    f.Field("animMoreOptionsMenu", animMoreOptionsMenu);
    f.Field("BlockAll", BlockAll);
    f.Field("HintBg", HintBg);
    f.Field("LevelBg", LevelBg);
    f.Field("animTasks", animTasks);
    f.Field("txtAllTasks", txtAllTasks);
    f.Field("txtCompletedTasks", txtCompletedTasks);
    f.Field("txtHintsLeft", txtHintsLeft);
    f.Field("imgHintsLeft", imgHintsLeft);
    f.Sprite("imgHintsLeftOff", imgHintsLeftOff);
    f.Field("hintsLeft", hintsLeft);
    f.Field("btnHintsLeft", btnHintsLeft);
    f.Field("psController", psController);
}

}  // namespace tidy
