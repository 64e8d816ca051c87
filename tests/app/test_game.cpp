/*
 * Gathers what reaches the game into one file-scope record and hands it out as JSON on request.
 * The install hook registers the component types by name and a dump callback; the other two hooks
 * and the components' callbacks write into the record as events come in. The dump callback reads
 * the record when it is called, so it shows the state at that moment. Click counts and the quit
 * mark go to the engine's store instead.
 */
#include "test_game.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <vector>

#include "diagnostics/state_dump.h"
#include "engine/content_library.h"
#include "engine/engine.h"
#include "platform/input.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/screen.h"
#include "platform/settings_store.h"

namespace tidy::test {

namespace {

struct Record {
    int room = 0;
    std::string ads = "unset";
    std::vector<int> rolls;
    int backs = 0;
    std::vector<bool> pauses;
    nlohmann::json dropped;
};
// Lives as long as the process and is never reset here, so a second Start appends five more rolls
// to the first five.
Record g_record;

// Button target: each click adds one to the stored "clicks".
class TestClicks : public Component {
  public:
    TestClicks() { Op("Add", &TestClicks::Add); }
    const char* TypeName() const override { return "TestClicks"; }
    void Add() {
        SettingsStore& s = Engine::Current().Store();
        s.SetInt("clicks", s.GetInt("clicks") + 1);
    }
};

class TestProbe : public Component {
  public:
    const char* TypeName() const override { return "TestProbe"; }
    void Start() override {
        for (int i = 0; i < 5; ++i) g_record.rolls.push_back(Random::Range(0, 1000000));
    }
    void Update() override {
        if (Input::GetKeyDown(Input::kKeyEscape)) ++g_record.backs;
    }
    void OnApplicationPause(bool paused) override { g_record.pauses.push_back(paused); }
    // Written to the store because g_record exists only in memory and is gone once the process
    // ends.
    void OnApplicationQuit() override { Engine::Current().Store().SetInt("quit", 1); }
};

// Follows the pointer while dragged; where it was let go, in screen pixels.
class TestDrag : public Component {
  public:
    const char* TypeName() const override { return "TestDrag"; }
    uint32_t PointerEvents() const override { return kBeginDrag | kDrag | kEndDrag; }
    void OnDrag(const PointerEvent& e) override {
        Vec3 w = Screen::ScreenToWorld({e.position.x, e.position.y, 10});
        // Only x and y follow the pointer; z is set to 0 whatever depth the conversion gives.
        node().SetWorldPosition({w.x, w.y, 0});
    }
    void OnEndDrag(const PointerEvent& e) override {
        // Becomes a two-number array, so a release at (100.6, 50.2) gives [101, 50]; until the
        // first release it stays null.
        g_record.dropped = {std::lround(e.position.x), std::lround(e.position.y)};
    }
};

}  // namespace

GameHooks TestGameHooks() {
    GameHooks h;
    h.install = [](Engine&) {
        ComponentFactory::Register<TestClicks>("TestClicks");
        ComponentFactory::Register<TestProbe>("TestProbe");
        ComponentFactory::Register<TestDrag>("TestDrag");
        StateDump::Register("test", [] {
            // With no current engine the dump still works and "screen" is null.
            Engine* e = Engine::CurrentOrNull();
            return nlohmann::json{{"room", g_record.room},
                                  {"ads", g_record.ads},
                                  {"rolls", g_record.rolls},
                                  {"backs", g_record.backs},
                                  {"pauses", g_record.pauses},
                                  {"dropped", g_record.dropped},
                                  {"screen", e ? nlohmann::json{e->ScreenWidth(), e->ScreenHeight()}
                                               : nlohmann::json()}};
        });
    };
    h.setDevelopmentRoom = [](int room) { g_record.room = room; };
    h.setAdFill = [](const std::optional<std::string>& fill, uint64_t) {
        // Without a fill the earlier value stays, at first "unset", which tells "never given" from
        // a given one.
        if (fill) g_record.ads = *fill;
    };
    return h;
}

}  // namespace tidy::test
