#include "items_fixture.h"

#include "ads/ad_fill.h"
#include "app/game_setup.h"
#include "platform/audio.h"
#include "platform/screen.h"

namespace tidy::test {

void ItemsFixture::StartRoom(int room, uint64_t seed) {
    engine.reset();
    ResetGameStatics();
    HarnessOptions options;
    options.seed = seed;
    // No ad fill: the interstitial every fifth task asks for would cover the room.
    ads::SetFill(ads::Fill::Never, seed);
    StartEngine(options);
    LoadNow("Boot");
    SetDevelopmentRoom(room);
    LoadNow("Room");
    ASSERT_EQ(Scene::ActiveName(), "Room");
    Seconds(2.1f);
}

std::vector<Item*> ItemsFixture::Items(const std::string& name) {
    std::vector<Item*> out;
    engine->ForEachComponent([&](Component* c) {
        auto* it = dynamic_cast<Item*>(c);
        if (it && it->IsActiveAndEnabled() && !it->node().IsDestroyed() &&
            it->node().Name() == name)
            out.push_back(it);
        return true;
    });
    return out;
}

Item& ItemsFixture::TheItem(const std::string& name) {
    std::vector<Item*> found = Items(name);
    if (found.empty()) throw std::runtime_error("no live item '" + name + "'");
    return *found.front();
}

void ItemsFixture::Hold(Item& item, Vec3 world, int moves) {
    const Vec2 from = Screen::WorldToScreen(item.node().WorldPosition());
    Vec2 to = Screen::WorldToScreen(world);
    engine->QueuePointerDown(from);
    engine->Step(frame);
    for (int i = 1; i <= moves; ++i) {
        // The drag begins on the first move; from then on the item keeps the offset it had
        // from the finger there, so the finger aims that far from the target.
        if (i == 2) to = Screen::WorldToScreen(world - item.diffPos);
        float t = static_cast<float>(i) / static_cast<float>(moves);
        engine->QueuePointerMove({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
        engine->Step(frame);
    }
    finger_ = to;
}

void ItemsFixture::Release() {
    engine->QueuePointerUp(finger_);
    engine->Step(frame);
}

void ItemsFixture::Place(const std::string& name) {
    Item& it = TheItem(name);
    ASSERT_TRUE(it.EndPosition) << name;
    DragTo(it, it.EndPosition->WorldPosition());
    Seconds(0.5f);  // ten waits of 0.02 s take two frames each
}

void ItemsFixture::TapItem(const std::string& name) {
    Tap(Screen::WorldToScreen(TheItem(name).node().WorldPosition()));
}

void ItemsFixture::QuietCues() {
    auto playing = [](const char* path) {
        SceneNode* n = Scene::Find(path);
        return n && n->GetComponent<AudioSource>()->IsPlaying();
    };
    for (int i = 0; i < 600 && (playing("SoundManager/toolClick") || playing("SoundManager/error"));
         ++i)
        engine->Step(frame);
}

int ItemsFixture::Played(const std::string& cue) {
    SceneNode* n = Scene::Find("SoundManager/" + cue);
    EXPECT_NE(n, nullptr) << cue;
    return n ? n->GetComponent<AudioSource>()->PlayCount() : -1;
}

}  // namespace tidy::test
