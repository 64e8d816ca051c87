#include "screens/menu.h"

#include "platform/content_error.h"
#include "platform/log.h"

namespace tidy {

Menu::Menu() {
    Op("OpenMenu", &Menu::OpenMenu);
    Op("CloseMenu", &Menu::CloseMenu);
    Op("MenuOpened", &Menu::MenuOpened);
    Op("MenuClosed", &Menu::MenuClosed);
    Op("ResetObject", &Menu::ResetObject);
    Op("DisableObject", &Menu::DisableObject);
}

void Menu::Awake() {
    Anim();
    // The pop-up covers its anchor rectangle (the whole parent when the anchors stretch).
    if (auto* rt = node().GetComponent<RectTransform>()) rt->SetOffsets({0, 0}, {0, 0});
}

void Menu::Start() {
    SceneNode* n = Scene::Find("Canvas/BlockAll");
    BlockAll = Ref<CanvasGroup>(n);
}

Animator& Menu::Anim() {
    if (!_animtor) _animtor = node().GetComponent<Animator>();
    // Without its animation a pop-up would never report the end of opening or closing, and the
    // blocker would swallow every touch for good.
    if (!_animtor)
        throw ContentError("pop-up '" + node().Path() +
                           "': Menu needs an Animator with the triggers tOpen and tClose");
    return *_animtor;
}

CanvasGroup* Menu::Blocker() {
    if (!BlockAll) BlockAll = Ref<CanvasGroup>(Scene::Find("BlockAll"));
    return BlockAll.Get();
}

void Menu::OpenMenu() {
    CanvasGroup* block = Blocker();
    bClosing = false;
    Anim().SetTrigger("tOpen");
    Anim().ResetTrigger("tClose");
    if (block) block->blocksRaycasts = true;
}

void Menu::MenuOpened() {
    CanvasGroup* block = Blocker();
    Log::Info("Menu opened");
    if (block) block->blocksRaycasts = false;
}

void Menu::CloseMenu() {
    CanvasGroup* block = Blocker();
    bClosing = true;
    Anim().SetTrigger("tClose");
    Anim().ResetTrigger("tOpen");
    if (block) block->blocksRaycasts = true;
}

void Menu::MenuClosed() {
    CanvasGroup* block = Blocker();
    Log::Info("Menu closed");
    if (block) block->blocksRaycasts = false;
    ResetObject();
}

void Menu::ResetObject() {
    node().SetActive(false);
}

void Menu::DisableObject(const std::string& name) {
    if (SceneNode* n = Scene::Find(name)) n->SetActive(false);
}

}  // namespace tidy
