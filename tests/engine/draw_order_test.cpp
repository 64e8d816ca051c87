// The draw list and the pointer hit test agree on what is on top.
#include <gtest/gtest.h>

#include "engine/drawn_entries.h"
#include "engine/input_system.h"
#include "engine_fixture.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/sprite.h"
#include "platform/ui.h"

namespace tidy::test {
namespace {

// One overlapping thing at the screen centre: a sprite with a collider, or a UI image on its
// own canvas. `parent` is the index of an earlier piece to nest under, or -1.
struct Piece {
    // Selects how Add builds the piece: true gives a canvas with an image child, false a sprite
    // with its own collider.
    bool ui;
    // One of the names in the layers.json the fixture writes, where a later position in the list
    // is drawn over an earlier one.
    const char* layer;
    int order;
    // Has to be lower than the piece's own index, since nodes are created in list order and looked
    // up while the list is still being filled.
    int parent = -1;
};

struct Case {
    const char* what;
    std::vector<Piece> pieces;
    int top;  // the piece drawn last and hit
};

class DrawOrder : public EngineTest, public ::testing::WithParamInterface<Case> {
  protected:
    // Returns the node that carries the sprite or image, because the draw list and the hit test
    // report that one. For UI this is "Img", not the canvas above it.
    SceneNode* Add(const Piece& p, SceneNode* parent, int i) {
        std::string name = "P" + std::to_string(i);
        if (p.ui) {
            SceneNode* c = Scene::CreateNode(name, parent);
            auto* canvas = c->AddComponent<Canvas>();
            // The image has no sort keys of its own here; it takes layer and order from its
            // canvas.
            canvas->sortingLayer = p.layer;
            canvas->sortingOrder = p.order;
            SceneNode* img = Scene::CreateNode("Img", c);
            img->AddComponent<RectTransform>()->Apply();  // 100 x 100 px at the centre
            img->AddComponent<Image>()->sprite = "t/dot";
            return img;
        }
        SceneNode* n = Scene::CreateNode(name, parent);
        n->AddComponent<CircleCollider2D>()->radius = 0.5f;
        auto* sr = n->AddComponent<SpriteRenderer>();
        sr->sprite = "t/dot";
        sr->sortingLayer = p.layer;
        sr->sortingOrder = p.order;
        return n;
    }
};

TEST_P(DrawOrder, TheHitTestPicksWhatIsDrawnOnTop) {
    const Case& c = GetParam();
    // The art must be on disk before Start, which opens the content folder.
    Write("art/t.json", R"({"t/dot": {"units": [1, 1], "layers": []}})");
    Start();
    std::vector<SceneNode*> nodes;
    for (size_t i = 0; i < c.pieces.size(); ++i) {
        const Piece& p = c.pieces[i];
        SceneNode* parent = p.parent < 0 ? nullptr : nodes[static_cast<size_t>(p.parent)];
        nodes.push_back(Add(p, parent, static_cast<int>(i)));
    }
    // The draw list comes from a completed frame, so one is needed before reading it.
    Frames(1);
    const auto& drawn = engine->LastDrawList();
    // One command per piece: a canvas adds none itself. Being fatal, this check also keeps back()
    // below from running on an empty list.
    ASSERT_EQ(drawn.size(), c.pieces.size()) << c.what;
    SceneNode* top = nodes[static_cast<size_t>(c.top)];
    EXPECT_EQ(drawn.back().node, top->Id()) << c.what;
    // (640, 360) is the middle of the default 1280 x 720 screen, where the pieces overlap.
    EXPECT_EQ(engine->Input().HitTest({640, 360}), top) << c.what;
}

// Layer is compared first, then order, then tree position. In the last case the sprite ("UI", 1)
// beats the canvas ("UI", 0) by order, while ("Background", 9) loses by layer despite its 9. The
// tests are named by index because the descriptions hold spaces, which test names can't.
INSTANTIATE_TEST_SUITE_P(
    Overlaps, DrawOrder,
    ::testing::Values(
        Case{"the higher order in one layer", {{false, "Default", 5}, {false, "Default", 0}}, 0},
        Case{"a later layer over any order", {{false, "UI", -10}, {false, "Default", 100}}, 0},
        Case{
            "equal keys: the later in the tree", {{false, "Default", 0}, {false, "Default", 0}}, 1},
        Case{"a child over its parent", {{false, "Default", 0}, {false, "Default", 0, 0}}, 1},
        Case{"a parent's higher order over its child",
             {{false, "Default", 1}, {false, "Default", 0, 0}},
             0},
        Case{"a canvas's order", {{true, "UI", 2}, {true, "UI", 1}}, 0},
        Case{"a UI canvas over a sprite", {{true, "UI", 0}, {false, "Default", 50}}, 0},
        Case{"a sprite's later layer over a canvas",
             {{false, "UI", 1}, {true, "UI", 0}, {true, "Background", 9}},
             0}),
    [](const ::testing::TestParamInfo<Case>& info) { return "Case" + std::to_string(info.index); });

TEST_F(EngineTest, TheDrawnSectionDescribesEachCommandInDrawOrder) {
    // Half a unit high, so width and height stay distinguishable: with the scale of 2 below the
    // entry's size is 2 x 1.
    Write("art/t.json", R"({"t/dot": {"units": [1, 0.5], "layers": []}})");
    Start();
    SceneNode* back = Scene::CreateNode("Back");
    back->SetLocalPosition({1.25f, -2, 0});
    back->SetLocalScale({2, 2, 1});
    back->SetLocalRotation(30);
    auto* sr = back->AddComponent<SpriteRenderer>();
    sr->sprite = "t/dot";
    // Like 1.25 above, 0.5 is exact in binary, so the JSON comparison needs no tolerance.
    sr->color.a = 0.5f;
    SceneNode* canvas = Scene::CreateNode("Canvas");
    // Only the order is set; the expected "UI" is the canvas's default layer. The label reports
    // both from here.
    canvas->AddComponent<Canvas>()->sortingOrder = 3;
    SceneNode* label = Scene::CreateNode("Label", canvas);
    label->AddComponent<RectTransform>()->Apply();
    label->AddComponent<Text>()->text = "hello";
    // Nothing has been drawn before the first frame.
    EXPECT_TRUE(DrawnEntries(*engine).empty());
    Frames(1);
    nlohmann::json drawn = DrawnEntries(*engine);
    nlohmann::json expected = nlohmann::json::parse(R"([
      {"kind": "sprite", "art": "t/dot", "pos": [1.25, -2.0], "size": [2.0, 1.0],
       "rotation": 30.0, "alpha": 0.5, "layer": "Default", "order": 0, "path": "Back"},
      {"kind": "text", "text": "hello", "pos": [0.0, 0.0], "size": [1.0, 1.0],
       "rotation": 0.0, "alpha": 1.0, "layer": "UI", "order": 3, "path": "Canvas/Label"}
    ])");
    EXPECT_EQ(drawn, expected);
    // A node gone since a frame was recorded keeps its entry there, without a path; the next
    // frame no longer draws it.
    const std::vector<DrawCmd> before = engine->LastDrawList();
    // The list saved above is a copy, so stepping the engine can't alter it.
    back->Destroy();
    Frames(1);
    EXPECT_FALSE(DrawnEntries(*engine, before)[0].contains("path"));
    EXPECT_EQ(DrawnEntries(*engine).size(), 1u);
}

}  // namespace
}  // namespace tidy::test
