// Hints: the hint layer shows the finished room for a moment. Set-up builds the hint pictures
// and hands them here; this part hides and shows them, keeps the hint counter and asks for a
// rewarded video once the free hints are spent.
#pragma once
#include <vector>

#include "platform/scene.h"
#include "platform/sequence.h"
#include "platform/sprite.h"

namespace tidy {

class RoomScene;

class Hints {
  public:
    explicit Hints(RoomScene& room) : room_(room) {}

    static constexpr const char* kVideoNotAvailable = "Video not available at the moment";

    // The hint pictures; a picture whose node is gone reads as null and is skipped.
    std::vector<Ref<SpriteRenderer>> HintSprites;
    int videoBonusHints = 0;                // hint videos watched in this level
    bool bHintActivated = false;            // a hint is being shown
    bool bVideoBonusHintActivated = false;  // the hint being shown was paid for with a video

    // Puts a picture's sprite on the hint layer's sorting layer and into the hint pictures.
    void AddPicture(SceneNode& picture);
    // The hint counter image for the hints left.
    void ShowHintsLeft();
    // Hides every hint picture and the hint layer at once.
    void FadeOutHint2();
    // Development aid: shows or hides the finished room at once.
    void DevToggleHint();

    // The hint button: a free hint while any are left (free of charge during the tutorial),
    // then a rewarded video per hint up to GameData::VideoHints. Inert with under 3 s left.
    void ShowHint();
    // Shows the layer at once and blocks input, then hands over to FadeOutHint.
    TimedSequence FadeInHint();
    // Keeps the layer up 2 s (4 s in the tutorial's hint step, 5 s for a video hint), hides it
    // and lifts the input block 0.52 s later; the tutorial's hint step ends the tutorial here.
    TimedSequence FadeOutHint();
    // The video paid for a hint: count it, show the hint.
    void FinishWatchingVideo();
    // No video could be shown for a hint: say so for 2.5 s, then the level runs on.
    void FinishWatchingVideoError();
    TimedSequence CloseHintError();

  private:
    void StartFadeInHint();
    // Every live hint picture and the layer at this opacity (white).
    void SetLayerAlpha(float alpha);
    // Every live hint picture and the layer fully opaque or fully clear, the layer on or off.
    void ShowLayer(bool show);

    RoomScene& room_;
};

}  // namespace tidy
