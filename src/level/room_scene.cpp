#include "level/room_scene.h"

#include "items/cleaning_tool.h"
#include "items/item.h"
#include "level/tutorial.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/random.h"
#include "platform/resources.h"
#include "platform/screen.h"
#include "services/sound_manager.h"
#include "state/game_data.h"
#include "state/item_names.h"
#include "state/items_data.h"

namespace tidy {

namespace {

// The anchor at "ImageBG/Room" + n + "/" + name; content must supply it.
SceneNode* Anchor(const std::string& layer, int room, const std::string& name) {
    std::string path = layer + "/Room" + std::to_string(room) + "/" + name;
    SceneNode* n = Scene::Find(path);
    if (!n)
        throw std::runtime_error("Room " + std::to_string(room) + ": no anchor at '" + path + "'");
    return n;
}

}  // namespace

RoomScene::RoomScene() {
    Op("DevToggleHint", &RoomScene::DevToggleHint);
    Op("btnSoundClick", &RoomScene::btnSoundClick);
}

void RoomScene::btnSoundClick() {
    SoundManager::ToggleFromButton(BtnSoundIcon.Get(), SoundOn, SoundOff);
}

bool RoomScene::RoomOffset(int room, float& y) {
    static const float offsets[8] = {-50, -20, -30, 58, 0, -30, -40, 58};
    if (room < 1 || room > 8) return false;
    y = offsets[room - 1];
    return true;
}

void RoomScene::Awake() {
    bTaskAnim = false;
    float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
    float s = 1 + (16.0f / 9.0f - w / h) * (-0.07f);
    if (SceneNode* bg = LevelBg.Node(); bg && bg->Parent()) bg->Parent()->SetLocalScale({s, s, s});
    if (SceneNode* hint = HintBg.Node()) hint->SetLocalScale({s, s, s});
}

void RoomScene::Start() {
    const int n = selectedRoom;
    // 1
    GameData::bWatchVideoReady = false;
    GameData::bWatchVideoStart = false;
    Input::SetMultiTouchEnabled(false);
    // 2
    if (auto* icon = BtnSoundIcon.Get()) icon->sprite = SoundManager::soundOn ? SoundOn : SoundOff;
    // 3
    bMoreOptionsMenu = false;
    GameData::Init();
    // 4
    if (auto* tut = node().GetComponent<Tutorial>()) {
        if (GameData::TutorialShown == 0 || GameData::TestTutorial) {
            tut->SetEnabled(true);
            Tutorial::bTutorial = true;
        } else {
            tut->DestroyTut();
            Tutorial::bTutorial = false;
        }
    } else {
        Tutorial::bTutorial = false;
    }
    // 5
    if (SceneNode* hint = HintBg.Node()) hint->SetActive(true);
    // 6
    ToolActionsLeft = {0, 0, 0};
    GameData::CurrentLevel = selectedRoom;
    GameData::TotalTasks = 0;
    GameData::CompletedTasks = 0;
    bPause = true;
    // 7
    StartSequence(WaitStart(), "WaitStart");
    // 8
    GameData::SetNewLevel();
    if (auto* t = txtCompletedTasks.Get()) t->text = "0";
    if (auto* img = imgHintsLeft.Get();
        img && GameData::HintsLeft < static_cast<int>(hintsLeft.size()))
        img->sprite = hintsLeft[static_cast<size_t>(GameData::HintsLeft)];
    // 9
    std::string bgSprite = Resources::LoadSprite("BGCompressed/Room" + std::to_string(n));
    SceneNode* hintNode = HintBg.Node();
    if (hintNode)
        if (SceneNode* hbg = hintNode->FindChild("BG"))
            if (auto* img = hbg->GetComponent<Image>()) {
                img->sprite = bgSprite;
                img->SetEnabled(true);
            }
    if (auto* bg = LevelBg.Get()) bg->sprite = bgSprite;
    // 10
    std::string keep = "Room" + std::to_string(n);
    for (SceneNode* container : {hintNode, LevelBg.Node() ? LevelBg.Node()->Parent() : nullptr}) {
        if (!container) continue;
        for (int i = container->ChildCount() - 1; i >= 0; --i) {
            SceneNode* c = container->Child(i);
            if (c->Name() == keep || c->Name() == "BG")
                c->SetActive(true);
            else
                c->Destroy();
        }
    }
    // 11
    float y;
    if (RoomOffset(n, y)) {
        if (SceneNode* bg = LevelBg.Node())
            if (auto* rt = bg->GetComponent<RectTransform>()) rt->SetAnchoredPosition({0, y});
        if (hintNode)
            if (SceneNode* hbg = hintNode->FindChild("BG"))
                if (auto* rt = hbg->GetComponent<RectTransform>()) rt->SetAnchoredPosition({0, y});
    }
    // 12
    for (SceneNode* a : Scene::FindAllWithTag("ANCHOR"))
        for (auto& c : a->Children()) c->Destroy();
    // 13
    CreateTools();
    CreateItems();
}

TimedSequence RoomScene::WaitStart() {
    co_await Wait(2.0f);
    bPause = false;
}

void RoomScene::CreateTools() {
    tools = CleaningTool::ReturnRoomTools(selectedRoom);
    static const char* templates[3] = {"Prefabs/Tools/Duster", "Prefabs/Tools/Brush",
                                       "Prefabs/Tools/Sponge"};
    static const char* holders[3] = {"Tool01Mask", "Tool02Mask", "Tool03Mask"};
    for (int k = 1; k <= 3; ++k) {
        SceneNode* holder = Scene::Find(holders[k - 1]);
        if (!holder)
            throw std::runtime_error(std::string("Room: no tool holder '") + holders[k - 1] + "'");
        SceneNode* tool = Resources::Instantiate(templates[k - 1]);
        tool->SetParent(holder, true);
        tool->SetLocalScale({1, 1, 1});
        if (auto* ct = tool->GetComponent<CleaningTool>()) ct->ToolNo = k;
    }
}

void RoomScene::CreateItems() {
    const int n = selectedRoom;
    const std::string room = std::to_string(n);
    HintSprites.clear();
    if (SceneNode* border = Scene::Find("TopLeftBorder")) {
        Vec3 p = border->WorldPosition();
        Item::TopBorder = p.y;
        Item::LeftBorder = p.x;
    }
    ItemsData::Init(selectedRoom);
    for (const auto& entry : *ItemsData::ActiveRoom) {
        const ItemData& d = entry.data;
        ++GameData::TotalTasks;
        std::string name = TemplateName(entry.key);
        SceneNode* item = Resources::Instantiate("Items/Room" + room + "/" + name);

        std::vector<std::string> starts = SplitList(d.START_POS_ANCHORS);
        if (starts.empty())
            throw std::runtime_error("Room " + room + ": '" + entry.key + "' has no start anchor");
        const std::string& startName =
            starts[static_cast<size_t>(Random::Range(0, static_cast<int>(starts.size())))];
        SceneNode* start = Anchor("ImageBG", n, startName);
        item->SetParent(start, false);
        start->SetLocalScale({1, 1, 1});
        item->SetLocalPosition({0, 0, 0});
        item->SetLocalScale({d.SCALE.x, d.SCALE.y, 1});
        item->SetLocalRotation(static_cast<float>(d.START_ROT));
        item->SetName(name);

        float finalRot =
            d.END_ROT == ItemData::kKeepRotation ? static_cast<float>(d.START_ROT) : d.END_ROT;
        Item* it = item->GetComponent<Item>();
        if (!it)
            throw std::runtime_error("Items/Room" + room + "/" + name + " has no Item component");
        it->itemActionType = d.ACTION;
        it->startRotation = static_cast<float>(d.START_ROT);
        it->endRotation = finalRot;
        it->endScaleFactor = d.END_SCALE_FACTOR;
        it->itemHolder = d.ITEM_HOLDER;
        it->destroyWithItemHolder = d.DESTROY_WITH_I_H;
        it->DepnedentItemsList = d.ITEMS_LIST;
        it->StartPosition = item->WorldPosition();
        bool placed = d.ACTION == ItemActionType::move ||
                      d.ACTION == ItemActionType::moveAndChangeSprite ||
                      d.ACTION == ItemActionType::changeSprite;
        if (placed) {
            it->EndPosition = Anchor("ImageBG", n, d.END_POS_ANCHOR);
            if (!d.END_POS_ANCHOR2.empty()) {
                it->alternativeEndPositions.clear();
                for (const std::string& alt : SplitList(d.END_POS_ANCHOR2))
                    it->alternativeEndPositions.push_back(Anchor("ImageBG", n, alt));
            }
            it->alternativePrefabsName = d.PREFAB2;
        }

        if (d.ACTION == ItemActionType::clean) {
            for (int k = 1; k <= 3; ++k)
                if (tools[static_cast<size_t>(k - 1)] == d.TOOL) {
                    item->SetLayer("Tool" + std::to_string(k) + "Interact");
                    ++ToolActionsLeft[static_cast<size_t>(k - 1)];
                }
            Vec3 sp = start->WorldPosition();
            start->SetWorldPosition({sp.x, sp.y, sp.z + 0.1f});
        }

        bool hint = d.ACTION == ItemActionType::rotate ||
                    d.ACTION == ItemActionType::changeSprite ||
                    ((d.ACTION == ItemActionType::move ||
                      d.ACTION == ItemActionType::moveAndChangeSprite) &&
                     !d.DESTROY_WITH_I_H);
        if (!hint) continue;
        std::string hintName = BVariantName(name);
        std::string anchorName = d.ACTION == ItemActionType::rotate ? startName : d.END_POS_ANCHOR;
        SceneNode* parent = Anchor("HelpImageBG", n, anchorName);
        SceneNode* h = Resources::Instantiate("Items/Room" + room + "/" + hintName);
        h->SetName("HLP_" + hintName);
        h->SetParent(parent, false);
        parent->SetLocalScale({1, 1, 1});
        h->SetLocalPosition({0, 0, 0});
        h->SetLocalScale({d.SCALE.x * d.END_SCALE_FACTOR, d.SCALE.y * d.END_SCALE_FACTOR, 1});
        h->SetLocalRotation(finalRot);
        if (auto* sr = h->GetComponent<SpriteRenderer>()) {
            sr->sortingLayer = "HINT";
            HintSprites.push_back(sr);
        }
        if (auto* col = h->GetComponent<Collider2D>()) col->SetEnabled(false);
        if (auto* hi = h->GetComponent<Item>()) hi->SetEnabled(false);
        if (h->Name() == "HLP_Chandelier" && h->ChildCount() > 0 &&
            h->Child(0)->Name() == "Chandelier")
            if (auto* csr = h->Child(0)->GetComponent<SpriteRenderer>()) {
                csr->sortingLayer = "HINT";
                HintSprites.push_back(csr);
            }
    }
    FadeOutHint2();
    if (auto* t = txtAllTasks.Get()) t->text = std::to_string(GameData::TotalTasks);
    if (auto* t = txtCompletedTasks.Get()) t->text = "0";
}

void RoomScene::FadeOutHint2() {
    for (SpriteRenderer* sr : HintSprites) sr->color = {1, 1, 1, 0};
    if (auto* g = HintBg.Get()) {
        g->alpha = 0;
        g->node().SetActive(false);
    }
}

void RoomScene::DevToggleHint() {
    auto* g = HintBg.Get();
    if (!g) return;
    bool show = !g->node().ActiveSelf();
    g->node().SetActive(show);
    g->alpha = show ? 1.0f : 0.0f;
    for (SpriteRenderer* sr : HintSprites) sr->color = {1, 1, 1, show ? 1.0f : 0.0f};
}

void RoomScene::Bind(Fields& f) {
    f.Field("PopUpCrossPromotion", PopUpCrossPromotion);
    f.Field("PopUpPause", PopUpPause);
    f.Field("PopUpLevelCompleted", PopUpLevelCompleted);
    f.Field("PopUpLevelFailed", PopUpLevelFailed);
    f.Field("PopUpWatchVideoForTime", PopUpWatchVideoForTime);
    f.Field("PopUpVideoNotAvailable", PopUpVideoNotAvailable);
    f.Field("PopUpWIN", PopUpWIN);
    f.Field("menuManager", menuManager);
    f.Sprite("SoundOn", SoundOn);
    f.Sprite("SoundOff", SoundOff);
    f.Field("BtnSoundIcon", BtnSoundIcon);
    f.Field("BtnMenuBG", BtnMenuBG);
    f.Field("animMoreOptionsMenu", animMoreOptionsMenu);
    f.Field("BlockAll", BlockAll);
    f.Field("HintBg", HintBg);
    f.Field("LevelBg", LevelBg);
    f.Field("animTasks", animTasks);
    f.Field("txtAllTasks", txtAllTasks);
    f.Field("txtCompletedTasks", txtCompletedTasks);
    f.Field("txtHintsLeft", txtHintsLeft);
    f.Field("imgHintsLeft", imgHintsLeft);
    f.Sprite("imgHintsLeftOff", imgHintsLeftOff);
    f.Field("hintsLeft", hintsLeft);
    f.Field("btnHintsLeft", btnHintsLeft);
    f.Field("psController", psController);
}

}  // namespace tidy
