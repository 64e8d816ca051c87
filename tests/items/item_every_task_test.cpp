// Every row of every room, done by the player's input, reports its task exactly once.
#include <gtest/gtest.h>

#include "items_fixture.h"
#include "platform/messages.h"
#include "platform/physics.h"
#include "state/game_data.h"

namespace tidy::test {
namespace {

// Counts the task messages the level receives, past the level's own clamp at the total.
class TaskCounter : public Component {
  public:
    TaskCounter() {
        Op<Vec3>("TaskCompleted", [this](const Vec3&) { ++count; });
    }
    const char* TypeName() const override { return "TaskCounter"; }
    int count = 0;
};

using EveryTask = ItemsFixture;

// The live items that still wait for the player, in tree order.
std::vector<Item*> Waiting(Engine& e) {
    std::vector<Item*> out;
    e.ForEachComponent([&](Component* c) {
        auto* it = dynamic_cast<Item*>(c);
        if (it && it->IsActiveAndEnabled() && !it->node().IsDestroyed() && !it->bTaskCompleted)
            out.push_back(it);
        return true;
    });
    return out;
}

TEST_F(EveryTask, EachRoomDoneByInputCompletesEveryTaskOnce) {
    for (int room = 1; room <= 8; ++room) {
        SCOPED_TRACE("room " + std::to_string(room));
        StartRoom(room);
        auto* counter = Scene::MainCamera()->AddComponent<TaskCounter>();
        SceneNode* trash = Node("ImageBG/Room" + std::to_string(room) + "/Trash");
        ASSERT_NE(trash, nullptr);
        // Holders wait for their items, so a few rounds finish what one round refuses.
        for (int round = 0; round < 4; ++round) {
            for (Item* it : Waiting(*engine)) {
                if (it->node().IsDestroyed() || it->bTaskCompleted || !it->enabled()) continue;
                switch (it->itemActionType) {
                    case ItemActionType::move:
                    case ItemActionType::moveAndChangeSprite:
                        DragTo(*it, it->EndPosition->WorldPosition());
                        Seconds(0.5f);
                        break;
                    case ItemActionType::dispose:
                        DragTo(*it, trash->WorldPosition());
                        Seconds(0.3f);
                        break;
                    case ItemActionType::rotate:
                    case ItemActionType::changeSprite:
                    case ItemActionType::eraseSprite:
                        TapItem(it->node().Name());
                        Seconds(0.3f);
                        break;
                    case ItemActionType::clean:
                        // What a tool's drop sends; the tools have their own tests.
                        if (it->node().GetComponent<Collider2D>()->enabled())
                            SendMessage(&it->node(), "FadeOut_CleaningTool");
                        break;
                    default:
                        break;
                }
            }
            Seconds(2);
        }
        for (Item* it : Waiting(*engine))
            if (it->itemActionType != ItemActionType::clean) ADD_FAILURE() << it->node().Path();
        EXPECT_EQ(counter->count, GameData::TotalTasks);
        EXPECT_EQ(GameData::CompletedTasks, GameData::TotalTasks);
    }
}

}  // namespace
}  // namespace tidy::test
