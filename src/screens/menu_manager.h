// One per screen, on the node "Canvas": opens and closes the screen's pop-ups (children of
// "Canvas/PopUps"), fills the shared message pop-up, opens the rate pop-up at the "Home" screen's
// start-of-run check, and loads scenes by name for controls of the content.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/scene.h"

namespace tidy {

class MenuManager : public Component {
  public:
    MenuManager();
    const char* TypeName() const override { return "MenuManager"; }

    // Name of the pop-up most recently opened by any screen; "" when none.
    static inline std::string activeMenu;
    // The start-of-run rate check has been made (once per run).
    static inline bool bStartInterstitalShown = false;
    // The rate check itself, made at the first "Home" of the run: true opens ratePopUp. The rate
    // prompt installs it (RegisterRewardsComponents), since its rules belong to the prompt; with
    // none installed the pop-up stays closed and a line says so.
    static inline std::function<bool()> rateCheck;

    // Deactivated on the first frame: this is how the screen's pop-ups start closed.
    std::vector<NodeRef> disabledObjects;
    // "PopUps/PopUpRate" on the "Home" screen.
    NodeRef ratePopUp;

    void ShowPopUpMenu(SceneNode* menu);
    void ClosePopUpMenu(SceneNode* menu);
    // Closes the active node of that name, if there is one (the back key's close entry).
    void ClosePopUpMenuEsc(const std::string& menuName);
    void ShowPopUpMessage(const std::string& messageTitleText, const std::string& messageText);
    // Sets the header only; the pop-up does not open.
    void ShowPopUpMessageTitleText(const std::string& messageTitleText);
    void ShowPopUpMessageCustomMessageText(const std::string& messageText);
    void ShowPopUpDialog(const std::string& dialogTitleText, const std::string& dialogMessageText);
    void ShowPopUpDialogTitleText(const std::string& dialogTitleText);
    void ShowPopUpDialogCustomMessageText(const std::string& dialogMessageText);
    void EnableObject(SceneNode* node);
    void DisableObject(SceneNode* node);
    // Both log instead of failing: "Can't load scene: ..." (nothing loads).
    void LoadScene(const std::string& levelName);
    void LoadSceneAsync(const std::string& levelName);
    void ShowMessage(const std::string& message);

    void Start() override;
    void Bind(Fields& f) override;

  private:
    // A node named by content: a path below this node ("PopUps/PopUpHelp"), a pop-up name
    // ("PopUpHelp"), or an active node anywhere.
    SceneNode* Named(const std::string& nameOrPath) const;
    SceneNode* Below(const std::string& path) const;
    void SetText(const std::string& path, const std::string& text);
    void StartLoad(const std::string& levelName, bool async);
};

}  // namespace tidy
