/*
 * Starts the engine on the shipped Boot scene, copied file by file into the test's content folder,
 * and checks what stands after its first frame. The first test supplies a small Splash scene and
 * follows the services across the scene change; the second leaves Splash out and expects a logged
 * refusal. The last test uses the fixture's generated scenes instead and compares the collected
 * state dump with a known situation on Map.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "diagnostics/state_dump.h"
#include "engine/content_library.h"
#include "platform/ads_network_a.h"
#include "platform/animation.h"
#include "screens/menu_manager.h"
#include "services/ads_manager.h"
#include "services/sound_manager.h"
#include "services_fixture.h"
#include "state/global_variables.h"

namespace tidy::test {
namespace {

using Strings = std::vector<std::string>;

// The game's own first scene, with the files it uses, in the test's content folder.
class ShippedBootTest : public ServicesTest {
  protected:
    void CopyShipped(const std::string& rel) {
        // A failed ASSERT returns from this helper only, so the caller goes on to its next file;
        // the streamed path tells which copy failed.
        std::ifstream in(std::string(NEATNEST_SHIPPED_CONTENT) + "/" + rel);
        ASSERT_TRUE(in) << rel;
        std::stringstream s;
        s << in.rdbuf();
        Write(rel, s.str());
    }
    void StartShipped() {
        ComponentFactory::Register<GlobalVariables>("GlobalVariables");
        for (const char* f : {"scenes/Boot.json", "anim/intro.json", "anim/popup.json",
                              "art/intro.json", "art/ads.json"})
            CopyShipped(f);
        Start();
        Scene::Load("Boot");
        // Load leaves a pending request, which is carried out here so that the single frame after
        // it already belongs to Boot.
        engine->ApplyPendingLoad();
        Frames(1);
    }
};

TEST_F(ShippedBootTest, BringsUpTheServicesAndMovesOnToTheSplash) {
    // One bare node is enough, since the test needs only a scene of this name to load.
    Write("scenes/Splash.json", R"({"nodes": [{"name": "SplashScreen"}]})");
    StartShipped();
    SoundManager* sound = SoundManager::Instance();
    ASSERT_NE(sound, nullptr);
    // Ten sources, each a child named after its field and playing the clip of that name.
    const std::pair<const char*, Ref<AudioSource>*> fields[] = {
        {"buttonClick", &sound->buttonClick},     {"menuMusic", &sound->menuMusic},
        {"gameplayMusic", &sound->gameplayMusic}, {"toolClick", &sound->toolClick},
        {"taskCompleted", &sound->taskCompleted}, {"error", &sound->error},
        {"timeCountdown", &sound->timeCountdown}, {"levelCleared", &sound->levelCleared},
        {"levelFailed", &sound->levelFailed},     {"popup", &sound->popup}};
    EXPECT_EQ(sound->node().ChildCount(), 10);
    // The Ref is checked before it is followed, so an unbound field ends the test with its name
    // and not with a crash.
    for (auto& [name, ref] : fields) {
        ASSERT_NE(ref->Get(), nullptr) << name;
        EXPECT_EQ(ref->Node()->Name(), name);
        EXPECT_EQ(ref->Get()->clip, name);
    }
    EXPECT_TRUE(sound->gameplayMusic->IsPlaying());
    EXPECT_TRUE(sound->gameplayMusic->loop);

    AdsManager* ads = AdsManager::Instance();
    ASSERT_NE(ads, nullptr);
    EXPECT_TRUE(ads->isTesting);
    EXPECT_EQ(ads->interstitalAdMobId, NetworkA::kTestInterstitialUnitId);
    EXPECT_FALSE(ads->ApplovZDK.empty());
    EXPECT_EQ(GlobalVariables::applicationID, "com.Quillmere");

    // The change must fall between 1.0 s and 1.6 s after the first frame, so both sides of it are
    // checked.
    Seconds(1.0f);
    EXPECT_EQ(Scene::ActiveName(), "Boot");  // the intro is still showing
    Seconds(0.6f);
    EXPECT_EQ(Scene::ActiveName(), "Splash");
    EXPECT_EQ(Scene::Find("Intro"), nullptr);
    // These nodes must outlive Boot, while Intro must go with it.
    for (const char* name : {"GlobalVariables", "SoundManager", "AdsManager", "ApplovinListener",
                             "EscapeButtonManager", "ads"})
        EXPECT_NE(Scene::Find(name), nullptr) << name;
    // The same address shows that the instance was carried over and not rebuilt, so the pointer
    // taken in Boot may still be used below.
    EXPECT_EQ(SoundManager::Instance(), sound);
    EXPECT_EQ(sound->gameplayMusic->PlayCount(), 1);  // the music goes on across the load
    EXPECT_TRUE(StateDump::Collect()["ads"]["a"]["banner"]["shown"]);
}

TEST_F(ShippedBootTest, WithoutASplashSceneTheIntroSaysWhy) {
    StartShipped();
    // 2.0 s lies beyond the 1.6 s by which the change is done in the test above, so the failed
    // attempt has been made by now.
    Seconds(2.0f);
    EXPECT_EQ(Scene::ActiveName(), "Boot");
    EXPECT_TRUE(Logged("Can't load scene: Scene 'Splash' couldn't be loaded"));
}

TEST_F(ServicesTest, DumpSectionsDescribeTheServices) {
    StartOnBoot({true, false});
    Go("Map");
    auto* menus = Scene::Find("Canvas")->GetComponent<MenuManager>();
    menus->ShowPopUpMenu(Scene::Find("Canvas")->FindChild("PopUps/PopUpAreYouSure"));
    nlohmann::json d = StateDump::Collect();
    EXPECT_EQ(d["SoundManager"], (nlohmann::json{{"soundOn", 1}, {"musicOn", 1}}));
    EXPECT_EQ(d["MenuManager"]["activeMenu"], "PopUpAreYouSure");
    EXPECT_EQ(d["EscapeButtonManager"]["EscapeButonFunctionStack"],
              (Strings{"btnBackClick", "ClosePopUpMenuEsc*PopUpAreYouSure"}));
    // Map also contains PopUpMessage, but it is closed, so only the open pop-up may be listed.
    EXPECT_EQ(d["popups"], Strings{"PopUpAreYouSure"});
    EXPECT_EQ(d["ads"]["overlay"], "");
    EXPECT_EQ(d["ads"]["interAdmobReady"], false);
    // One request is counted although interAdmobReady is false above: the ad has been asked for
    // but is not ready to show.
    EXPECT_EQ(StateDump::Lookup(d, "ads.a.interstitial.requests"), 1);
}

}  // namespace
}  // namespace tidy::test
