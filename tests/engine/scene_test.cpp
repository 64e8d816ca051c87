/*
 * Exercises the scene tree through the public calls game code uses: messages by operation name,
 * lookup by path and tag, reparenting, circle queries and scene loads. Nodes are made directly
 * under a started engine, except in the load test, which reads scenes from files written
 * beforehand. Activity matters throughout: an inactive node, or one below an inactive parent,
 * drops out of messages, global lookups and queries.
 */
#include "platform/scene.h"

#include <gtest/gtest.h>

#include "engine/content_library.h"
#include "engine_fixture.h"
#include "platform/physics.h"

namespace tidy::test {
namespace {

// Each operation takes a different argument type, or none, and leaves its result in a field, so a
// test can see which message arrived and how it was converted.
class Receiver : public Component {
  public:
    const char* TypeName() const override { return "Receiver"; }
    Receiver() {
        Op("Ping", &Receiver::Ping);
        Op("TaskCompleted", &Receiver::TaskCompleted);
        Op("SetName", &Receiver::SetName);
        Op("Scale", &Receiver::Scale);
    }
    void Ping() { ++pings; }
    void TaskCompleted(Vec3 p) { last = p; }
    void SetName(std::string s) { name = std::move(s); }
    void Scale(float f) { scale = f; }
    std::vector<std::string> loaded;
    // Called by the engine rather than through an operation, hence not registered above.
    void OnSceneLoaded(const std::string& s) override { loaded.push_back(s); }
    int pings = 0;
    Vec3 last;
    std::string name;
    float scale = 0;
};

class SceneTest : public EngineTest {};

TEST_F(SceneTest, MessagesReachEveryComponentWithTheOperation) {
    Start();
    SceneNode* n = Scene::CreateNode("Main Camera");
    auto* a = n->AddComponent<Receiver>();
    auto* b = n->AddComponent<Receiver>();
    SendMessage(n, "Ping");
    SendMessage(n, "Ping", true);  // an argument to an operation without one is ignored
    SendMessage(n, "TaskCompleted", Vec3{1, 2, 3});
    SendMessage(n, "SetName", std::string("x"));
    SendMessage(n, "Scale", 2);  // whole numbers are accepted for float operations
    SendMessage(n, "NoSuchOperation", 5);
    // A null target is ignored, like an unknown operation.
    SendMessage(nullptr, "Ping");
    EXPECT_EQ(a->pings, 2);
    EXPECT_EQ(b->pings, 2);
    EXPECT_EQ(a->last, (Vec3{1, 2, 3}));
    EXPECT_EQ(b->name, "x");
    EXPECT_EQ(a->scale, 2.0f);
    // A wrong argument type is dropped (and logged), an inactive node hears nothing.
    SendMessage(n, "TaskCompleted", std::string("oops"));
    EXPECT_EQ(a->last, (Vec3{1, 2, 3}));
    n->SetActive(false);
    SendMessage(n, "Ping");
    EXPECT_EQ(a->pings, 2);
}

TEST_F(SceneTest, FindByPathSeesActiveNodesOnlyFindChildSeesAll) {
    Start();
    SceneNode* canvas = Scene::CreateNode("Canvas");
    SceneNode* popups = Scene::CreateNode("PopUps", canvas);
    SceneNode* rate = Scene::CreateNode("PopUpRate", popups);
    EXPECT_EQ(Scene::Find("Canvas/PopUps/PopUpRate"), rate);
    EXPECT_EQ(Scene::Find("PopUpRate"), rate);
    // The child's own flag stays set; being under an inactive parent is enough to hide it from
    // Find.
    popups->SetActive(false);
    EXPECT_EQ(Scene::Find("Canvas/PopUps/PopUpRate"), nullptr);
    EXPECT_EQ(Scene::Find("PopUpRate"), nullptr);
    // FindChild starts from a node already in hand, so it still reaches inactive ones.
    EXPECT_EQ(canvas->FindChild("PopUps/PopUpRate"), rate);
    rate->SetTag("ANCHOR");
    EXPECT_EQ(Scene::FindWithTag("ANCHOR"), nullptr);
    popups->SetActive(true);
    EXPECT_EQ(Scene::FindWithTag("ANCHOR"), rate);
    EXPECT_EQ(rate->Path(), "Canvas/PopUps/PopUpRate");
}

TEST_F(SceneTest, ReparentKeepsWorldPlacement) {
    Start();
    SceneNode* a = Scene::CreateNode("A");
    a->SetLocalPosition({2, 1, 0});
    a->SetLocalScale({2, 2, 1});
    a->SetLocalRotation(90);
    SceneNode* c = Scene::CreateNode("C");
    c->SetLocalPosition({1, 1, 0});
    // Keeping the world placement means solving for new local values. C lies (-1, 0) from A;
    // turned back by 90 degrees that is (0, 1), and divided by A's scale of 2 it gives local (0,
    // 0.5), with local scale 0.5 and rotation -90.
    c->SetParent(a, true);
    Vec3 w = c->WorldPosition();
    EXPECT_NEAR(w.x, 1, 1e-5);
    EXPECT_NEAR(w.y, 1, 1e-5);
    EXPECT_NEAR(c->LossyScale().x, 1, 1e-5);
    EXPECT_NEAR(c->WorldRotation(), 0, 1e-4);
    c->SetParent(nullptr, true);
    EXPECT_NEAR(c->LocalPosition().x, 1, 1e-5);
}

TEST_F(SceneTest, OverlapCircleByLayerInCreationOrder) {
    Start();
    auto make = [](const char* name, Vec3 p, const char* layer, float r) {
        SceneNode* n = Scene::CreateNode(name);
        n->SetLocalPosition(p);
        n->SetLayer(layer);
        n->AddComponent<CircleCollider2D>()->radius = r;
        return n;
    };
    SceneNode* s1 = make("Stain", {0.3f, 0, 0}, "Tool3Interact", 0.2f);
    // Its centre is 0.5 from the query point, and the circles touch while that is below 0.5 + 0.2.
    // "Far" at 3 fails this test, and "Dirt" overlaps but is on another layer.
    SceneNode* s2 = make("Stain", {-0.5f, 0, 0}, "Tool3Interact", 0.2f);
    make("Dirt", {0, 0, 0}, "Tool2Interact", 0.4f);
    make("Far", {3, 0, 0}, "Tool3Interact", 0.2f);
    auto hits = Physics::OverlapCircleAll({0, 0}, 0.5f, "Tool3Interact");
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(&hits[0]->node(), s1);
    EXPECT_EQ(&hits[1]->node(), s2);
    // Disabling the collider and deactivating the node each take one hit away, leaving none.
    hits[0]->SetEnabled(false);
    EXPECT_EQ(Physics::OverlapCircleAll({0, 0}, 0.5f, "Tool3Interact").size(), 1u);
    s2->SetActive(false);
    EXPECT_TRUE(Physics::OverlapCircleAll({0, 0}, 0.5f, "Tool3Interact").empty());
}

TEST_F(SceneTest, SceneLoadReplacesSceneKeepsSurvivorsAndTellsThem) {
    Write("scenes/Home.json",
          R"({"nodes":[{"name":"Main Camera","tag":"MainCamera"},{"name":"Canvas"}]})");
    Write("scenes/Map.json", R"({"nodes":[{"name":"MapRoot"}]})");
    Start();
    SceneNode* keep = Scene::CreateNode("SoundManager");
    // Without this the first load would remove the node, and the receiver on it with it.
    keep->DontDestroyOnLoad();
    auto* r = keep->AddComponent<Receiver>();
    Scene::Load("Home");
    // Load only records the request; this carries it out without running a frame.
    engine->ApplyPendingLoad();
    EXPECT_EQ(Scene::ActiveName(), "Home");
    ASSERT_NE(Scene::MainCamera(), nullptr);
    Scene::LoadAsync("Map");
    Frames(1);
    EXPECT_EQ(Scene::ActiveName(), "Home");  // a background load lands a frame later
    Frames(1);
    EXPECT_EQ(Scene::ActiveName(), "Map");
    // The old scene's nodes are gone, while the kept one below is still the same object.
    EXPECT_EQ(Scene::Find("Canvas"), nullptr);
    EXPECT_NE(Scene::Find("MapRoot"), nullptr);
    EXPECT_EQ(Scene::Find("SoundManager"), keep);
    EXPECT_EQ(r->loaded, (std::vector<std::string>{"Home", "Map"}));
    // A bad name fails in the call itself, before a load is pending, and a path leading out of the
    // scenes folder is refused too.
    EXPECT_THROW(Scene::Load("Nowhere"), std::runtime_error);
    EXPECT_THROW(Scene::Load("../etc"), std::runtime_error);
}

}  // namespace
}  // namespace tidy::test
