// Press feedback on the game's own buttons, on the shipped content, through pointer input.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game_harness.h"
#include "platform/animation.h"
#include "platform/ui.h"
#include "screens/button_controll.h"
#include "state/game_data.h"

namespace tidy::test {
namespace {

// Presses real buttons of the Home, Map and Room screens and judges the feedback by the node's
// scale and by what the press opens. Each test goes through Open, which starts the engine, loads
// Boot and then the wanted screen. Input is queued first and takes effect as the following Seconds
// call runs frames, so each check comes after one.
class GameButtonsTest : public GameHarness {
  protected:
    void Open(const std::string& scene) {
        StartEngine();
        LoadNow("Boot");
        Scene::Load(scene);
        Seconds(0.1f);
        // A failure here leaves only Open; the calling test still runs on.
        ASSERT_EQ(Scene::ActiveName(), scene);
    }
    static float Scale(SceneNode* n) { return n->LocalScale().x; }
};

TEST_F(GameButtonsTest, APressThatSlidesOffTheHelpButtonOpensNothingAndTheNextPressDoes) {
    Open("Home");
    SceneNode* help = Node("Canvas/BtnHelp");
    const Vec2 on = CentreOf(help);
    engine->QueuePointerDown(on);
    Seconds(0.1f);
    EXPECT_LT(Scale(help), 0.95f);  // pressed in while the finger is on it
    // Five moves of 60 px, one a frame, end 300 px left of the centre, where the finger is then
    // lifted.
    for (int i = 1; i <= 5; ++i) {
        engine->QueuePointerMove({on.x - 60.0f * static_cast<float>(i), on.y});
        Seconds(frame);
    }
    engine->QueuePointerUp({on.x - 300, on.y});
    Seconds(0.5f);
    EXPECT_EQ(Scene::Find("Canvas/PopUps/PopUpHelp"), nullptr);
    // The slide leaves the button switched off even after the release; the next press switches it
    // on again, so the tap below opens the pop-up.
    EXPECT_FALSE(help->GetComponent<Button>()->interactable);
    EXPECT_FLOAT_EQ(Scale(help), 1);

    Tap(on);
    Seconds(0.5f);
    EXPECT_NE(Scene::Find("Canvas/PopUps/PopUpHelp"), nullptr);
    EXPECT_FLOAT_EQ(Scale(help), 1);
}

TEST_F(GameButtonsTest, ALockedRoomStaysLockedAndAnOpenOneShowsThePressAndStarts) {
    Open("Map");
    // The test relies on this starting progress: room 1 is open and room 2 still locked.
    ASSERT_EQ(GameData::LastLevel, 1);
    SceneNode* locked = Node("Canvas/Rooms/ButtonPlayRoom2");
    engine->QueuePointerDown(CentreOf(locked));
    Seconds(0.1f);
    EXPECT_FLOAT_EQ(Scale(locked), 1);  // no pressed look: the press is not taken
    engine->QueuePointerUp(CentreOf(locked));
    // The same wait that lets the open room load below, so staying on Map means the tap did
    // nothing.
    Seconds(0.6f);
    EXPECT_FALSE(locked->GetComponent<Button>()->interactable);
    EXPECT_EQ(Scene::ActiveName(), "Map");

    SceneNode* open = Node("Canvas/Rooms/ButtonPlayRoom1");
    engine->QueuePointerDown(CentreOf(open));
    Seconds(0.1f);
    EXPECT_LT(Scale(open), 0.95f);
    engine->QueuePointerUp(CentreOf(open));
    Seconds(0.6f);
    EXPECT_EQ(Scene::ActiveName(), "Room");
}

TEST_F(GameButtonsTest, EveryButtonOfEveryScreenAndPopUpHasThePressFeedback) {
    for (const char* scene : {"Home", "Map", "Room"}) {
        SCOPED_TRACE(scene);
        Open(scene);
        int buttons = 0;
        // Held in a std::function because the lambda calls itself for each child.
        std::function<void(SceneNode*)> walk = [&](SceneNode* n) {
            if (n->GetComponent<Button>()) {
                ++buttons;
                auto* fb = n->GetComponent<ButtonControll>();
                auto* anim = n->GetComponent<Animator>();
                EXPECT_TRUE(fb && anim && anim->controllerPath == "button") << n->Path();
            }
            for (SceneNode* c : n->Children()) walk(c);
        };
        // The scene's own nodes: the ad stand-ins' overlay is the ad networks', not the game's.
        for (SceneNode* root : Scene::Roots())
            if (!root->SurvivesLoads()) walk(root);
        // Keeps the walk from passing on a screen where it found few buttons or none.
        EXPECT_GT(buttons, 3);
    }
}

}  // namespace
}  // namespace tidy::test
