// The level countdown, a component next to RoomScene on the main camera node: ticks once a
// second, shows minutes and seconds, blinks and plays the countdown cue in the last ten seconds
// and sends "OutOfTime" when it has run out.
//
// Not built yet: the timer issue fills in TimerTick and StopTimer, registers "StopTimer", and
// only then registers the component with the factory and puts it on the "Room" camera node, so
// until then no scene carries a countdown that would silently stand still.
#pragma once
#include "platform/animation.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace tidy {

class GameTimer : public Component {
  public:
    const char* TypeName() const override { return "GameTimer"; }

    Ref<Text> txtTimeLeft;       // the countdown label, from the scene content
    Ref<Animator> animTimeLeft;  // the label's blink ("bTimerBlink"), found on the first frame
    bool bTestWatchVideo3Sec = false;  // the 3-seconds-left video check of this level is made

    // To come:
    //   void TimerTick();   on the first frame, then every second
    //   void StopTimer();   the named message "StopTimer": stops ticking for good

    void Bind(Fields& f) override;
};

}  // namespace tidy
