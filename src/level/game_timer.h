// The level countdown, a component next to RoomScene on the main camera node: ticks once a
// second, shows minutes and seconds, blinks and plays the countdown cue in the last ten seconds
// and sends "OutOfTime" when it has run out.
#pragma once
#include <string>

#include "platform/animation.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace tidy {

class GameTimer : public Component {
  public:
    GameTimer();
    const char* TypeName() const override { return "GameTimer"; }

    Ref<Text> txtTimeLeft;       // the countdown label, from the scene content
    Ref<Animator> animTimeLeft;  // the label's blink ("bTimerBlink"), found on the first frame
    bool bTestWatchVideo3Sec = false;  // the 3-seconds-left video check of this level is made

    // "m:ss": 285 is "4:45", 9 is "0:09".
    static std::string Format(int seconds);

    // One tick: on the first frame, then every second until StopTimer.
    void TimerTick();
    // The named message "StopTimer": stops ticking for good.
    void StopTimer();

    void Start() override;
    void Bind(Fields& f) override;

  private:
    // The label, its blink and the countdown cue for the time left.
    void Show();
};

}  // namespace tidy
