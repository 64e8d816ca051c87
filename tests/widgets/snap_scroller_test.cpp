// The paged scroll list and the content stacker, on a small tree of their own driven by pointer
// input at screen pixels (a 1280 x 720 screen: 1 screen px is 1 reference px).
#include <gtest/gtest.h>

#include "platform/ui.h"
#include "screens/dynamic_content_size.h"
#include "screens/scroll_rect_snap_controller.h"
#include "widget_fixture.h"

namespace tidy::test {
namespace {

// Four pages of 400 x 300 with 20 between: snap positions 630, 210, -210, -630, each holding
// the positions within 210 of it (and 1 px more below), so 419 < p <= 420 lies in two.
constexpr Vec2 kCentre{640, 360};
constexpr float kF = 1.2f, kU = 0.8f;

class SnapListTest : public WidgetTest {
  protected:
    void Build(bool horizontal) {
        engine.reset();
        Start();
        canvas = Scene::CreateNode("Canvas");
        canvas->AddComponent<Canvas>();
        SceneNode* viewport = Box("Viewport", canvas, {0, 0}, {900, 900});
        view = viewport->AddComponent<ScrollRect>();
        SceneNode* content = Scene::CreateNode("Content", viewport);
        content->AddComponent<RectTransform>();
        auto* grid = content->AddComponent<GridLayoutGroup>();
        grid->cellSize = {0, 0};
        list = content->AddComponent<ScrollRectSnapController>();
        list->horizontalList = horizontal;
        list->cellSizeX = horizontal ? 400 : 300;
        list->cellSizeY = horizontal ? 300 : 400;
        list->spacing = 20;
        list->lerpingSpeed = 0.3f;
        list->focusedElementScale = kF;
        list->unfocusedElementsScale = kU;
        for (int i = 0; i < 4; ++i) Box("Page" + std::to_string(i), content, {}, {10, 10});
        view->content = content;
        clicks = canvas->AddComponent<Clicks>();
        back = StepButton("Back", {-560, 0}, "BackwardButtonPressed");
        forward = StepButton("Forward", {560, 0}, "ForwardButtonPressed");
        list->backwardButton = back;
        list->forwardButton = forward;
        engine->AwakeTree(canvas);
        Frames(1);
    }
    SceneNode* StepButton(const std::string& name, Vec2 at, const std::string& op) {
        SceneNode* b = Box(name, canvas, at, {100, 100});
        b->AddComponent<Button>()->onClick.push_back({NodeRef(&list->node()), op, {}});
        return b;
    }
    float At() const {
        Vec3 p = list->node().LocalPosition();
        return (list->horizontalList ? p.x : p.y) * kPxPerUnit;
    }
    void PutAt(float p) {
        auto* rt = list->node().GetComponent<RectTransform>();
        rt->SetLocalPositionPx(list->horizontalList ? Vec2{p, 0} : Vec2{0, p});
    }
    // Frames until the glide ends (a few seconds at most).
    void Settle() {
        for (int i = 0; i < 600 && (list->lerping || list->buttonPressed); ++i) Frames(1);
    }
    static Vec2 ScreenOf(SceneNode* n) {
        Vec3 w = n->WorldPosition();
        return {kCentre.x + w.x * kPxPerUnit, kCentre.y - w.y * kPxPerUnit};
    }
    SceneNode* canvas = nullptr;
    ScrollRect* view = nullptr;
    ScrollRectSnapController* list = nullptr;
    Clicks* clicks = nullptr;
    SceneNode *back = nullptr, *forward = nullptr;
};

TEST_F(SnapListTest, SetUpSizesTheViewAndContentAndOpensOnTheFirstPage) {
    Build(true);
    EXPECT_EQ(list->snapPositions, (std::vector<float>{630, 210, -210, -630}));
    EXPECT_FLOAT_EQ(list->currentCharCheckTemp, 210);
    auto* grid = list->node().GetComponent<GridLayoutGroup>();
    EXPECT_EQ(grid->cellSize, (Vec2{400, 300}));  // from the list's settings
    EXPECT_EQ(grid->spacing, (Vec2{20, 0}));
    EXPECT_EQ(list->node().GetComponent<RectTransform>()->Size(), (Vec2{1660, 300}));
    EXPECT_EQ(list->node().Parent()->GetComponent<RectTransform>()->Size(), (Vec2{400, 300}));
    EXPECT_FALSE(view->vertical);
    EXPECT_EQ(list->currentCharacter, 0);
    EXPECT_NEAR(At(), 630, 0.01);
    // Page 0 sits in the middle of the view, drawn larger than the rest.
    EXPECT_NEAR(list->node().Child(0)->WorldPosition().x, 0, 1e-4);
    EXPECT_FLOAT_EQ(list->node().Child(0)->LocalScale().x, kF);
    EXPECT_FLOAT_EQ(list->node().Child(1)->LocalScale().x, kU);
}

TEST_F(SnapListTest, ALetGoListGlidesToThePageWhoseRangeHoldsIt) {
    struct Case {
        bool horizontal;
        float at;
        int page;  // -1: beyond both ends, nothing changes
    };
    const Case cases[] = {
        {true, 630, 0},
        {true, 500, 0},
        {true, 840, 0},
        {true, 420, 0},  // the band two ranges share: the lower index wins
        {true, 419.5f, 0},
        {true, 419, 1},
        {true, 300, 1},
        {true, -0.5f, 1},  // the band between pages 1 and 2
        {true, -1.5f, 2},
        {true, -840, 3},
        {true, 841, -1},
        {true, -841.5f, -1},
        // A vertical list counts its snap positions from the bottom page up.
        {false, -630, 0},
        {false, 420, 3},
        {false, 419, 2},
        {false, -841.5f, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << (c.horizontal ? "horizontal" : "vertical") << " at " << c.at);
        Build(c.horizontal);
        PutAt(c.horizontal ? 210 : -210);  // page 1, so "nothing changes" shows
        Frames(1);
        Settle();
        ASSERT_EQ(list->currentCharacter, 1);
        PutAt(c.at);
        Frames(1);
        if (c.page < 0) {
            EXPECT_FALSE(list->lerping);
            Frames(30);
            EXPECT_EQ(list->currentCharacter, 1);
            EXPECT_NEAR(At(), c.at, 0.01);
            continue;
        }
        Settle();
        EXPECT_EQ(list->currentCharacter, c.page);
        const float snap =
            list->snapPositions[static_cast<size_t>(c.horizontal ? c.page : 3 - c.page)];
        EXPECT_NEAR(At(), snap, 1e-3);  // right there, once within 1 px
        Frames(1);  // the frame after arriving scales from the snap position itself
        EXPECT_FLOAT_EQ(list->node().Child(c.page)->LocalScale().x, kF);
        for (int e = 0; e < 4; ++e)
            if (e != c.page) {
                EXPECT_FLOAT_EQ(list->node().Child(e)->LocalScale().x, kU) << e;
            }
    }
}

TEST_F(SnapListTest, AListStillMovingFastDoesNotSnapUntilItSlowsBelowOneHundred) {
    Build(true);
    PutAt(250);
    view->velocity = {600, 0};  // thrown towards page 0
    bool snapped = false;
    for (int i = 0; i < 300 && !snapped; ++i) {
        const float before = view->velocity.x;
        Frames(1);
        snapped = list->lerping;
        if (before >= 100) {
            EXPECT_FALSE(snapped) << "snapped at " << before << " px/s";
        }
    }
    ASSERT_TRUE(snapped);
    Settle();
    EXPECT_EQ(list->currentCharacter, 0);  // it coasted out of page 1's range
    EXPECT_EQ(view->velocity, (Vec2{0, 0}));
}

TEST_F(SnapListTest, ADragWithThePointerHeldStillAtTheEndSnapsToThePageUnderIt) {
    Build(true);
    Press(kCentre);
    for (int i = 1; i <= 10; ++i) MoveTo({kCentre.x - 30.0f * static_cast<float>(i), kCentre.y});
    EXPECT_TRUE(list->holdingRect);
    EXPECT_FALSE(list->lerping);  // nothing glides while the pointer is down
    EXPECT_NEAR(At(), 330, 0.01);
    EXPECT_EQ(list->currentCharacter, 1);
    // Scales fall from F at a page's snap position to U one step (420 px) away.
    auto scale = [this](int e) { return list->node().Child(e)->LocalScale().x; };
    EXPECT_NEAR(scale(1), kF - 120.0f / 420 * (kF - kU), 1e-4);
    EXPECT_NEAR(scale(0), kF - 300.0f / 420 * (kF - kU), 1e-4);
    EXPECT_FLOAT_EQ(scale(2), kU);
    // Two frames held still: the list has no speed left when let go.
    Frames(2);
    Release({kCentre.x - 300, kCentre.y});
    EXPECT_FALSE(list->holdingRect);
    EXPECT_TRUE(list->lerping);
    Settle();
    EXPECT_NEAR(At(), 210, 1e-3);
    EXPECT_EQ(clicks->count, 0);
}

TEST_F(SnapListTest, StepButtonsGreyOutAtTheEndsAndTwoQuickPressesMoveOnePage) {
    Build(true);
    auto look = [](SceneNode* b) {
        return std::pair{b->GetComponent<Image>()->color.a,
                         b->GetComponent<Button>()->interactable};
    };
    EXPECT_EQ(look(back), (std::pair{0.3f, false}));
    EXPECT_EQ(look(forward), (std::pair{1.0f, true}));
    Tap(ScreenOf(back));
    Settle();
    EXPECT_EQ(list->currentCharacter, 0);

    Tap(ScreenOf(forward));
    EXPECT_TRUE(list->buttonPressed);
    Frames(6);  // 0.1 s
    Tap(ScreenOf(forward));
    Settle();
    EXPECT_EQ(list->currentCharacter, 1);
    EXPECT_NEAR(At(), 210, 1e-3);
    EXPECT_EQ(look(back), (std::pair{1.0f, true}));

    for (int page = 2; page <= 3; ++page) {
        Tap(ScreenOf(forward));
        Settle();
        EXPECT_EQ(list->currentCharacter, page);
    }
    EXPECT_EQ(look(forward), (std::pair{0.3f, false}));
    EXPECT_EQ(look(back), (std::pair{1.0f, true}));
    Tap(ScreenOf(forward));
    Settle();
    EXPECT_EQ(list->currentCharacter, 3);
    EXPECT_NEAR(At(), -630, 1e-3);
    Tap(ScreenOf(back));
    Settle();
    EXPECT_EQ(list->currentCharacter, 2);
}

class ContentSizeTest : public WidgetTest {};

TEST_F(ContentSizeTest, StacksTheChildrenAtTheEndOfTheFrameAsked) {
    struct Case {
        bool vertical;
        Vec2 size;  // of the node after the work
        std::vector<float> at;
    };
    const Case cases[] = {
        {true, {300, 190}, {60, 0, -60}},
        // Along x the first child takes the right end.
        {false, {190, 120}, {60, 0, -60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vertical ? "vertical" : "horizontal");
        engine.reset();
        Start();
        SceneNode* canvas = Scene::CreateNode("Canvas");
        SceneNode* holder = Box("Holder", canvas, {0, 0}, {300, 120});
        auto* sizer = holder->AddComponent<DynamicContentSize>();
        sizer->isVertical = c.vertical;
        for (int i = 0; i < 3; ++i) {
            SceneNode* ch = Box("Item" + std::to_string(i), holder, {0, 0}, {50, 50});
            ch->SetLocalScale({2, 2, 1});
        }
        engine->AwakeTree(canvas);
        Frames(1);
        SendMessage(holder, "SetSizeAndChildern", {});
        EXPECT_EQ(holder->GetComponent<RectTransform>()->Size(), (Vec2{300, 120}));  // not yet
        Frames(1);
        EXPECT_FLOAT_EQ(sizer->itemSize, 50);
        EXPECT_EQ(holder->GetComponent<RectTransform>()->Size(), c.size);
        for (int i = 0; i < 3; ++i) {
            SceneNode* ch = holder->Child(i);
            Vec3 p = ch->LocalPosition();
            EXPECT_NEAR((c.vertical ? p.y : p.x) * kPxPerUnit, c.at[static_cast<size_t>(i)], 1e-3);
            EXPECT_NEAR((c.vertical ? p.x : p.y) * kPxPerUnit, 0, 1e-3);
            EXPECT_EQ(ch->LocalScale(), (Vec3{1, 1, 1}));
            EXPECT_EQ(ch->GetComponent<RectTransform>()->Size(),
                      (c.vertical ? Vec2{300, 50} : Vec2{50, 120}));
        }
    }
}

}  // namespace
}  // namespace tidy::test
