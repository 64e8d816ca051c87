// The help pop-up's pages on "Home", played with the pointer as a player would.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game_harness.h"
#include "platform/ui.h"
#include "screens/scroll_rect_snap_controller.h"

namespace tidy::test {
namespace {

const std::string kHolder = "Canvas/PopUps/PopUpHelp/AnimationHolder/Body/ContentHolder/";
constexpr const char* kPages =
    "Canvas/PopUps/PopUpHelp/AnimationHolder/Body/ContentHolder/Viewport/Pages";

class HelpPopUpTest : public GameHarness {
  protected:
    void OpenHelp() {
        StartEngine();
        LoadNow("Boot");
        Scene::Load("Home");
        Seconds(0.1f);
        Tap("Canvas/BtnHelp");
        Seconds(0.6f);
        pages = Node(kPages)->GetComponent<ScrollRectSnapController>();
        ASSERT_NE(pages, nullptr);
    }
    float At() const { return pages->node().LocalPosition().x * kPxPerUnit; }
    // A press on the page, moves of 30 px a frame, and (held still for a moment, or thrown) a
    // release; then the frames until the list rests.
    void Swipe(float dx, bool holdStill) {
        const Vec2 from{640, 400};
        engine->QueuePointerDown(from);
        Seconds(frame);
        const int moves = static_cast<int>(std::fabs(dx) / 30) + 1;
        for (int i = 1; i <= moves; ++i) {
            engine->QueuePointerMove(
                {from.x + dx * static_cast<float>(i) / static_cast<float>(moves), from.y});
            Seconds(frame);
        }
        if (holdStill) Seconds(0.2f);
        engine->QueuePointerUp({from.x + dx, from.y});
        Seconds(frame);
        for (int i = 0; i < 1000 &&
                        (pages->lerping || pages->holdingRect || std::fabs(View()->velocity.x) > 0);
             ++i)
            Seconds(frame);
    }
    ScrollRect* View() const { return pages->node().Parent()->GetComponent<ScrollRect>(); }
    void Settle() {
        for (int i = 0; i < 600 && (pages->lerping || pages->buttonPressed); ++i) Seconds(frame);
    }
    ScrollRectSnapController* pages = nullptr;
};

TEST_F(HelpPopUpTest, PagesFollowDragsAndTheStepButtons) {
    OpenHelp();
    EXPECT_EQ(pages->currentCharacter, 0);
    EXPECT_NEAR(At(), 900, 0.01);  // four pages of 560 with 40 between
    struct Case {
        float dx;  // screen px, + to the right
        bool holdStill;
        int page;
    };
    const Case cases[] = {
        {-280, true, 0},  // less than half a page comes back
        {-330, true, 1},  {+400, true, 0},
        {+500, true, 0},   // beyond the first page the view stops at its end
        {-900, false, 2},  // thrown: let go at page 1, it coasts on to the next
        {-200, false, 3},  // and stops at the last page's end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "drag " << c.dx << (c.holdStill ? " held" : " thrown"));
        Swipe(c.dx, c.holdStill);
        EXPECT_EQ(pages->currentCharacter, c.page);
        EXPECT_NEAR(At(), pages->snapPositions[static_cast<size_t>(c.page)], 0.01);
    }

    auto look = [this](const char* button) {
        SceneNode* b = Node(std::string(kHolder) + button);
        return std::pair{b->GetComponent<Image>()->color.a,
                         b->GetComponent<Button>()->interactable};
    };
    EXPECT_EQ(look("BtnForward"), (std::pair{0.3f, false}));
    Tap(std::string(kHolder) + "BtnForward");
    Settle();
    EXPECT_EQ(pages->currentCharacter, 3);
    for (int page = 2; page >= 0; --page) {
        Tap(std::string(kHolder) + "BtnBack");
        Settle();
        EXPECT_EQ(pages->currentCharacter, page);
    }
    EXPECT_EQ(look("BtnBack"), (std::pair{0.3f, false}));
    EXPECT_EQ(look("BtnForward"), (std::pair{1.0f, true}));
    Tap(std::string(kHolder) + "BtnForward");
    Settle();
    EXPECT_EQ(pages->currentCharacter, 1);
}

}  // namespace
}  // namespace tidy::test
