#include "level/hints.h"

#include "level/room_scene.h"
#include "state/game_data.h"

namespace tidy {

void Hints::AddPicture(SceneNode& picture) {
    auto* sr = picture.GetComponent<SpriteRenderer>();
    if (!sr) return;
    sr->sortingLayer = "HINT";
    HintSprites.emplace_back(&picture);
}

void Hints::ShowHintsLeft() {
    auto* img = room_.imgHintsLeft.Get();
    const int left = GameData::HintsLeft;
    if (img && left >= 0 && left < static_cast<int>(room_.hintsLeft.size()))
        img->sprite = room_.hintsLeft[static_cast<size_t>(left)];
}

void Hints::FadeOutHint2() {
    ShowLayer(false);
}

void Hints::DevToggleHint() {
    if (auto* g = room_.HintBg.Get()) ShowLayer(!g->node().ActiveSelf());
}

void Hints::ShowLayer(bool show) {
    const float alpha = show ? 1.0f : 0.0f;
    for (const Ref<SpriteRenderer>& r : HintSprites)
        if (SpriteRenderer* sr = r.Get()) sr->color = {1, 1, 1, alpha};
    if (auto* g = room_.HintBg.Get()) {
        g->alpha = alpha;
        g->node().SetActive(show);
    }
}

}  // namespace tidy
