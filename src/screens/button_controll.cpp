/*
 * Drives a button's pressed look from pointer events and, with changeInteractable set, switches
 * the button off when the pointer leaves so that the release does not click. The next press
 * switches it on again.
 */
#include "screens/button_controll.h"

#include "platform/content_error.h"

namespace tidy {

void ButtonControll::Bind(Fields& f) {
    f.Field("changeInteractable", changeInteractable);
}

void ButtonControll::Start() {
    TakeParts();
}

// Each pointer handler calls this too, so an event that arrives before Start still finds both
// parts; later calls return at once.
void ButtonControll::TakeParts() {
    if (btn && anim) return;
    btn = node().GetComponent<Button>();
    anim = node().GetComponent<Animator>();
    if (!btn || !anim)
        throw ContentError("ButtonControll on '" + node().Path() +
                           "': needs a Button and an Animator on its node");
}

void ButtonControll::OnPointerDown(const PointerEvent&) {
    TakeParts();
    // Without this return, the line below that enables the button would unlock one that other code
    // has disabled.
    if (!changeInteractable && !btn->interactable) return;
    if (!bPointerUp) return;
    btn->interactable = true;
    bPointerIn = true;
    bPointerUp = false;
    anim->SetBool("bPointerIn", true);
}

void ButtonControll::OnPointerUp(const PointerEvent&) {
    TakeParts();
    bPointerIn = false;
    bPointerUp = true;
    anim->SetBool("bPointerIn", false);
}

void ButtonControll::OnPointerExit(const PointerEvent&) {
    TakeParts();
    bPointerIn = false;
    anim->SetBool("bPointerIn", false);
    if (!changeInteractable) return;
    // Released elsewhere, the press must not click.
    btn->interactable = false;
    anim->SetTrigger("Highlighted");
}

}  // namespace tidy
