/*
 * Shows the hint layer for a while, paid for with a free hint or a rewarded video. ShowHint spends
 * the hint and goes through StartFadeInHint, where FinishWatchingVideo joins the same path.
 * FadeInHint blocks input, raises the layer and starts FadeOutHint, which clears the layer, resets
 * bHintActivated and frees input again. The sequences run on the room under fixed names, so a new
 * hint can cancel what is left of an old one.
 */
#include "level/hints.h"

#include <string>

#include "level/room_scene.h"
#include "level/tutorial.h"
#include "screens/menu_manager.h"
#include "services/ads_manager.h"
#include "services/sound_manager.h"
#include "state/game_data.h"

namespace tidy {

void Hints::AddPicture(SceneNode& picture) {
    auto* sr = picture.GetComponent<SpriteRenderer>();
    if (!sr) return;
    sr->sortingLayer = "HINT";
    HintSprites.emplace_back(&picture);
}

// The count is the index into the pictures: with three of them, counts 0 to 2 have one and a count
// of 3 leaves the image as it was.
void Hints::ShowHintsLeft() {
    auto* img = room_.imgHintsLeft.Get();
    const int left = GameData::HintsLeft;
    if (img && left >= 0 && left < static_cast<int>(room_.hintsLeft.size()))
        img->sprite = room_.hintsLeft[static_cast<size_t>(left)];
}

void Hints::FadeOutHint2() {
    ShowLayer(false);
}

void Hints::DevToggleHint() {
    // Goes by the layer's own state and leaves bHintActivated and the input block alone.
    if (auto* g = room_.HintBg.Get()) ShowLayer(!g->node().ActiveSelf());
}

void Hints::ShowHint() {
    // So close to the end a hint would outlast the countdown.
    if (GameData::TimeLeft < 3) return;
    if (auto* sound = SoundManager::Instance()) sound->Play_ButtonClick();
    // Tested after the click, so a press during a hint is heard but spends nothing.
    if (bHintActivated) return;
    if (GameData::HintsLeft >= 1) {
        if (!Tutorial::bTutorial)
            --GameData::HintsLeft;
        else if (GameData::TutorialShown == 0 && Tutorial::TutorialPhase == 9)
            Tutorial::TutorialPhase = 10;
        // Going from 2 to 1 updates the number and its picture; going from 1 to 0 gives the button
        // picture 0 and hides the counter.
        if (GameData::HintsLeft > 0) {
            if (auto* t = room_.txtHintsLeft.Get()) t->text = std::to_string(GameData::HintsLeft);
            ShowHintsLeft();
        } else {
            if (auto* b = room_.btnHintsLeft.Node())
                if (auto* img = b->GetComponent<Image>()) img->sprite = room_.hintsLeft.at(0);
            if (SceneNode* counter = room_.imgHintsLeft.Node()) counter->SetActive(false);
        }
        StartFadeInHint();
        // Without this return, spending the last hint would run straight into the video request
        // below.
        return;
    }
    if (GameData::HintsLeft == 0 && videoBonusHints < GameData::VideoHints) {
        room_.menuWatchVideoName = "HintsButton";
        GameData::bWatchVideoStart = true;
        if (auto* ads = AdsManager::Instance()) ads->IsVideoRewardAvailable();
    }
}

void Hints::StartFadeInHint() {
    // A leftover FadeOutHint would hide the new hint and lift the input block too early.
    room_.StopSequence("FadeInHint");
    room_.StopSequence("FadeOutHint");
    bHintActivated = true;
    room_.StartSequence(FadeInHint(), "FadeInHint");
}

TimedSequence Hints::FadeInHint() {
    room_.BlockInput(true);
    ShowLayer(true);
    co_await Wait(0.02f);
    room_.StartSequence(FadeOutHint(), "FadeOutHint");
}

TimedSequence Hints::FadeOutHint() {
    co_await Wait(2.0f);
    if (Tutorial::TutorialPhase == 10) co_await Wait(2.0f);
    if (bVideoBonusHintActivated) {
        co_await Wait(3.0f);
        bVideoBonusHintActivated = false;
    }
    SetLayerAlpha(0);
    co_await Wait(0.02f);
    co_await Wait(0.5f);
    if (SceneNode* layer = room_.HintBg.Node()) layer->SetActive(false);
    // Cleared only once the layer is off, so a press while it is clearing still counts as during a
    // hint.
    bHintActivated = false;
    room_.BlockInput(false);
    if (Tutorial::TutorialPhase == 10) {
        Tutorial::bTutorial = false;
        GameData::TuturialOver();
        Tutorial::TutorialPhase = 100;
    }
}

void Hints::FinishWatchingVideo() {
    ++videoBonusHints;
    // The video just watched is already counted: with VideoHints at 2, the second one disables the
    // button.
    if (videoBonusHints >= GameData::VideoHints) {
        if (auto* b = room_.btnHintsLeft.Get()) {
            b->interactable = false;
            if (auto* img = b->node().GetComponent<Image>()) img->sprite = room_.imgHintsLeftOff;
        }
    }
    room_.pauseMenu.StartDelayPause();
    bVideoBonusHintActivated = true;
    StartFadeInHint();
    room_.menuWatchVideoName = "";
}

void Hints::FinishWatchingVideoError() {
    // The level stays paused until CloseHintError has waited 2.5 s and DelayPause another 0.7 s,
    // about 3.2 s in all.
    RoomScene::bPause = true;
    room_.ShowVideoNotAvailable();
    room_.menuWatchVideoName = "";
    room_.StartSequence(CloseHintError(), "CloseHintError");
}

TimedSequence Hints::CloseHintError() {
    co_await Wait(2.5f);
    room_.pauseMenu.StartDelayPause();
    room_.ClosePopUp(room_.PopUpVideoNotAvailable.Get());
}

void Hints::SetLayerAlpha(float alpha) {
    for (const Ref<SpriteRenderer>& r : HintSprites)
        if (SpriteRenderer* sr = r.Get()) sr->color = {1, 1, 1, alpha};
    if (auto* g = room_.HintBg.Get()) g->alpha = alpha;
}

void Hints::ShowLayer(bool show) {
    SetLayerAlpha(show ? 1.0f : 0.0f);
    if (auto* g = room_.HintBg.Get()) g->node().SetActive(show);
}

}  // namespace tidy
