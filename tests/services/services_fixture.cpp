/*
 * Builds the small game in which the service and screen tests run, and gives them the means to
 * drive it. SetUp registers the components and resets static state, WriteScenes puts scenes
 * assembled from JSON text into the content folder, and StartOnBoot starts the engine on them.
 * From then on Go, PressBack and TapNode queue an action and run frames, so its effect can be
 * checked on return. A Probe on each scene's main camera receives the calls aimed at the camera
 * and notes them in a static list and in the log.
 */
#include "services_fixture.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "ads/ad_fill.h"
#include "app/ad_stand_in.h"
#include "engine/content_library.h"
#include "engine/input_system.h"
#include "platform/log.h"
#include "platform/screen.h"
#include "platform/ui.h"
#include "rewards/register_rewards.h"
#include "screens/register_screens.h"
#include "service_statics.h"
#include "services/register_services.h"

namespace tidy::test {

// Each listed operation records its own name. The lambdas copy the pointer op, which stays valid
// because it points to a string literal.
Probe::Probe() {
    for (const char* op : {"ExitGame", "btnPauseClick", "FinishWatchingVideoError", "Clicked"})
        Op(op, [this, op] { Record(op); });
    Op<bool>("FinishWatchingVideo", [this](bool watched) {
        Record(std::string("FinishWatchingVideo ") + (watched ? "true" : "false"));
    });
    // Opens the confirmation only where both references are bound, as in Map; in other scenes it
    // just records the call. The record comes first, so it precedes anything the pop-up logs.
    Op("btnBackClick", [this] {
        Record("btnBackClick");
        if (menuManager && backPopUp)
            menuManager->GetComponent<MenuManager>()->ShowPopUpMenu(backPopUp.Get());
    });
}

// These names must match the keys that WriteScenes adds to Map's Probe.
void Probe::Bind(Fields& f) {
    f.Field("menuManager", menuManager);
    f.Field("backPopUp", backPopUp);
}

// The prefix keeps this line apart from those of the game: Logged("btnBackClick") compares whole
// lines and so cannot be satisfied by "probe btnBackClick".
void Probe::Record(const std::string& what) {
    calls.push_back(what);
    Log::Info("probe " + what);
}

namespace {

// A file that cannot be opened gives an empty string and no error.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Anchors at 0 and 1 with no extra size stretch the rectangle over its whole parent.
std::string Full() {
    return R"({"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]})";
}

std::string Label(const std::string& name) {
    return R"({"name": ")" + name +
           R"(", "components": [{"type": "RectTransform"}, {"type": "Text"}]})";
}

// A pop-up as the screens build them: Menu and Animator on the root, the animated content
// under "AnimationHolder", a close button in the middle of the screen.
std::string PopUp(const std::string& name, const std::string& body = "") {
    // Name and body are pasted in unescaped, so the body must be a comma-separated list of JSON
    // objects, or empty for no children. The close button passes the bare pop-up name, which the
    // Canvas has to resolve.
    return R"({"name": ")" + name + R"(", "components": [)" + Full() +
           R"(, {"type": "Animator", "controller": "popup"}, {"type": "Menu"}],
      "children": [{"name": "AnimationHolder", "components": [)" +
           Full() +
           R"(, {"type": "CanvasGroup"}], "children": [
        {"name": "Body", "children": [)" +
           body + R"(]},
        {"name": "Close", "components": [{"type": "RectTransform", "sizeDelta": [120, 60]},
          {"type": "Image"}, {"type": "Button", "onClick": [{"target": "@Canvas", "op": "ClosePopUpMenu", "arg": ")" +
           name + R"("}]}]}]}]})";
}

// The nesting matches the paths under which the tests read the header and message texts.
std::string MessagePopUp() {
    return PopUp(
        "PopUpMessage",
        R"({"name": "HeaderHolder", "children": [)" + Label("TextHeader") +
            R"(]}, {"name": "ContentHolder", "children": [{"name": "TextBG", "children": [)" +
            Label("TextMessage") + "]}]}");
}

// PopUpMessage is on every screen and comes first, so each further pop-up can simply be added
// behind a comma. The list names all of them as disabledObjects, so they begin closed. probeFields
// must start with a comma, as it follows the Probe's type.
std::string Screen(const std::vector<std::string>& popUps, const std::string& probeFields = "") {
    std::string list, nodes = MessagePopUp();
    list = "\"@Canvas/PopUps/PopUpMessage\"";
    for (auto& p : popUps) {
        list += ", \"@Canvas/PopUps/" + p + "\"";
        nodes += ", " + PopUp(p);
    }
    // Child order decides what a tap reaches: Play lies below PopUps, and BlockAll lies above
    // both.
    return R"({"nodes": [
      {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Probe")" +
           probeFields + R"(}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "MenuManager", "disabledObjects": [)" +
           list + R"(]}], "children": [
        {"name": "Play", "components": [{"type": "RectTransform", "sizeDelta": [300, 120]}, {"type": "Image"},
          {"type": "Button", "onClick": [{"target": "@Main Camera", "op": "Clicked"}]}]},
        {"name": "PopUps", "components": [)" +
           Full() + R"(], "children": [)" + nodes + R"(]},
        {"name": "BlockAll", "components": [)" +
           Full() + R"(, {"type": "Image", "color": "#00000000"},
          {"type": "CanvasGroup", "blocksRaycasts": false}]}]}]})";
}

// Makes the ten sound sources from one table of names, so that field, child node and clip agree.
// The ad nodes are added only on request.
std::string Boot(const BootOptions& o) {
    static const char* names[] = {"buttonClick",   "menuMusic", "gameplayMusic", "toolClick",
                                  "taskCompleted", "error",     "timeCountdown", "levelCleared",
                                  "levelFailed",   "popup"};
    std::string refs, children;
    for (const char* n : names) {
        refs += std::string(", \"") + n + "\": \"@SoundManager/" + n + "\"";
        // True for menuMusic and gameplayMusic, which are the two that loop.
        bool music = std::string(n).find("Music") != std::string::npos;
        children += std::string(children.empty() ? "" : ", ") + R"({"name": ")" + n +
                    R"(", "components": [{"type": "AudioSource", "clip": ")" + n + R"(")" +
                    (music ? R"(, "loop": true)" : "") + "}]}";
    }
    std::string ads;
    if (o.ads)
        ads = std::string(R"(,
      {"name": "Ads", "components": [{"type": "AdsManager", "isTesting": )") +
              (o.isTesting ? "true" : "false") + R"(, "adMobAppID": "test-app",
        "bannerAdMobId": "unit-banner", "interstitalAdMobId": "unit-inter", "videoAdMobId": "unit-video",
        "ApplovZDK": "key-b"}]},
      {"name": "Listener", "components": [{"type": "ApplovinListener"}]})";
    return R"({"nodes": [
      {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Probe"}]},
      {"name": "SoundManager", "components": [{"type": "SoundManager")" +
           refs + R"(}], "children": [)" + children + R"(]},
      {"name": "EscapeButtonManager", "components": [{"type": "EscapeButtonManager"}]})" +
           ads + "]}";
}

}  // namespace

// Probe calls and service state are static and would otherwise carry over from one test to the
// next in the same process.
void ServicesTest::SetUp() {
    EngineTest::SetUp();
    RegisterServicesComponents();
    RegisterScreensComponents();
    RegisterRewardsComponents();
    InstallAdStandIn();
    ComponentFactory::Register<Probe>("Probe");
    Probe::calls.clear();
    ResetServiceStatics();
    ads::SetFill(ads::Fill::Always, 1);
}

void ServicesTest::WriteScenes(const BootOptions& boot) {
    const std::filesystem::path shipped = NEATNEST_SHIPPED_CONTENT;
    // Uses the shipped pop-up animation, so the times in the menu tests follow the game's own
    // content.
    Write("anim/popup.json", ReadFile((shipped / "anim" / "popup.json").string()));
    Write("scenes/Boot.json", Boot(boot));
    Write("scenes/Home.json", Screen({"PopUpRate", "PopUpHelp"}));
    Write("scenes/Map.json", Screen({"PopUpAreYouSure"}, R"(, "menuManager": "@Canvas",
        "backPopUp": "@Canvas/PopUps/PopUpAreYouSure")"));
    Write("scenes/Room.json", Screen({"PopUpPause"}));
}

void ServicesTest::StartOnBoot(const BootOptions& boot) {
    // Scenes already written are kept, and boot is then ignored; a test that calls WriteScenes
    // itself must give its options there.
    if (!std::filesystem::exists(dir / "content" / "scenes" / "Boot.json")) WriteScenes(boot);
    Start();
    Scene::Load("Boot");
    engine->ApplyPendingLoad();
    Frames(1);
}

// On return the new scene has had its first frame, in which the screen closes its disabledObjects.
void ServicesTest::Go(const std::string& scene) {
    Scene::Load(scene);
    Frames(2);
}

void ServicesTest::PressBack() {
    engine->QueueBackKey();
    Frames(1);
}

// The rectangle is relative to the node's position, so half its size is added to its corner, then
// scaled and turned into world units. With r.x = -60 and r.w = 120 the offset is 0; with r.x = 0
// it is 60 times the scale, over kPxPerUnit. The node needs a RectTransform.
Vec2 CentreOf(SceneNode* n) {
    auto* rt = n->GetComponent<RectTransform>();
    Vec3 wp = n->WorldPosition();
    Vec3 s = n->LossyScale();
    Rect r = rt->LocalRect();
    return Screen::WorldToScreen(
        {wp.x + (r.x + r.w / 2) * s.x / kPxPerUnit, wp.y + (r.y + r.h / 2) * s.y / kPxPerUnit, 0});
}

void ServicesTest::TapNode(const std::string& path) {
    SceneNode* n = Scene::Find(path);
    ASSERT_NE(n, nullptr) << path;
    Vec2 p = CentreOf(n);
    // Press and release are queued together, so one frame handles the whole tap.
    engine->QueuePointerDown(p);
    engine->QueuePointerUp(p);
    Frames(1);
}

// An unknown path gives null and does not fail the test by itself.
SceneNode* ServicesTest::HitAtCentreOf(const std::string& path) {
    SceneNode* n = Scene::Find(path);
    return n ? engine->Input().HitTest(CentreOf(n)) : nullptr;
}

bool ServicesTest::Logged(const std::string& line) const {
    return LogIndex(line) >= 0;
}

// Gives the first line equal to the text, or -1 if there is none. Index 0 is a valid hit, which is
// why Logged tests for >= 0.
int ServicesTest::LogIndex(const std::string& line) const {
    auto it = std::find(logs.begin(), logs.end(), line);
    return it == logs.end() ? -1 : static_cast<int>(it - logs.begin());
}

// Returns the live static stack, so tests can also push to it or replace it.
std::vector<std::string>& ServicesTest::Stack() {
    return EscapeButtonManager::EscapeButonFunctionStack;
}

}  // namespace tidy::test
