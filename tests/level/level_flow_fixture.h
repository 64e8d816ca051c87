// A room played with the process-wide services of "Boot" (ads with a chosen fill, sound), as a
// run from the map has them, and the HUD and pop-ups of the level within reach.
#pragma once
#include <string>

#include "ads/ad_fill.h"
#include "ads/ad_host.h"
#include "app/game_setup.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "room_fixture.h"
#include "screens/menu_manager.h"
#include "state/game_data.h"

namespace tidy::test {

inline constexpr const char* kPopUps = "Canvas/PopUps/";
inline constexpr const char* kHintButton = "Canvas/TopBar/btnHints";
inline constexpr const char* kMessageText =
    "Canvas/PopUps/PopUpMessage/AnimationHolder/Body/ContentHolder/TextBG/TextMessage";
inline constexpr const char* kTimerLabel = "Canvas/TopBar/Timer/txtTimeLeft";

class LevelFlowFixture : public RoomFixture {
  protected:
    void Play(int room, ads::Fill fill = ads::Fill::Always, bool tutorialDone = true) {
        engine.reset();
        ResetGameStatics();
        HarnessOptions options;
        options.tutorialDone = tutorialDone;
        StartEngine(options);
        ads::SetFill(fill, 1);
        LoadNow("Boot");
        SetDevelopmentRoom(room);
        LoadNow("Room");
        StandInForLevelFailed();
    }

    // The level-failed pop-up belongs to the level's end; where the content has none yet, a copy
    // of the message pop-up stands in under its name.
    void StandInForLevelFailed() {
        if (Room().PopUpLevelFailed) return;
        SceneNode* popUp =
            Resources::Instantiate("PopUps/Room/PopUpMessage", Node("Canvas/PopUps"));
        popUp->SetName("PopUpLevelFailed");
        popUp->SetActive(false);
        Room().PopUpLevelFailed = popUp;
    }

    // The seconds of the start pause and one frame more.
    void PastStartPause() { Seconds(2.05f); }
    // Whole ticks of the countdown (it ticks on the second).
    void Ticks(int n) { Seconds(static_cast<float>(n)); }

    std::string Label() { return Node(kTimerLabel)->GetComponent<Text>()->text; }
    bool IsOpen(const std::string& popUp) { return Scene::Find(kPopUps + popUp) != nullptr; }
    std::string Message() { return Node(kMessageText)->GetComponent<Text>()->text; }
    ads::OverlayKind Overlay() {
        ads::AdHost* host = ads::AdHost::Find();
        return host ? host->Overlay() : ads::OverlayKind::None;
    }
};

}  // namespace tidy::test
