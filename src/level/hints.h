// Hints: the hint layer shows the finished room for a moment. Set-up builds the hint pictures
// and hands them here; this part hides and shows them and keeps the hint counter.
#pragma once
#include <vector>

#include "platform/scene.h"
#include "platform/sprite.h"

namespace tidy {

class RoomScene;

class Hints {
  public:
    explicit Hints(RoomScene& room) : room_(room) {}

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

    // Not built yet; the hints issue adds these here and registers the handlers on RoomScene:
    //   void ShowHint();                       the hint button
    //   TimedSequence FadeInHint();            started and stopped by name
    //   TimedSequence FadeOutHint();           started and stopped by name
    //   void FinishWatchingVideo();            the "HintsButton" branch of the video reward
    //   void FinishWatchingVideoError();       the "HintsButton" branch of a failed video
    //   TimedSequence CloseHintError();        closes the video-not-available text
    // Until then the hint button's message reaches no handler.

  private:
    // Every live hint picture and the layer fully opaque or fully clear, the layer on or off.
    void ShowLayer(bool show);

    RoomScene& room_;
};

}  // namespace tidy
