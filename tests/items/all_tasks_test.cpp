// Every task of every shipped room, done by pointer input as a player would, reports exactly
// once, whatever the order: the room solver plans each gesture from the live scene and this
// test plays it with taps and drags, then checks who reported what.
#include <algorithm>
#include <map>
#include <random>
#include <sstream>

#include "engine/input_system.h"
#include "items/glow.h"
#include "platform/physics.h"
#include "platform/ui.h"
#include "room_fixture.h"
#include "app/room_solver.h"
#include "state/game_data.h"
#include "state/items_data.h"

namespace tidy::test {
namespace {

// Counts the "TaskCompleted" messages that reach the main camera node, beside the level's own
// receiver.
class TaskReceipts : public Component {
  public:
    TaskReceipts() {
        Op<Vec3>("TaskCompleted", [this](const Vec3&) { ++count; });
    }
    const char* TypeName() const override { return "TaskReceipts"; }
    int count = 0;
};

enum class Order { Table, Reversed, Shuffled };

struct Play {
    int room;
    Order order;
    uint64_t seed;  // start anchors and the shuffle
    bool preferAlternatives;
    // The next gesture as soon as input is taken again, while earlier tasks still snap and fade.
    bool hurried = false;
    // A wrong gesture before each right one: the item dropped where nothing takes it, dirt wiped
    // with a tool of another kind, a holder tapped before it is full.
    bool clumsy = false;
    int width = 1280, height = 720;
};

std::string PlayName(const Play& p) {
    const char* o = p.order == Order::Table      ? "Table"
                    : p.order == Order::Reversed ? "Reversed"
                                                 : "Shuffled";
    return "Room" + std::to_string(p.room) + "_" + o + std::to_string(p.seed) +
           (p.preferAlternatives ? "_Alt" : "") + (p.hurried ? "_Hurried" : "") +
           (p.clumsy ? "_Clumsy" : "") + "_" + std::to_string(p.width) + "x" +
           std::to_string(p.height);
}

void PrintTo(const Play& p, std::ostream* os) {
    *os << PlayName(p);
}

class AllTasks : public RoomFixture, public ::testing::WithParamInterface<Play> {
  protected:
    // Runs fixed frames until the room is still, for at most `limit` seconds; false if it never is.
    bool Settle(float limit = 15) {
        Seconds(0.1f);
        for (float t = 0; t < limit; t += frame) {
            if (RoomSolver::Settled()) {
                engine->Step(frame);
                return true;
            }
            engine->Step(frame);
        }
        return false;
    }

    // A press, a first move that starts the drag, then moves on a line to the point that puts the
    // dragged node on the target, and the release there.
    void PlayDrag(const Gesture& g) {
        engine->QueuePointerDown(g.press);
        engine->Step(frame);
        Vec2 aim = RoomSolver::ReleasePoint(g);
        Vec2 d = aim - g.press;
        float len = std::sqrt(d.x * d.x + d.y * d.y);
        Vec2 start = len > 1 ? g.press + d * (20 / len) : g.press + Vec2{20, 0};
        engine->QueuePointerMove(start);
        engine->Step(frame);
        Vec2 release = RoomSolver::ReleasePoint(g);  // the offset the drag began with
        const int moves = 8;
        for (int i = 1; i <= moves; ++i) {
            float t = static_cast<float>(i) / moves;
            engine->QueuePointerMove(start + (release - start) * t);
            engine->Step(frame);
        }
        engine->QueuePointerUp(release);
        engine->Step(frame);
    }

    // The wrong gesture a clumsy player makes before `g`, if there is one to make.
    static std::optional<Gesture> WrongBefore(const RoomSolver& solver, const Gesture& g) {
        std::string why;
        if (g.kind == Gesture::Kind::Tap) {
            for (Item* h : RoomSolver::OpenItems())
                if (!h->DepnedentItemsList.empty() && !solver.Plan(*h).gesture)
                    if (auto press = solver.PressPoint(h->node(), why)) {
                        Gesture tap;
                        tap.press = *press;
                        tap.item = &h->node();
                        tap.text = "tap early at " + std::to_string(int(press->x)) + ", " +
                                   std::to_string(int(press->y));
                        return tap;
                    }
            return std::nullopt;
        }
        SceneNode* dragged = g.dragged.Get();
        if (auto* tool = dragged->GetComponent<CleaningTool>()) {
            for (CleaningTool* other : Tools()) {
                std::string layer = "Tool" + std::to_string(other->ToolNo) + "Interact";
                if (other != tool && !other->bIskoriscen &&
                    Physics::OverlapCircleAll({g.target.x, g.target.y}, CleaningTool::kReach, layer)
                        .empty())
                    return Mistaken(solver.DragOnto(other->node(), g.target, why), g);
            }
            return std::nullopt;
        }
        auto* it = dragged->GetComponent<Item>();
        const Vec3 at = dragged->WorldPosition();
        for (Vec3 d : {Vec3{0, -1.6f, 0}, Vec3{1.6f, 0, 0}, Vec3{-1.6f, 0, 0}, Vec3{0, 1.6f, 0},
                       Vec3{1.6f, -1.6f, 0}, Vec3{-1.6f, -1.6f, 0}}) {
            Vec3 wrong = at + d;
            wrong.z = 0;
            if (wrong.x <= Item::LeftBorder + 0.1f || wrong.y >= Item::TopBorder - 0.1f) continue;
            if (!Physics::OverlapCircleAll({wrong.x, wrong.y}, RoomSolver::kTrashReach, "Trash")
                     .empty())
                continue;
            bool nearAnAnchor = false;
            std::vector<NodeRef> anchors = it->alternativeEndPositions;
            anchors.push_back(it->EndPosition);
            for (const NodeRef& a : anchors)
                if (a && Distance(a->WorldPosition(), wrong) < it->SnapItemOffset + 0.1f)
                    nearAnAnchor = true;
            if (nearAnAnchor) continue;
            if (auto m = Mistaken(solver.DragOnto(*dragged, wrong, why), g)) return m;
        }
        return std::nullopt;
    }

    static std::optional<Gesture> Mistaken(std::optional<Gesture> wrong, const Gesture& right) {
        if (wrong) {
            wrong->item = right.item;
            wrong->text = "wrong first: " + wrong->text;
        }
        return wrong;
    }

    static std::vector<CleaningTool*> Tools() {
        std::vector<CleaningTool*> tools;
        for (SceneNode* n :
             {Scene::Find("Tool01Mask"), Scene::Find("Tool02Mask"), Scene::Find("Tool03Mask")})
            if (n)
                if (auto* t = n->GetComponentInChildren<CleaningTool>()) tools.push_back(t);
        return tools;
    }

    void Perform(const Gesture& g) {
        if (g.kind == Gesture::Kind::Tap)
            Tap(g.press);
        else
            PlayDrag(g);
    }
};

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += (out.empty() ? "" : "\n  ") + l;
    return out;
}

// Taken, or on its way: a wiped item's collider goes off when the tool reaches it, well before it
// has faded.
bool Started(const NodeRef& item) {
    if (RoomSolver::Taken(item)) return true;
    auto* col = item->GetComponent<Collider2D>();
    return !col || !col->enabled();
}

TEST_P(AllTasks, EveryRowDoneByInputReportsItsTaskExactlyOnce) {
    const Play& p = GetParam();
    StartRoom(p.room, p.seed, p.width, p.height);
    auto* receipts = Scene::MainCamera()->AddComponent<TaskReceipts>();
    Seconds(2.1f);  // the level holds still for its first 2 seconds

    // Each row's item, named by its row for the report.
    std::vector<Item*> items = RoomSolver::OpenItems();
    ASSERT_EQ(static_cast<int>(items.size()), GameData::TotalTasks);
    std::map<uint64_t, std::string> rowOf;
    std::vector<NodeRef> order;
    int row = 0;
    for (const auto& entry : *ItemsData::ActiveRoom) {
        Item* it = items[static_cast<size_t>(row)];
        ++row;
        rowOf[it->node().Id()] = "row " + std::to_string(row) + " " + entry.key + " (" +
                                 RoomSolver::Label(it->node()) + ")";
        order.push_back(&it->node());
    }
    auto blockedText = [&](const std::vector<ItemPlan>& blocked) {
        std::string out;
        for (const ItemPlan& b : blocked) out += "\n  " + rowOf[b.item.Id()] + ": " + b.why;
        return out;
    };
    if (p.order == Order::Reversed) std::reverse(order.begin(), order.end());
    if (p.order == Order::Shuffled) std::shuffle(order.begin(), order.end(), std::mt19937(p.seed));

    RoomSolver solver([this](Vec2 s) { return engine->Input().HitTest(s); },
                      {.preferAlternatives = p.preferAlternatives});
    auto doneCount = [&] {
        return static_cast<int>(std::count_if(order.begin(), order.end(), RoomSolver::Taken));
    };
    const std::string where = "room " + std::to_string(p.room) + ", ";
    const bool hasTwins = std::any_of(
        items.begin(), items.end(), [](Item* it) { return !it->alternativeEndPositions.empty(); });
    int ontoAlternatives = 0;
    std::vector<std::string> played;  // the gestures so far, for the report
    for (int guard = 0; doneCount() < GameData::TotalTasks && guard < 400; ++guard) {
        std::vector<ItemPlan> blocked;
        std::optional<Gesture> next = solver.Next(order, &blocked);
        if (!next && !RoomSolver::Settled()) {  // what is left waits for what is under way
            EXPECT_TRUE(Settle()) << where << "the room never came to rest";
            continue;
        }
        if (!next) {
            ADD_FAILURE() << where << doneCount() << " of " << GameData::TotalTasks
                          << " tasks done; nothing left can be done by input:"
                          << blockedText(blocked) << "\nafter:\n  " << Joined(played);
            break;
        }
        const int receiptsBefore = receipts->count, doneBefore = doneCount();
        const std::string what = rowOf[next->item.Id()] + ": " + next->text;
        if (next->ontoAlternative) ++ontoAlternatives;
        played.push_back(what);
        if (p.clumsy)
            if (std::optional<Gesture> wrong = WrongBefore(solver, *next)) {
                const auto toolsLeft = RoomScene::ToolActionsLeft;
                const Vec3 startAt = next->item->GetComponent<Item>()->StartPosition;
                played.push_back(rowOf[wrong->item.Id()] + ": " + wrong->text);
                Perform(*wrong);
                EXPECT_TRUE(Settle()) << where << played.back() << ": the room never came to rest";
                EXPECT_FALSE(RoomSolver::Taken(wrong->item)) << where << played.back();
                EXPECT_EQ(receipts->count, receiptsBefore) << where << played.back();
                EXPECT_EQ(RoomScene::ToolActionsLeft, toolsLeft) << where << played.back();
                if (wrong->dragged == next->item) {
                    EXPECT_LT(Distance(next->item->WorldPosition(), startAt), 0.01f)
                        << where << played.back() << ": not back where it started";
                }
            }
        Perform(*next);
        if (p.hurried) {
            // Input is taken again once the tool is back in its slot.
            for (float t = 0; CleaningTool::activeToolNo != 0 && t < 15; t += frame)
                engine->Step(frame);
            if (!Started(next->item)) {
                ADD_FAILURE() << where << what << ": the gesture did not start the task";
                break;
            }
            continue;
        }
        bool settled = Settle();
        EXPECT_TRUE(settled) << where << what << ": the room never came to rest";
        if (!RoomSolver::Taken(next->item)) {
            ADD_FAILURE() << where << what << ": the gesture did not do the task";
            break;
        }
        // A tool may clean more than its target in one drop; each done task reports once.
        EXPECT_EQ(receipts->count - receiptsBefore, doneCount() - doneBefore)
            << where << what << ": tasks reported versus tasks done";
        if (!settled) break;
    }
    // Twins went onto each other's anchors: one by choice, the other because its own was taken.
    if (hasTwins && p.preferAlternatives) {
        EXPECT_GE(ontoAlternatives, 2) << where;
    }
    EXPECT_TRUE(Settle()) << where << "the room never came to rest";
    Seconds(3);  // nothing reports late
    // The last task holds the level still: hurried too, where the last task starts before the
    // one ahead of it has reported, so only the level's count of the last report pauses it.
    EXPECT_TRUE(RoomScene::bPause) << where << "the last task holds the level still";
    EXPECT_EQ(doneCount(), GameData::TotalTasks) << where << "tasks done";
    EXPECT_EQ(receipts->count, GameData::TotalTasks) << where << "\"TaskCompleted\" received";
    EXPECT_EQ(GameData::CompletedTasks, GameData::TotalTasks) << where << "tasks counted";
    // A finished room has nothing left in hand: every tool used up and marked so in its slot,
    // the glow on nothing.
    EXPECT_EQ(RoomScene::ToolActionsLeft, (std::array<int, 3>{0, 0, 0})) << where;
    for (CleaningTool* t : Tools()) {
        EXPECT_TRUE(t->bIskoriscen) << where << t->node().Name();
        SceneNode* mark = t->StartParent->Parent()->FindChild("toolInactive");
        EXPECT_TRUE(mark && mark->GetComponent<Image>()->enabled()) << where << t->node().Name();
    }
    EXPECT_FALSE(Node("GLOW")->GetComponent<Glow>()->ActiveItem) << where << "the glow stays on";
    // And the level ends: the level-completed pop-up, or after the last room the win pop-up.
    SceneNode* end =
        Node("Canvas/PopUps")->FindChild(p.room == 8 ? "PopUpWIN" : "PopUpLevelCompleted");
    EXPECT_TRUE(end && end->ActiveInHierarchy()) << where << "the level did not end";
}

// A twin dropped on an anchor the other twin is still flying to does not land on top of it: the
// anchor counts as taken from the moment a placing heads for it, and the drop goes to the
// twin's free alternative.
TEST_F(AllTasks, TwinsDroppedOneRightAfterTheOtherTakeOneAnchorEach) {
    StartRoom(3);
    auto* receipts = Scene::MainCamera()->AddComponent<TaskReceipts>();
    Seconds(2.1f);
    RoomSolver solver([this](Vec2 s) { return engine->Input().HitTest(s); },
                      {.preferAlternatives = true});
    std::vector<Item*> cacti;
    for (Item* it : RoomSolver::OpenItems())
        if (it->node().Name() == "Cactus") cacti.push_back(it);
    ASSERT_EQ(cacti.size(), 2u);
    SceneNode* first = cacti[0]->EndPosition.Get();
    SceneNode* second = cacti[1]->EndPosition.Get();
    std::optional<Gesture> ontoSecond = solver.Plan(*cacti[0]).gesture;
    ASSERT_TRUE(ontoSecond && ontoSecond->ontoAlternative);
    std::string why;
    std::optional<Gesture> ontoOwn =
        solver.DragOnto(cacti[1]->node(), second->WorldPosition(), why);
    ASSERT_TRUE(ontoOwn) << why;
    Perform(*ontoSecond);
    ASSERT_TRUE(cacti[0]->bTaskCompleted);
    ASSERT_EQ(second->ChildCount(), 0);  // still on its way
    Perform(*ontoOwn);
    EXPECT_TRUE(Settle());
    EXPECT_EQ(first->ChildCount(), 1);
    EXPECT_EQ(second->ChildCount(), 1);
    EXPECT_EQ(receipts->count, 2);
}

std::vector<Play> Plays() {
    std::vector<Play> plays;
    for (int room = 1; room <= 8; ++room) {
        plays.push_back({room, Order::Table, 1, false});
        plays.push_back({room, Order::Reversed, 2, true});
        plays.push_back({room, Order::Shuffled, 11, true});
        plays.push_back({room, Order::Shuffled, 29, false});
        plays.push_back({room, Order::Shuffled, 41, true, true});
        plays.push_back({room, Order::Shuffled, 53, false, false, true});
    }
    return plays;
}

INSTANTIATE_TEST_SUITE_P(ShippedRooms, AllTasks, ::testing::ValuesIn(Plays()),
                         [](const auto& info) { return PlayName(info.param); });

// The same on the narrowest and the widest screens the rooms are made for.
std::vector<Play> OtherScreens() {
    std::vector<Play> plays;
    for (int room = 1; room <= 8; ++room) {
        plays.push_back({room, Order::Table, 3, false, false, false, 1024, 768});
        plays.push_back({room, Order::Shuffled, 5, true, false, false, 2560, 1080});
    }
    return plays;
}

INSTANTIATE_TEST_SUITE_P(OtherScreens, AllTasks, ::testing::ValuesIn(OtherScreens()),
                         [](const auto& info) { return PlayName(info.param); });

}  // namespace
}  // namespace tidy::test
