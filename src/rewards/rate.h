// The rate prompt, on the "Home" screen's pop-up "PopUpRate": one to five stars, where 4 and 5
// open the store page, and a decline button. Any answer marks the game as rated for good.
#pragma once
#include <string>

#include "platform/scene.h"

namespace tidy {

class Rate : public Component {
  public:
    Rate();
    const char* TypeName() const override { return "Rate"; }

    // Non-zero once the player has answered; then the prompt no longer opens. Mirrors the stored
    // "alreadyRated".
    static inline int alreadyRated = 0;
    // App starts since the prompt last opened, as read at the start of "Home".
    static inline int appStartedNumber = 0;

    // The store page opened for 4 or 5 stars (content setting).
    std::string rateUrlAndroid;
    // The address actually opened, taken from rateUrlAndroid on the first frame.
    std::string rateURL;
    // The first star tap wins; later ones are ignored.
    bool rateClicked = false;

    void RateClicked(int number);
    void NoThanks();
    // Closes the pop-up through the screen's MenuManager on "Canvas".
    void HideRateMenu(SceneNode* menu);
    void ShowRateMenu();

    // The check at the first "Home" of a run: reads the stored answer and start count, and
    // true when the prompt is due (the count then starts over, saved at once).
    static bool DueAtStartOfRun();

    void Start() override;
    void Bind(Fields& f) override;

  private:
    TimedSequence ActivateStars(int number);
    void MarkRated();
    void LightStars(int number);
    void ClosePrompt();
};

}  // namespace tidy
