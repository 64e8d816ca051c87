/*
 * Counts finished tasks and turns the last one into the end of the level. TaskCompleted raises the
 * shared count in GameData and, once it reaches the total set up with the room, pauses play and
 * starts End. End opens a pop-up after a short wait, and the button handlers then leave through
 * Leave. The choice of room travels to the next scene in RoomScene::selectedRoom.
 */
#include "level/task_progress.h"

#include <string>

#include "items/particles_controller.h"
#include "level/room_scene.h"
#include "platform/content_error.h"
#include "platform/messages.h"
#include "screens/menu_manager.h"
#include "screens/scene_loading.h"
#include "services/ads_manager.h"
#include "services/sound_manager.h"
#include "state/game_data.h"

namespace tidy {

namespace {

void ShowInterstitial() {
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowInterstitial();
}

void StopTimer() {
    SendMessage(Scene::MainCamera(), "StopTimer");
}

}  // namespace

void TaskProgress::TaskCompleted(Vec3 itemPos) {
    if (SoundManager* s = SoundManager::Instance()) s->Play_TaskCompleted();
    // Runs before the count changes, so a task is not counted if this throws over missing content.
    ShootToCounter(itemPos);
    ++GameData::CompletedTasks;
    if (GameData::CompletedTasks < GameData::TotalTasks) {
        CounterTrigger("tTaskCompleted");
    } else {
        // An eleventh report in a room of ten tasks would make 11; this puts it back to 10.
        GameData::CompletedTasks = GameData::TotalTasks;
        RoomScene::bPause = true;
        CounterTrigger("tAllTasksCompleted");
        room_.StartSequence(End(), "End");
    }
    // The last task too, when it is a fifth one.
    if (GameData::CompletedTasks % 5 == 0) ShowInterstitial();
    if (auto* t = room_.txtCompletedTasks.Get()) t->text = std::to_string(GameData::CompletedTasks);
}

TimedSequence TaskProgress::End() {
    // Stopped before the wait, so the countdown does not run on until the pop-up opens.
    StopTimer();
    co_await Wait(1.0f);
    const bool won = GameData::CurrentLevel < 8;
    SceneNode* popUp = won ? room_.PopUpLevelCompleted.Get() : room_.PopUpWIN.Get();
    auto* menus = room_.menuManager ? room_.menuManager->GetComponent<MenuManager>() : nullptr;
    if (!popUp || !menus)
        throw ContentError("RoomScene '" + room_.node().Path() +
                           "': menuManager, PopUpLevelCompleted and PopUpWIN must name the "
                           "MenuManager and the end pop-ups");
    // A second end (a task reported after the last) leaves the open pop-up as it is rather than
    // playing its opening again.
    if (!popUp->ActiveSelf()) menus->ShowPopUpMenu(popUp);
    if (won && !unlocked_) {
        unlocked_ = true;
        GameData::UnlockLevel();
    }
}

void TaskProgress::btnNextLevelClick() {
    ShowInterstitial();
    SoundManager::Click();
    // Both values must rise: set-up copies selectedRoom into CurrentLevel, so raising CurrentLevel
    // alone would load the same room again.
    ++GameData::CurrentLevel;
    RoomScene::selectedRoom = GameData::CurrentLevel;
    Leave("Room");
}

// selectedRoom is left as it is, so loading "Room" builds the same room afresh.
void TaskProgress::btnReplayClick() {
    ShowInterstitial();
    StopTimer();
    SoundManager::Click();
    Leave("Room");
}

void TaskProgress::btnHomeClick() {
    ShowInterstitial();
    StopTimer();
    SoundManager::Click();
    Leave("Map");
}

void TaskProgress::Leave(const char* scene) {
    // Blocked before the load starts, so a second tap cannot reach a button and request another
    // load.
    if (auto* block = room_.BlockAll.Get()) block->blocksRaycasts = true;
    LoadSceneLogged(scene, true);
}

void TaskProgress::CounterTrigger(const char* trigger) {
    if (auto* anim = room_.animTasks.Get()) anim->SetTrigger(trigger);
}

void TaskProgress::ShootToCounter(Vec3 itemPos) {
    SceneNode* counter = room_.animTasks.Node();
    auto* particles =
        room_.psController ? room_.psController->GetComponent<ParticlesController>() : nullptr;
    if (!counter || !particles)
        throw ContentError("RoomScene '" + room_.node().Path() +
                           "': animTasks and psController must name the task counter and a "
                           "ParticlesController");
    particles->ShootPS(itemPos, counter->WorldPosition());
}

}  // namespace tidy
