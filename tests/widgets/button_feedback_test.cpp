// The pressed look and the slide-off rule of buttons, through pointer input at screen pixels.
#include <gtest/gtest.h>

#include <memory>

#include "platform/animation.h"
#include "screens/button_controll.h"
#include "widget_fixture.h"

namespace tidy::test {
namespace {

constexpr Vec2 kOn{640, 360}, kOff{640, 600};

class ButtonFeedbackTest : public WidgetTest {
  protected:
    void Build(bool changeInteractable, bool interactable) {
        engine.reset();
        Start();
        SceneNode* canvas = Scene::CreateNode("Canvas");
        canvas->AddComponent<Canvas>();
        clicks = canvas->AddComponent<Clicks>();
        SceneNode* b = Box("Btn", canvas, {0, 0}, {240, 100});
        button = b->AddComponent<Button>();
        button->interactable = interactable;
        button->onClick.push_back({canvas, "Clicked", {}});
        anim = b->AddComponent<Animator>();
        anim->controller = std::make_shared<AnimController>();
        feedback = b->AddComponent<ButtonControll>();
        feedback->changeInteractable = changeInteractable;
        engine->AwakeTree(canvas);
        Frames(1);
    }
    Clicks* clicks = nullptr;
    Button* button = nullptr;
    Animator* anim = nullptr;
    ButtonControll* feedback = nullptr;
};

TEST_F(ButtonFeedbackTest, APressShowsThePressedLookUntilReleasedAndClicks) {
    Build(true, true);
    Press(kOn);
    EXPECT_TRUE(anim->GetBool("bPointerIn"));
    EXPECT_FALSE(feedback->bPointerUp);
    MoveTo({kOn.x + 5, kOn.y});  // a tremble stays on the button
    EXPECT_TRUE(anim->GetBool("bPointerIn"));
    Release(kOn);
    EXPECT_FALSE(anim->GetBool("bPointerIn"));
    EXPECT_TRUE(feedback->bPointerUp);
    EXPECT_EQ(clicks->count, 1);
}

TEST_F(ButtonFeedbackTest, APressThatSlidesOffDoesNotClickAndTheNextPressDoes) {
    Build(true, true);
    Press(kOn);
    MoveTo(kOff);
    EXPECT_FALSE(anim->GetBool("bPointerIn"));
    EXPECT_TRUE(anim->IsTriggerSet("Highlighted"));
    EXPECT_FALSE(button->interactable);
    // Back onto the button before letting go still does not click.
    MoveTo(kOn);
    Release(kOn);
    EXPECT_EQ(clicks->count, 0);
    EXPECT_FALSE(button->interactable);

    Tap(kOn);
    EXPECT_EQ(clicks->count, 1);
    EXPECT_TRUE(button->interactable);
}

TEST_F(ButtonFeedbackTest, WithoutChangeInteractableOtherCodeDecidesWhetherItClicks) {
    struct Case {
        bool changeInteractable;
        bool interactable;  // as other code left it
        int clicks;         // of a plain tap
        bool pressedLook;
    };
    const Case cases[] = {
        {false, true, 1, true},
        {false, false, 0, false},  // a locked button stays locked
        {true, false, 1, true},    // a press makes the button pressable again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "changeInteractable " << c.changeInteractable
                                        << ", interactable " << c.interactable);
        Build(c.changeInteractable, c.interactable);
        Press(kOn);
        EXPECT_EQ(anim->GetBool("bPointerIn"), c.pressedLook);
        Release(kOn);
        EXPECT_EQ(clicks->count, c.clicks);
    }
    // Sliding off only ends the pressed look.
    Build(false, true);
    Press(kOn);
    MoveTo(kOff);
    EXPECT_FALSE(anim->GetBool("bPointerIn"));
    EXPECT_FALSE(anim->IsTriggerSet("Highlighted"));
    EXPECT_TRUE(button->interactable);
    Release(kOff);
    Tap(kOn);
    EXPECT_EQ(clicks->count, 1);
}

}  // namespace
}  // namespace tidy::test
