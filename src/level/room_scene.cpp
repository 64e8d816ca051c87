#include "level/room_scene.h"

namespace tidy {

// Each part of the level registers its messages and buttons in its own block.
RoomScene::RoomScene() {
    // Task progress and the level's end.
    Op("TaskCompleted", &RoomScene::TaskCompleted);

    // Hints, the countdown's out-of-time offer and the rewarded videos.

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

bool RoomScene::RoomOffset(int room, float& y) {
    static const float offsets[8] = {-50, -20, -30, 58, 0, -30, -40, 58};
    if (room < 1 || room > 8) return false;
    y = offsets[room - 1];
    return true;
}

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
