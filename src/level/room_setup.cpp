/*
 * Builds the selected room in two passes: Awake scales the picture to the screen, and Start then
 * runs a fixed chain of steps. RoomScene::selectedRoom steers the chain, supplying the background
 * sprite, the containers to keep and the paths of anchors and item prefabs. The level and hint
 * layers are kept in step, with the same scale, sprite, offset and anchor names, so a hint picture
 * lands where its item ends. CreateItem handles one table row at a time, raising the shared task
 * and tool counts as it goes, so the totals are complete only after the last row.
 */
#include "level/room_setup.h"

#include <stdexcept>

#include "items/cleaning_tool.h"
#include "items/item.h"
#include "level/room_content_hooks.h"
#include "level/room_scene.h"
#include "level/tutorial.h"
#include "platform/camera_fit.h"
#include "platform/content_hooks.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/random.h"
#include "platform/resources.h"
#include "platform/screen.h"
#include "state/game_data.h"
#include "state/item_names.h"

namespace tidy {

namespace {

// The anchor at `layer` + "/Room" + n + "/" + name; content must supply it.
SceneNode* Anchor(const std::string& layer, int room, const std::string& name) {
    // Layer "ImageBG", room 3 and name "A" give "ImageBG/Room3/A". A missing anchor throws, so
    // callers may use the result without a null check.
    std::string path = layer + "/Room" + std::to_string(room) + "/" + name;
    SceneNode* n = Scene::Find(path);
    if (!n)
        throw std::runtime_error("Room " + std::to_string(room) + ": no anchor at '" + path + "'");
    return n;
}

// The hint layer's own copy of the background, "BG" under the layer.
SceneNode* HintBackground(RoomScene& room) {
    SceneNode* hint = room.HintBg.Node();
    return hint ? hint->FindChild("BG") : nullptr;
}

// Also sets the anchored x to 0. A null node, or one without a RectTransform, is left alone.
void SetAnchoredY(SceneNode* n, float y) {
    if (!n) return;
    if (auto* rt = n->GetComponent<RectTransform>()) rt->SetAnchoredPosition({0, y});
}

// CreateItem looks up END_POS_ANCHOR only for these actions, so a rotate or clean row does not
// need one.
bool EndsOnAnAnchor(ItemActionType a) {
    return a == ItemActionType::move || a == ItemActionType::moveAndChangeSprite ||
           a == ItemActionType::changeSprite;
}

// Items whose finished look the hint shows: not those that go away or into their holder.
bool HasHintPicture(const ItemData& d) {
    switch (d.ACTION) {
        case ItemActionType::rotate:
        case ItemActionType::changeSprite:
            return true;
        case ItemActionType::move:
        case ItemActionType::moveAndChangeSprite:
            return !d.DESTROY_WITH_I_H;
        default:
            return false;
    }
}

float FinalRotation(const ItemData& d) {
    // With START_ROT 90, the marker kKeepRotation gives 90; another END_ROT is returned as it
    // stands.
    return d.END_ROT == ItemData::kKeepRotation ? static_cast<float>(d.START_ROT) : d.END_ROT;
}

}  // namespace

void RoomSetup::Awake() {
    // Static, so a value left by an earlier room would otherwise carry over.
    RoomScene::bTaskAnim = false;
    // Wider screens get a slightly larger room, narrower ones a smaller, around 16:9.
    float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
    // At 16:9 the scale is exactly 1. At 20:9 it is 1 + (1.778 - 2.222) * -0.07, about 1.031, and
    // at 4:3 about 0.969.
    float s = 1 + (16.0f / 9.0f - w / h) * (-0.07f);
    // The parent is scaled rather than the picture, because the room containers are its children
    // too and the anchors must stay aligned with the picture.
    if (SceneNode* bg = room_.LevelBg.Node(); bg && bg->Parent())
        bg->Parent()->SetLocalScale({s, s, s});
    if (SceneNode* hint = room_.HintBg.Node()) hint->SetLocalScale({s, s, s});
}

// The order matters. Counters are zeroed before CreateItem raises them, placeholders are cleared
// before items are placed because a later sweep could destroy items on tagged anchors, and the
// tools come before the items because CreateItem matches rows against room_.tools.
void RoomSetup::Start() {
    ResetVideoFlagsAndTouch();
    room_.pauseMenu.ShowSoundIcon();
    InitGameState();
    PrepareTutorial();
    if (SceneNode* hint = room_.HintBg.Node()) hint->SetActive(true);  // built while visible
    ResetLevelCounters();
    HoldStartPause();
    StartNewLevel();
    LoadBackground();
    KeepOnlyThisRoom();
    OffsetRoomPicture();
    ClearAnchorPlaceholders();
    CreateTools();
    CreateItems();
}

void RoomSetup::ResetVideoFlagsAndTouch() {
    GameData::bWatchVideoReady = false;
    GameData::bWatchVideoStart = false;
    Input::SetMultiTouchEnabled(false);
}

void RoomSetup::InitGameState() {
    RoomScene::bMoreOptionsMenu = false;
    GameData::Init();
}

void RoomSetup::PrepareTutorial() {
    auto* tut = room_.node().GetComponent<Tutorial>();
    if (tut && (GameData::TutorialShown == 0 || GameData::TestTutorial)) {
        tut->SetEnabled(true);
        Tutorial::bTutorial = true;
        return;
    }
    if (tut) tut->DestroyTut();
    // Cleared even when the node has no Tutorial, since the static flag may still be true from an
    // earlier level.
    Tutorial::bTutorial = false;
}

void RoomSetup::ResetLevelCounters() {
    // One slot for each tool holder: slot 0 belongs to tool 1, slot 2 to tool 3.
    RoomScene::ToolActionsLeft = {0, 0, 0};
    GameData::CurrentLevel = RoomScene::selectedRoom;
    GameData::TotalTasks = 0;
    GameData::CompletedTasks = 0;
}

void RoomSetup::HoldStartPause() {
    // Set directly, ahead of the sequence, so the pause already holds while the remaining steps of
    // Start build the room.
    RoomScene::bPause = true;
    room_.StartSequence(WaitStart(), "WaitStart");
}

TimedSequence RoomSetup::WaitStart() {
    co_await Wait(2.0f);
    RoomScene::bPause = false;
}

void RoomSetup::StartNewLevel() {
    GameData::SetNewLevel();
    if (auto* t = room_.txtCompletedTasks.Get()) t->text = "0";
    room_.hints.ShowHintsLeft();
}

void RoomSetup::LoadBackground() {
    // Screens of another shape than the room's show its own colour around it, not black.
    const int n = RoomScene::selectedRoom;
    // The colour changes only if the fit component is active, room n has a content file and that
    // file gives a fill. LoadedRoom is reached only after the Exists check.
    if (auto* fit = room_.node().GetComponent<CameraFit>();
        fit && fit->IsActiveAndEnabled() && ContentHooks::Exists(RoomContent::File(n)))
        if (const std::optional<Color>& fill = LoadedRoom(n).fill) {
            fit->background = *fill;
            fit->Fit();
        }
    std::string sprite =
        Resources::LoadSprite("BGCompressed/Room" + std::to_string(RoomScene::selectedRoom));
    if (SceneNode* hbg = HintBackground(room_))
        if (auto* img = hbg->GetComponent<Image>()) {
            img->sprite = sprite;
            img->SetEnabled(true);
        }
    if (auto* bg = room_.LevelBg.Get()) bg->sprite = sprite;
}

void RoomSetup::KeepOnlyThisRoom() {
    // Names are compared whole, so keeping "Room1" does not also keep "Room10".
    const std::string keep = "Room" + std::to_string(RoomScene::selectedRoom);
    SceneNode* level = room_.LevelBg.Node();
    for (SceneNode* container : {room_.HintBg.Node(), level ? level->Parent() : nullptr}) {
        if (!container) continue;
        // Runs from the last child to the first, so removing one cannot shift the indices still to
        // be visited.
        for (int i = container->ChildCount() - 1; i >= 0; --i) {
            SceneNode* c = container->Child(i);
            if (c->Name() == keep || c->Name() == "BG")
                c->SetActive(true);
            else
                c->Destroy();
        }
    }
}

void RoomSetup::OffsetRoomPicture() {
    float y;
    // y has no value of its own until RoomOffset succeeds, so it must not be read before this
    // check. On false both pictures stay where the layout put them.
    if (!RoomScene::RoomOffset(RoomScene::selectedRoom, y)) return;
    SetAnchoredY(room_.LevelBg.Node(), y);
    SetAnchoredY(HintBackground(room_), y);
}

void RoomSetup::ClearAnchorPlaceholders() {
    for (SceneNode* a : Scene::FindAllWithTag("ANCHOR"))
        for (auto& c : a->Children()) c->Destroy();
}

void RoomSetup::CreateTools() {
    room_.tools = CleaningTool::ReturnRoomTools(RoomScene::selectedRoom);
    static const char* templates[3] = {"Prefabs/Tools/Duster", "Prefabs/Tools/Brush",
                                       "Prefabs/Tools/Sponge"};
    static const char* holders[3] = {"Tool01Mask", "Tool02Mask", "Tool03Mask"};
    // k counts from 1 because ToolNo and the "Tool1Interact" layer names do, while the arrays
    // count from 0. All three tools are created, whatever room_.tools lists.
    for (int k = 1; k <= 3; ++k) {
        SceneNode* holder = Scene::Find(holders[k - 1]);
        if (!holder)
            throw std::runtime_error(std::string("Room: no tool holder '") + holders[k - 1] + "'");
        SceneNode* tool = Resources::Instantiate(templates[k - 1]);
        tool->SetParent(holder, true);
        // Set after parenting, so the size on screen follows the holder's scale alone.
        tool->SetLocalScale({1, 1, 1});
        if (auto* ct = tool->GetComponent<CleaningTool>()) ct->ToolNo = k;
    }
}

void RoomSetup::CreateItems() {
    // Emptied first because CreateHintPicture adds to the hints' pictures for each row that has
    // one.
    room_.hints.HintSprites.clear();
    if (SceneNode* border = Scene::Find("TopLeftBorder")) {
        Vec3 p = border->WorldPosition();
        Item::TopBorder = p.y;
        Item::LeftBorder = p.x;
    }
    // Must precede the loop, which reads the rows through ActiveRoom.
    ItemsData::Init(RoomScene::selectedRoom);
    for (const auto& entry : *ItemsData::ActiveRoom) CreateItem(entry);
    room_.hints.FadeOutHint2();
    // The total is known only now, after each row has raised it.
    if (auto* t = room_.txtAllTasks.Get()) t->text = std::to_string(GameData::TotalTasks);
    if (auto* t = room_.txtCompletedTasks.Get()) t->text = "0";
}

void RoomSetup::CreateItem(const OrderedItemMap::Entry& entry) {
    const int n = RoomScene::selectedRoom;
    const std::string room = std::to_string(n);
    const ItemData& d = entry.data;
    ++GameData::TotalTasks;  // every row is one task, whatever its action
    std::string name = TemplateName(entry.key);
    SceneNode* item = Resources::Instantiate("Items/Room" + room + "/" + name);

    std::vector<std::string> starts = SplitList(d.START_POS_ANCHORS);
    if (starts.empty())
        throw std::runtime_error("Room " + room + ": '" + entry.key + "' has no start anchor");
    // The index must lie between 0 and size - 1, so three anchors allow 0, 1 or 2. The name is a
    // reference into starts, which must stay unchanged until the hint picture is made.
    const std::string& startName =
        starts[static_cast<size_t>(Random::Range(0, static_cast<int>(starts.size())))];
    SceneNode* start = Anchor("ImageBG", n, startName);
    // Parented first, because the position, scale and rotation set below are relative to the
    // anchor.
    item->SetParent(start, false);
    start->SetLocalScale({1, 1, 1});
    item->SetLocalPosition({0, 0, 0});
    item->SetLocalScale({d.SCALE.x, d.SCALE.y, 1});
    item->SetLocalRotation(static_cast<float>(d.START_ROT));
    item->SetName(name);

    Item* it = item->GetComponent<Item>();
    if (!it) throw std::runtime_error("Items/Room" + room + "/" + name + " has no Item component");
    it->itemActionType = d.ACTION;
    it->startRotation = static_cast<float>(d.START_ROT);
    it->endRotation = FinalRotation(d);
    it->endScaleFactor = d.END_SCALE_FACTOR;
    it->itemHolder = d.ITEM_HOLDER;
    it->destroyWithItemHolder = d.DESTROY_WITH_I_H;
    it->DepnedentItemsList = d.ITEMS_LIST;
    // Taken once the item sits on its anchor; read earlier, it would give the position from before
    // the placement.
    it->StartPosition = item->WorldPosition();
    if (EndsOnAnAnchor(d.ACTION)) {
        it->EndPosition = Anchor("ImageBG", n, d.END_POS_ANCHOR);
        if (!d.END_POS_ANCHOR2.empty()) {
            // Drops alternatives the prefab may carry, so only the row's remain. A row without
            // alternatives leaves the prefab's list alone.
            it->alternativeEndPositions.clear();
            for (const std::string& alt : SplitList(d.END_POS_ANCHOR2))
                it->alternativeEndPositions.push_back(Anchor("ImageBG", n, alt));
        }
        it->alternativePrefabsName = d.PREFAB2;
    }

    if (d.ACTION == ItemActionType::clean) {
        // A tool finds its dirt on its slot's layer; a tool the room lacks finds none.
        for (int k = 1; k <= 3; ++k)
            if (room_.tools[static_cast<size_t>(k - 1)] == d.TOOL) {
                // If the row's tool is in slot 2, the item goes on "Tool2Interact" and
                // ToolActionsLeft[1] rises by one.
                item->SetLayer("Tool" + std::to_string(k) + "Interact");
                ++RoomScene::ToolActionsLeft[static_cast<size_t>(k - 1)];
            }
        Vec3 sp = start->WorldPosition();
        // The item is a child of the anchor and moves with it, while StartPosition keeps the z
        // from before this shift.
        start->SetWorldPosition({sp.x, sp.y, sp.z + 0.1f});
    }

    // A rotated item never leaves its start anchor, so its picture must use the same random pick;
    // the others use the end anchor.
    if (HasHintPicture(d))
        CreateHintPicture(d, name,
                          d.ACTION == ItemActionType::rotate ? startName : d.END_POS_ANCHOR);
}

void RoomSetup::CreateHintPicture(const ItemData& d, const std::string& name,
                                  const std::string& anchor) {
    const int n = RoomScene::selectedRoom;
    std::string hintName = BVariantName(name);
    // The anchor name must exist under "HelpImageBG" as well as "ImageBG", or set-up throws.
    SceneNode* parent = Anchor("HelpImageBG", n, anchor);
    SceneNode* h = Resources::Instantiate("Items/Room" + std::to_string(n) + "/" + hintName);
    h->SetName("HLP_" + hintName);
    h->SetParent(parent, false);
    parent->SetLocalScale({1, 1, 1});
    h->SetLocalPosition({0, 0, 0});
    // The size the item ends at: SCALE 0.5 with END_SCALE_FACTOR 1.2 gives 0.6.
    h->SetLocalScale({d.SCALE.x * d.END_SCALE_FACTOR, d.SCALE.y * d.END_SCALE_FACTOR, 1});
    h->SetLocalRotation(FinalRotation(d));
    room_.hints.AddPicture(*h);
    // A picture never reacts to input.
    if (auto* col = h->GetComponent<Collider2D>()) col->SetEnabled(false);
    if (auto* hi = h->GetComponent<Item>()) hi->SetEnabled(false);
    // The chandelier is two sprites: its hanging part is a child of the same name.
    if (h->Name() == "HLP_Chandelier" && h->ChildCount() > 0 && h->Child(0)->Name() == "Chandelier")
        room_.hints.AddPicture(*h->Child(0));
}

}  // namespace tidy
