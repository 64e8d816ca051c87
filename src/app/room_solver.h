// Plans a player's gestures in a running room from the live scene: which open item can be done
// now, where to press so the press reaches it (not the HUD, not another item on top of it), and
// where its drag must end (its free end anchor or alternative, the trash, or for dirt the tool
// of its kind dragged onto it). It reads the items' and tools' own fields, never the room
// tables, so what it plans is what the scene allows; when an item cannot be done it says why.
// It only reads the scene and leaves the input to the caller: the autoplay and the tests.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "items/cleaning_tool.h"
#include "items/item.h"
#include "platform/scene.h"

namespace tidy {

// One gesture: a tap at `press`, or a press at `press` that drags `dragged` until it lies on
// `target` (world) and lets go.
struct Gesture {
    enum class Kind { Tap, Drag };
    Kind kind = Kind::Tap;
    Vec2 press;
    Vec3 target;
    NodeRef dragged;               // the item or the tool that moves
    NodeRef item;                  // the item whose task this does
    bool ontoAlternative = false;  // an item dropped on one of its alternative end anchors
    std::string text;              // what a player would call it: "drag Cup@A13 onto E1"
};

// What the solver says about one open item: a gesture that does it now, or why not.
struct ItemPlan {
    NodeRef item;
    std::optional<Gesture> gesture;
    std::string why;
};

struct SolverOptions {
    // Twins go onto a free alternative anchor rather than their own: dropped beyond it, away
    // from their own, where the two lie nearer than the snapping distance.
    bool preferAlternatives = false;
};

class RoomSolver {
  public:
    // The node a press at a screen point reaches first (the engine's pointer hit test).
    using HitTest = std::function<SceneNode*(Vec2 screen)>;
    // How far around a dropped item it looks for the trash, in world units, as items do.
    static constexpr float kTrashReach = 0.5f;

    explicit RoomSolver(HitTest hit, SolverOptions options = {});

    // The room's items whose tasks are still open, in the order they were created (table order).
    static std::vector<Item*> OpenItems();
    // The gesture that does `item`'s task now, or why there is none.
    ItemPlan Plan(Item& item) const;
    // The gesture for the first item in `order` that is open and can be done now; holders wait
    // for their contents, covered items for what lies on them. With none, the open items' plans
    // go to `blocked` (when given), in `order`.
    std::optional<Gesture> Next(const std::vector<NodeRef>& order,
                                std::vector<ItemPlan>* blocked = nullptr) const;
    // Whether the item's task is done or under way: it is gone, or it has taken its task.
    static bool Taken(const NodeRef& item);
    // Where to let go during the drag of `g`: the pointer point that puts the dragged node on the
    // target, from the offset between pointer and node that the node took when the drag began.
    static Vec2 ReleasePoint(const Gesture& g);
    // Nothing is moving, fading, cleaning or being dragged: the next gesture meets a still room.
    static bool Settled();
    // Visits `root` and its active descendants, depth first; null visits every loaded root.
    static void WalkActive(SceneNode* root, const std::function<void(SceneNode&)>& visit);
    // The first active node of that name, wherever it sits, as items look up their holder.
    static SceneNode* FindActive(const std::string& name);
    // "Cup@A13": an item's name and its start anchor, which tells twins and copies apart.
    static std::string Label(const SceneNode& item);

    // A drag of the item or tool `dragged` onto any world point, if a press reaches it and the
    // release point is on screen; whether the drop does anything is the game's to judge.
    std::optional<Gesture> DragOnto(SceneNode& dragged, Vec3 target, std::string& why) const;
    // A screen point on the item or tool that a press reaches, if any.
    std::optional<Vec2> PressPoint(SceneNode& n, std::string& why) const;
    // A screen point on a button (or anything else that takes taps) that a tap reaches, if any.
    std::optional<Vec2> TapPoint(SceneNode& n, std::string& why) const;

  private:
    std::optional<Gesture> TapGesture(Item& item, std::string& why) const;
    std::optional<Gesture> MoveGesture(Item& item, std::string& why) const;
    std::optional<Gesture> DisposeGesture(Item& item, std::string& why) const;
    std::optional<Gesture> CleanGesture(Item& item, std::string& why) const;
    // Whether the holder test of this holder passes now.
    static bool HolderReady(const Item& holder, std::string& missing);
    std::optional<Vec2> PointReaching(SceneNode& n, uint32_t mask, std::string& why) const;

    HitTest hit_;
    SolverOptions options_;
};

}  // namespace tidy
