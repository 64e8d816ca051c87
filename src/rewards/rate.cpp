/*
 * Asks the player for a rating and records that an answer was given. DueAtStartOfRun reads the
 * stored answer and start count and says whether to prompt. A star tap stores the answer first,
 * then runs a timed sequence that lights the stars, opens the store page for a high rating and
 * closes the pop-up through the MenuManager on "Canvas". Declining stores the same flag and closes
 * at once. The two static numbers mirror the settings store, so both are written together.
 */
#include "rewards/rate.h"

#include "platform/animation.h"
#include "platform/content_error.h"
#include "platform/log.h"
#include "platform/settings.h"
#include "platform/ui.h"
#include "platform/url_handler.h"
#include "screens/menu.h"
#include "screens/menu_manager.h"

namespace tidy {

namespace {

constexpr const char* kPopUp = "PopUpRate";

}  // namespace

Rate::Rate() {
    Op("RateClicked", &Rate::RateClicked);
    Op("NoThanks", &Rate::NoThanks);
    Op("ShowRateMenu", &Rate::ShowRateMenu);
    // Content names the pop-up to close.
    Op<std::string>("HideRateMenu",
                    [this](const std::string& popUp) { HideRateMenu(Scene::Find(popUp)); });
}

void Rate::Bind(Fields& f) {
    f.Field("rateUrlAndroid", rateUrlAndroid);
}

// Bind fills rateUrlAndroid from the content, so the copy is made here and not in the constructor.
void Rate::Start() {
    rateURL = rateUrlAndroid;
}

bool Rate::DueAtStartOfRun() {
    SettingsStore& store = Settings::Store();
    alreadyRated = store.GetInt("alreadyRated", 0);
    // An answered prompt returns before the start count is read, so the count is neither refreshed
    // nor reset from then on.
    if (alreadyRated != 0) return false;
    appStartedNumber = store.GetInt("appStartedNumber", 0);
    Log::Info("appStartedNumber " + std::to_string(appStartedNumber));
    // This check only reads and resets the count. A stored 0 or 1 stays as it is and gives false;
    // a 2 gives true and is stored back as 0.
    if (appStartedNumber < 2) return false;
    appStartedNumber = 0;
    store.SetInt("appStartedNumber", 0);
    store.Save();
    return true;
}

void Rate::MarkRated() {
    alreadyRated = 1;
    SettingsStore& store = Settings::Store();
    store.SetInt("alreadyRated", 1);
    store.Save();
}

void Rate::RateClicked(int number) {
    if (rateClicked) return;
    // Stored at the tap itself, so quitting during the star sequence still counts as an answer.
    MarkRated();
    rateClicked = true;
    StartSequence(ActivateStars(number), "ActivateStars");
}

// Lights stars 1 up to number: 3 enables StarBG1/Star1, StarBG2/Star2 and StarBG3/Star3. A missing
// pop-up ends in the same error as a missing star.
void Rate::LightStars(int number) {
    SceneNode* popUp = Scene::Find(kPopUp);
    for (int i = 1; i <= number; ++i) {
        std::string path = "AnimationHolder/Body/ContentHolder/StarsHolder/StarBG" +
                           std::to_string(i) + "/Star" + std::to_string(i);
        SceneNode* star = popUp ? popUp->FindChild(path) : nullptr;
        Image* img = star ? star->GetComponent<Image>() : nullptr;
        if (!img)
            throw ContentError(std::string("Rate: no star image at '") + kPopUp + "/" + path + "'");
        img->SetEnabled(true);
    }
}

void Rate::ClosePrompt() {
    SceneNode* popUp = Scene::Find(kPopUp);
    // The player may have closed it already while the stars waited (No thanks, the back key):
    // it is closing, or closed and so no longer found by name (this component sits on it).
    if (!popUp && !node().ActiveInHierarchy()) return;
    const Menu* menu = popUp ? popUp->GetComponent<Menu>() : nullptr;
    // Closing twice is avoided here; a pop-up without a Menu component cannot be asked and is
    // closed anyway.
    if (menu && !menu->IsShown()) return;
    HideRateMenu(popUp);
}

// Runs after RateClicked has stored the answer, so a number outside 1 to 5 still counts as one,
// but lights nothing and leaves the pop-up open.
TimedSequence Rate::ActivateStars(int number) {
    if (number >= 1 && number <= 3) {
        LightStars(number);
        co_await Wait(0.5f);
        ClosePrompt();
        co_await NextFrame();
    } else if (number == 4 || number == 5) {
        LightStars(number);
        Url::Open(rateURL);
        co_await Wait(0.5f);
        ClosePrompt();
        co_await Wait(0.5f);
        co_await NextFrame();
    } else {
        co_await NextFrame();
    }
    MarkRated();
}

// Does not look at rateClicked, so it also works while the stars wait; ClosePrompt then finds the
// pop-up closing when the sequence reaches it.
void Rate::NoThanks() {
    MarkRated();
    ClosePrompt();
}

void Rate::HideRateMenu(SceneNode* menu) {
    SceneNode* canvas = Scene::Find("Canvas");
    MenuManager* manager = canvas ? canvas->GetComponent<MenuManager>() : nullptr;
    if (!manager) throw ContentError("Rate: no MenuManager on 'Canvas'");
    manager->ClosePopUpMenu(menu);
}

void Rate::ShowRateMenu() {
    auto* anim = node().GetComponent<Animator>();
    if (!anim) throw ContentError("Rate on '" + node().Path() + "': no Animator");
    anim->Play("Open");
}

}  // namespace tidy
