/*
 * Opens and closes pop-ups by keeping three things in step: the pop-up's own Menu, which plays the
 * animation, the shared activeMenu name, and an entry on the back key's stack. Content calls named
 * operations, which turn names into nodes before reaching the same methods that code uses. The
 * message and dialog calls all fill one message pop-up, and scene loads meet in StartLoad, which
 * logs failures.
 */
#include "screens/menu_manager.h"

#include <optional>
#include <stdexcept>

#include "platform/content_error.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "screens/escape_button_manager.h"
#include "screens/menu.h"
#include "screens/scene_loading.h"
#include "services/sound_manager.h"

namespace tidy {

namespace {

constexpr const char* kCloseEntry = "ClosePopUpMenuEsc";
constexpr const char* kMessagePopUp = "PopUps/PopUpMessage";
constexpr const char* kMessageHeader =
    "PopUps/PopUpMessage/AnimationHolder/Body/HeaderHolder/TextHeader";
constexpr const char* kMessageText =
    "PopUps/PopUpMessage/AnimationHolder/Body/ContentHolder/TextBG/TextMessage";

// Turns a null node or a missing Menu into a ContentError naming the operation, so callers may use
// the node freely afterwards.
Menu& MenuOf(SceneNode* menu, const char* what) {
    if (!menu) throw ContentError(std::string("MenuManager.") + what + ": no pop-up node given");
    auto* m = menu->GetComponent<Menu>();
    if (!m)
        throw ContentError("MenuManager." + std::string(what) + ": pop-up '" + menu->Path() +
                           "' has no Menu component");
    return *m;
}

// Show and close must both ask this: in "Room" neither touches the back key's stack.
bool InRoom() {
    return Scene::ActiveName() == "Room";
}

}  // namespace

MenuManager::MenuManager() {
    // Content passes pop-ups and objects by name; code passes the nodes.
    Op<std::string>("ShowPopUpMenu", [this](const std::string& n) { ShowPopUpMenu(Named(n)); });
    Op<std::string>("ClosePopUpMenu", [this](const std::string& n) { ClosePopUpMenu(Named(n)); });
    Op<std::string>("EnableObject", [this](const std::string& n) { EnableObject(Named(n)); });
    Op<std::string>("DisableObject", [this](const std::string& n) { DisableObject(Named(n)); });
    Op("ClosePopUpMenuEsc", &MenuManager::ClosePopUpMenuEsc);
    Op("ShowPopUpMessageTitleText", &MenuManager::ShowPopUpMessageTitleText);
    Op("ShowPopUpMessageCustomMessageText", &MenuManager::ShowPopUpMessageCustomMessageText);
    Op("ShowPopUpDialogTitleText", &MenuManager::ShowPopUpDialogTitleText);
    Op("ShowPopUpDialogCustomMessageText", &MenuManager::ShowPopUpDialogCustomMessageText);
    Op("LoadScene", &MenuManager::LoadScene);
    Op("LoadSceneAsync", &MenuManager::LoadSceneAsync);
    Op("ShowMessage", &MenuManager::ShowMessage);
}

void MenuManager::Bind(Fields& f) {
    f.Field("disabledObjects", disabledObjects);
}

SceneNode* MenuManager::Below(const std::string& path) const {
    return node().FindChild(path);
}

// The nearest match wins: "PopUpHelp" is tried as a path below this node, then as
// "PopUps/PopUpHelp", then across the scene. The result may be null, which showing or closing a
// pop-up rejects and EnableObject and DisableObject ignore.
SceneNode* MenuManager::Named(const std::string& nameOrPath) const {
    if (SceneNode* n = Below(nameOrPath)) return n;
    if (SceneNode* n = Below("PopUps/" + nameOrPath)) return n;
    return Scene::Find(nameOrPath);
}

void MenuManager::Start() {
    // The name is static, so one left by the previous scene would otherwise survive into this one.
    activeMenu = "";
    const bool home = Scene::ActiveName() == "Home";
    // Looked up before the pop-ups are closed below.
    if (home) ratePopUp = Below("PopUps/PopUpRate");
    for (auto& ref : disabledObjects)
        if (SceneNode* n = ref.Get()) n->SetActive(false);
    if (!home || bStartInterstitalShown) return;
    // Set before the check, so a missing check or a "false" answer also uses up the run's one
    // attempt.
    bStartInterstitalShown = true;
    if (!rateCheck) {
        Log::Info("MenuManager: no rate check installed; the rate pop-up stays closed");
        return;
    }
    if (rateCheck()) ShowPopUpMenu(ratePopUp.Get());
}

void MenuManager::ShowPopUpMenu(SceneNode* menu) {
    Menu& m = MenuOf(menu, "ShowPopUpMenu");
    // The back entry is made first: a name the stack refuses must not leave a pop-up open that
    // the back key cannot close.
    std::optional<std::string> entry;
    if (!InRoom()) {
        try {
            entry = EscapeButtonManager::EntryFor(kCloseEntry, menu->Name());
        } catch (const std::invalid_argument& e) {
            throw ContentError("MenuManager.ShowPopUpMenu: pop-up '" + menu->Path() +
                               "': " + e.what());
        }
    }
    // Menu counts as shown when its node is active and it is not closing; this line and the next
    // supply the two halves.
    menu->SetActive(true);
    m.OpenMenu();
    activeMenu = menu->Name();
    if (auto* sound = SoundManager::Instance()) sound->Play_PopUp(0.05f);
    // Pushed last, so a throw from OpenMenu leaves no entry behind. In "Room" there is no entry to
    // push.
    if (entry) EscapeButtonManager::EscapeButonFunctionStack.push_back(*entry);
}

void MenuManager::ClosePopUpMenu(SceneNode* menu) {
    // This only starts the animation; the node stays active until Menu handles the animation's
    // end.
    MenuOf(menu, "ClosePopUpMenu").CloseMenu();
    // With A opened and then B, closing A keeps "B" here; closing B clears the name and does not
    // bring "A" back.
    if (activeMenu == menu->Name()) activeMenu = "";
    if (auto* sound = SoundManager::Instance()) sound->Play_PopUp(0.4f);
    // Only this pop-up's own entry goes: a second close of the same pop-up, or a close of one
    // below another, must not take the screen's entry or another pop-up's.
    if (!InRoom())
        EscapeButtonManager::RemoveTopmost(std::string(kCloseEntry) + "*" + menu->Name());
}

// A name that finds no node is ignored, while ClosePopUpMenu would throw for null.
void MenuManager::ClosePopUpMenuEsc(const std::string& menuName) {
    if (SceneNode* n = Scene::Find(menuName)) ClosePopUpMenu(n);
}

void MenuManager::SetText(const std::string& path, const std::string& text) {
    SceneNode* n = Below(path);
    Text* t = n ? n->GetComponent<Text>() : nullptr;
    if (!t)
        throw ContentError("MenuManager on '" + node().Path() + "': no text label at '" + path +
                           "'");
    t->text = text;
}

void MenuManager::ShowPopUpMessage(const std::string& messageTitleText,
                                   const std::string& messageText) {
    // The header goes first because the next call opens the pop-up, which then appears with both
    // labels set.
    SetText(kMessageHeader, messageTitleText);
    ShowPopUpMessageCustomMessageText(messageText);
}

void MenuManager::ShowPopUpMessageTitleText(const std::string& messageTitleText) {
    SetText(kMessageHeader, messageTitleText);
}

// Also opens the pop-up, under whatever header was set last.
void MenuManager::ShowPopUpMessageCustomMessageText(const std::string& messageText) {
    SetText(kMessageText, messageText);
    ShowPopUpMenu(Below(kMessagePopUp));
}

// A dialog has no node of its own: this and the two methods below write to the message pop-up.
void MenuManager::ShowPopUpDialog(const std::string& dialogTitleText,
                                  const std::string& dialogMessageText) {
    ShowPopUpMessage(dialogTitleText, dialogMessageText);
}

void MenuManager::ShowPopUpDialogTitleText(const std::string& dialogTitleText) {
    ShowPopUpMessageTitleText(dialogTitleText);
}

void MenuManager::ShowPopUpDialogCustomMessageText(const std::string& dialogMessageText) {
    ShowPopUpMessageCustomMessageText(dialogMessageText);
}

void MenuManager::EnableObject(SceneNode* n) {
    // ActiveSelf reads the node's own flag, so a node already switched on under an inactive parent
    // is left alone.
    if (n && !n->ActiveSelf()) n->SetActive(true);
}

void MenuManager::DisableObject(SceneNode* n) {
    if (n && n->ActiveSelf()) n->SetActive(false);
}

// An empty name stops here with a log line; any other failure to load is logged by
// LoadSceneLogged, whose result is not used.
void MenuManager::StartLoad(const std::string& levelName, bool async) {
    if (levelName.empty()) {
        Log::Info("Can't load scene: Level name to set");
        return;
    }
    LoadSceneLogged(levelName, async);
}

void MenuManager::LoadScene(const std::string& levelName) {
    StartLoad(levelName, false);
}
void MenuManager::LoadSceneAsync(const std::string& levelName) {
    StartLoad(levelName, true);
}

void MenuManager::ShowMessage(const std::string& message) {
    Log::Info(message);
}

}  // namespace tidy
