/*
 * Drives animators, rectangle layout, audio sources and particle systems by fixed frames of 1/60 s
 * and compares their state with times and sizes worked out by hand. Trees with animators or
 * particles are woken by the test before use. Layout takes pixels and yields world units at 100
 * pixels per unit, with the origin at the screen centre.
 */
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/particles.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace tidy::test {
namespace {

// The operation names match the "op" values in the animation file, which is how its timed events
// arrive here.
class Listener : public Component {
  public:
    const char* TypeName() const override { return "Listener"; }
    Listener() {
        Op("MenuOpened", &Listener::Opened);
        Op("MenuClosed", &Listener::Closed);
    }
    void Opened() { log.push_back("opened@" + std::to_string(Engine::Current().FrameCount())); }
    void Closed() { log.push_back("closed"); }
    std::vector<std::string> log;
};

class WidgetsTest : public EngineTest {};

TEST_F(WidgetsTest, AnimatorTriggersTracksEventsAndLengths) {
    // The file's base name is what controllerPath refers to below.
    Write("anim/popup.json", R"({"default": "Closed", "states": {
        "Closed": {"length": 1, "loop": true},
        "Open": {"length": 0.25, "tracks": [{"target": "Body", "property": "scale", "keys": [[0, 0.5], [0.25, 1]]}],
                 "events": [{"time": 0.25, "op": "MenuOpened"}], "next": "Shown"},
        "Shown": {"length": 1, "loop": true},
        "Close": {"length": 0.2, "events": [{"time": 0.2, "op": "MenuClosed"}], "next": "Closed"},
        "Blink": {"length": 0.5, "loop": true}},
      "transitions": [{"from": "*", "to": "Open", "trigger": "tOpen"}, {"from": "*", "to": "Close", "trigger": "tClose"},
                      {"from": "Shown", "to": "Blink", "bool": "bTimerBlink", "value": true},
                      {"from": "Blink", "to": "Shown", "bool": "bTimerBlink", "value": false}]})");
    Start();
    SceneNode* n = Scene::CreateNode("PopUpPause");
    SceneNode* body = Scene::CreateNode("Body", n);
    auto* anim = n->AddComponent<Animator>();
    anim->controllerPath = "popup";
    auto* l = n->AddComponent<Listener>();
    // Comes after the controller path and the listener are in place; it puts the animator in its
    // default state.
    engine->AwakeTree(n);
    EXPECT_EQ(anim->CurrentState(), "Closed");
    anim->SetTrigger("tOpen");
    Frames(1);
    EXPECT_EQ(anim->CurrentState(), "Open");
    EXPECT_FLOAT_EQ(anim->CurrentStateLength(), 0.25f);
    EXPECT_FALSE(anim->IsTriggerSet("tOpen"));  // used up by the transition
    // The track already moves in the frame that takes the transition, so the scale has left its
    // first key of 0.5 but is well short of 1.
    EXPECT_GT(body->LocalScale().x, 0.5f);
    EXPECT_LT(body->LocalScale().x, 1.0f);
    Frames(15);  // 0.25 s
    ASSERT_EQ(l->log.size(), 1u);
    // "Shown" has no tracks, so the last key's value stays on the body.
    EXPECT_EQ(body->LocalScale().x, 1.0f);
    EXPECT_EQ(anim->CurrentState(), "Shown");
    anim->SetBool("bTimerBlink", true);
    Frames(1);
    EXPECT_EQ(anim->CurrentState(), "Blink");
    anim->SetBool("bTimerBlink", false);
    // Both ways out of "Blink" are now open. The "*" to "Close" entry stands before "Blink" to
    // "Shown" in the file, so it wins.
    anim->SetTrigger("tClose");
    Frames(1);
    EXPECT_EQ(anim->CurrentState(), "Close");  // transitions are tried in their listed order
    // 12 frames make the 0.2 s of "Close", whose end fires the event and moves on to "Closed".
    Frames(12);
    EXPECT_EQ(l->log.back(), "closed");
    EXPECT_EQ(anim->CurrentState(), "Closed");
    anim->Play("Shown");
    // Play switches at once, without a frame or a transition.
    EXPECT_EQ(anim->CurrentState(), "Shown");
}

TEST_F(WidgetsTest, RectangleLayoutFollowsAnchorsPivotAndScreen) {
    Start(1280, 720);
    SceneNode* canvas = Scene::CreateNode("Canvas");
    SceneNode* bar = Scene::CreateNode("TopBar", canvas);
    auto* rt = bar->AddComponent<RectTransform>();
    rt->anchorMin = {0, 1};
    rt->anchorMax = {1, 1};
    rt->pivot = {0.5f, 1};
    // The size is added to the anchor span: 1280 + 0 wide, and 0 + 84 high as both anchors share
    // the top edge.
    rt->sizeDelta = {0, 84};
    rt->Apply();
    EXPECT_NEAR(bar->LocalPosition().y, 3.6f, 1e-5);  // pivot on the top edge
    EXPECT_NEAR(rt->Size().x, 1280, 1e-3);
    SceneNode* btn = Scene::CreateNode("btnPause", bar);
    auto* brt = btn->AddComponent<RectTransform>();
    brt->anchorMin = brt->anchorMax = {1, 1};
    brt->anchoredPosition = {-150, -42};
    brt->sizeDelta = {64, 64};
    brt->Apply();
    // The anchor is the bar's top right corner, at (640, 360) pixels from the centre. Adding
    // (-150, -42) gives (490, 318), or (4.9, 3.18) units.
    EXPECT_NEAR(btn->WorldPosition().x, 6.4f - 1.5f, 1e-5);
    EXPECT_NEAR(btn->WorldPosition().y, 3.6f - 0.42f, 1e-5);
    // A wider screen widens the stretched bar and moves the right-anchored button out with it.
    engine->SetScreenSize(1600, 720);
    EXPECT_NEAR(rt->Size().x, 1600, 1e-3);
    // Half of 1600 is 800, less 150 gives 650 pixels. The layout follows the new size without
    // another Apply.
    EXPECT_NEAR(btn->WorldPosition().x, 8.0f - 1.5f, 1e-5);
    // Offsets (0, 0) make a rectangle the size of its stretched anchors.
    brt->anchorMin = {0, 0};
    brt->anchorMax = {1, 1};
    brt->SetOffsets({0, 0}, {0, 0});
    EXPECT_NEAR(brt->Size().x, 1600, 1e-3);
    // The height is that of the bar, the parent, and not of the screen.
    EXPECT_NEAR(brt->Size().y, 84, 1e-3);
}

TEST_F(WidgetsTest, AudioSourcesRecordPlaysAndKeepPositionWhileMuted) {
    Start();
    // Gives the clips their lengths in seconds, which decide when one ends or loops.
    engine->Recorder()->clipLengths["gameplayMusic"] = 4.0;
    engine->Recorder()->clipLengths["toolClick"] = 0.1;
    SceneNode* n = Scene::CreateNode("gameplayMusic");
    auto* music = n->AddComponent<AudioSource>();
    music->clip = "gameplayMusic";
    music->loop = true;
    auto* click = Scene::CreateNode("toolClick")->AddComponent<AudioSource>();
    click->clip = "toolClick";
    music->Play();
    click->Play();
    Frames(30);
    music->SetMute(true);
    Frames(60);
    EXPECT_TRUE(music->IsPlaying());
    // 30 + 60 frames are 1.5 s, so the muted second counts as well.
    EXPECT_NEAR(music->Position(), 1.5, 0.02);
    EXPECT_FALSE(click->IsPlaying());  // a short clip ends by itself
    Frames(180);
    // 270 frames are 4.5 s in all, and one 4 s pass leaves 0.5.
    EXPECT_NEAR(music->Position(), 0.5, 0.02);  // looped round
    auto& ev = engine->Recorder()->events;
    ASSERT_GE(ev.size(), 3u);
    EXPECT_EQ(ev[0].what, "play");
    // Index 1 is the click's own play, as both sources share one event list in call order.
    EXPECT_EQ(ev[2].what, "mute");
    EXPECT_FALSE(ev[2].audible);
}

TEST_F(WidgetsTest, ParticleSystemsPlayAndStopWithTheirChildren) {
    Start();
    SceneNode* ps1 = Scene::CreateNode("PS1");
    auto* main = ps1->AddComponent<ParticleSystem>();
    auto* child = Scene::CreateNode("Sparkles", ps1)->AddComponent<ParticleSystem>();
    engine->AwakeTree(ps1);
    main->Play();
    // Only the parent was told to play, and no frame has run yet.
    EXPECT_TRUE(child->IsPlaying());
    Frames(30);
    EXPECT_GT(main->Particles().size(), 5u);
    main->Stop();
    EXPECT_FALSE(child->IsPlaying());
    Frames(60);  // every particle outlives its lifetime and goes
    EXPECT_TRUE(main->Particles().empty());
    // The stop and the fading out don't count as plays.
    EXPECT_EQ(main->PlayCount(), 1);
}

}  // namespace
}  // namespace tidy::test
