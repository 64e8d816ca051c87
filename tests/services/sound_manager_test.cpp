/*
 * Checks the sound manager and the settings panel from the outside: a test boots the headless
 * engine, acts by direct call or by message, plays some frames, and then reads the child
 * AudioSources, the recorder's play events or the settings store. The two switches, soundOn and
 * musicOn, are statics that outlive an engine, so a value left by an earlier engine can still be
 * there. A stored key must be written between starting the engine and loading "Boot", because the
 * manager takes its switch from the store while that scene starts.
 */
#include "services/sound_manager.h"

#include <gtest/gtest.h>

#include "platform/audio.h"
#include "platform/content_error.h"
#include "platform/display.h"
#include "platform/settings_store.h"
#include "platform/ui.h"
#include "services/sound_settings.h"
#include "services_fixture.h"

namespace tidy::test {
namespace {

class SoundTest : public ServicesTest {
  protected:
    SoundManager& Sound() { return *SoundManager::Instance(); }
    AudioSource& Src(const std::string& name) {
        return *Scene::Find("SoundManager/" + name)->GetComponent<AudioSource>();
    }
    std::vector<AudioSource*> All() {
        std::vector<AudioSource*> v;
        for (auto& c : Scene::Find("SoundManager")->Children())
            v.push_back(c->GetComponent<AudioSource>());
        return v;
    }
    // Recorded plays of a clip, with whether each was audible.
    std::vector<bool> Plays(const std::string& clip) {
        std::vector<bool> v;
        for (auto& e : engine->Recorder()->events)
            if (e.clip == clip && e.what == "play") v.push_back(e.audible);
        return v;
    }
    // Opens a second store on the settings file, so it sees what has been written to disk and not
    // what the engine's own store still holds in memory. -1 stands for a missing key.
    int StoredInt(const std::string& key) {
        return SettingsStore(dir / "store" / "settings.json").GetInt(key, -1);
    }
};

TEST_F(SoundTest, FirstRunSwitchesSoundOnAndStartsTheMusic) {
    StartOnBoot();
    EXPECT_EQ(engine->Store().GetInt("SoundOn", -1), 1);
    EXPECT_EQ(SoundManager::soundOn, 1);
    for (AudioSource* s : All()) EXPECT_FALSE(s->mute) << s->clip;
    EXPECT_TRUE(Src("gameplayMusic").IsPlaying());
    EXPECT_EQ(Plays("gameplayMusic"), std::vector<bool>{true});
    EXPECT_FALSE(Src("menuMusic").IsPlaying());
    EXPECT_TRUE(Display::NeverSleep());
    // It survives the loads that follow.
    WriteScenes();
    Go("Home");
    EXPECT_EQ(SoundManager::Instance(), &Sound());
    EXPECT_TRUE(Src("gameplayMusic").IsPlaying());
}

TEST_F(SoundTest, StoredOffStartsMutedAndSilencesCues) {
    WriteScenes();
    Start();
    // The switch has to be in the store before "Boot" loads, so this test spells out the steps
    // that StartOnBoot would run in one go.
    engine->Store().SetInt("SoundOn", 0);
    Scene::Load("Boot");
    engine->ApplyPendingLoad();
    Frames(1);
    EXPECT_EQ(SoundManager::soundOn, 0);
    for (AudioSource* s : All()) EXPECT_TRUE(s->mute) << s->clip;
    // The music still runs (it follows musicOn) but cannot be heard.
    EXPECT_TRUE(Src("gameplayMusic").IsPlaying());
    EXPECT_EQ(Plays("gameplayMusic"), std::vector<bool>{false});
    Sound().Play_ButtonClick();
    Sound().Play_Error();
    EXPECT_EQ(Src("buttonClick").PlayCount() + Src("error").PlayCount(), 0);
}

TEST_F(SoundTest, SetSoundMutesEveryChildAndTheMusicKeepsItsPlace) {
    StartOnBoot();
    // A clip of a minute cannot end within the two seconds played here, so the music is still
    // running when its position is compared.
    engine->Recorder()->clipLengths["gameplayMusic"] = 60;
    Seconds(1);
    SendMessage(Scene::Find("SoundManager"), "SetSound", false);
    EXPECT_EQ(SoundManager::soundOn, 0);
    EXPECT_EQ(engine->Store().GetInt("SoundOn", -1), 0);
    for (AudioSource* s : All())
        EXPECT_TRUE(s->mute) << s->clip;  // levelCleared and levelFailed too
    AudioSource& music = Src("gameplayMusic");
    double before = music.Position();
    Seconds(1);
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_NEAR(music.Position(), before + 1, 0.05);
    Sound().SetSound(true);
    EXPECT_FALSE(music.mute);
    EXPECT_EQ(music.PlayCount(), 1);  // heard again where it was, not restarted
    EXPECT_GT(music.Position(), before + 0.9);
}

struct CueCase {
    const char* op;
    const char* source;
    bool music;     // gated by musicOn instead of soundOn
    bool restarts;  // plays again while already playing
};

class CueTest : public SoundTest, public ::testing::WithParamInterface<CueCase> {};

TEST_P(CueTest, PlaysOnlyUnderItsCondition) {
    const CueCase& c = GetParam();
    StartOnBoot();
    AudioSource& src = Src(c.source);
    // The gameplay music already runs after "Boot", so the source is stopped and later counts are
    // taken from base: that row starts at 1 play, not 0.
    src.Stop();
    const int base = src.PlayCount();
    // Written straight to the static, not through SetSound, so neither the mute flags nor the
    // store change and the cue's own test of the switch decides.
    int& flag = c.music ? SoundManager::musicOn : SoundManager::soundOn;
    SceneNode* manager = Scene::Find("SoundManager");

    flag = 0;
    SendMessage(manager, c.op);
    EXPECT_EQ(src.PlayCount(), base) << "switch off";
    flag = 2;  // only exactly 1 counts as on
    SendMessage(manager, c.op);
    EXPECT_EQ(src.PlayCount(), base) << "switch 2";

    flag = 1;
    SendMessage(manager, c.op);
    EXPECT_EQ(src.PlayCount(), base + 1);
    EXPECT_TRUE(src.IsPlaying());
    // The source is still playing from the call before. Play_ButtonClick starts again and ends at
    // base + 2, while Play_ToolClick leaves the running cue alone and stays at base + 1.
    SendMessage(manager, c.op);
    EXPECT_EQ(src.PlayCount(), base + (c.restarts ? 2 : 1)) << "while playing";

    src.Stop();
    src.clip = "";
    SendMessage(manager, c.op);
    EXPECT_EQ(src.PlayCount(), base + (c.restarts ? 2 : 1)) << "without a clip";
}

// The message name doubles as the test's name, so a row must keep its op unique and free of
// characters that GoogleTest refuses in names.
INSTANTIATE_TEST_SUITE_P(
    Cues, CueTest,
    ::testing::Values(CueCase{"Play_ButtonClick", "buttonClick", false, true},
                      CueCase{"Play_ToolClick", "toolClick", false, false},
                      CueCase{"Play_Error", "error", false, true},
                      CueCase{"Play_TaskCompleted", "taskCompleted", false, true},
                      CueCase{"Play_TimeCountdown", "timeCountdown", false, true},
                      CueCase{"Play_MenuMusic", "menuMusic", true, true},
                      CueCase{"Play_GameplayMusic", "gameplayMusic", true, false}),
    [](const auto& i) { return std::string(i.param.op); });

TEST_F(SoundTest, StopsFollowTheirOwnConditions) {
    StartOnBoot();
    Src("timeCountdown").Play();
    SoundManager::soundOn = 0;
    Sound().Stop_TimeCountdown();  // no test at all
    EXPECT_FALSE(Src("timeCountdown").IsPlaying());
    Src("menuMusic").Play();
    SoundManager::musicOn = 0;
    Sound().Stop_MenuMusic();
    EXPECT_TRUE(Src("menuMusic").IsPlaying());
    SoundManager::musicOn = 1;
    Sound().Stop_MenuMusic();
    EXPECT_FALSE(Src("menuMusic").IsPlaying());
}

TEST_F(SoundTest, PopUpCuePlaysAfterItsDelayAndTestsTheSwitchWhenAsked) {
    StartOnBoot();
    Sound().Play_PopUp(0.4f);
    // 12 frames here and 15 below make 0.45 s, just past the 0.4 s delay, with the sound switched
    // off in between.
    Seconds(0.2f);
    Sound().SetSound(false);
    EXPECT_TRUE(Plays("popup").empty());
    Seconds(0.25f);
    // Asked while sound was on: it plays, muted.
    EXPECT_EQ(Plays("popup"), std::vector<bool>{false});
    // This one is asked for while sound is off, so it never plays: 0.2 s is well past its delay
    // and the count stays at 1.
    Sound().Play_PopUp(0.05f);
    Seconds(0.2f);
    EXPECT_EQ(Plays("popup").size(), 1u);
}

TEST_F(SoundTest, FadeOutLowersTwoHundredFramesThenStopsAndRestores) {
    StartOnBoot();
    engine->Recorder()->clipLengths["gameplayMusic"] = 60;
    AudioSource& music = Src("gameplayMusic");
    // The volume drops by 0.005 per step. This call takes the first, to 0.995, and 199 frames take
    // the rest, down to 0; the frame after that stops the source and puts the volume back to 1.
    Sound().Stop_GameplayMusic();  // first step at once
    EXPECT_FLOAT_EQ(music.volume, 0.995f);
    Frames(199);
    EXPECT_EQ(music.volume, 0.0f);
    EXPECT_TRUE(music.IsPlaying());
    Sound().Play_GameplayMusic();  // still playing: nothing happens
    Sound().Stop_GameplayMusic();  // a fade is already running
    EXPECT_EQ(music.PlayCount(), 1);
    Frames(1);
    EXPECT_FALSE(music.IsPlaying());
    EXPECT_EQ(music.volume, 1.0f);
    Frames(5);
    EXPECT_EQ(music.volume, 1.0f);
}

TEST_F(SoundTest, InstanceNeverCreatesAManager) {
    Write("scenes/Empty.json", R"({"nodes": [{"name": "Nothing"}]})");
    Start();
    Scene::Load("Empty");
    engine->ApplyPendingLoad();
    // Asked first, so that the search on the next line would find a manager if Instance() had made
    // one.
    EXPECT_EQ(SoundManager::Instance(), nullptr);
    EXPECT_EQ(Scene::FindObjectOfType<SoundManager>(), nullptr);
}

TEST_F(SoundTest, ChildWithoutASourceIsAContentError) {
    Write("scenes/Bad.json",
          R"({"nodes": [{"name": "SoundManager", "components": [{"type": "SoundManager"}],
        "children": [{"name": "stray"}]}]})");
    Start();
    Scene::Load("Bad");
    try {
        // The stray child is found while the load is applied, before any frame runs, and the
        // message has to name it.
        engine->ApplyPendingLoad();
        FAIL() << "no error";
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("child 'stray' has no AudioSource"),
                  std::string::npos);
    }
}

TEST_F(SoundTest, SoundSwitchSurvivesARestart) {
    StartOnBoot();
    Sound().SetSound(false);
    engine->SendApplicationQuit();  // the store is saved at quit, not by SetSound
    engine.reset();
    // The static outlives the engine, so it is set to the opposite value; the 0 seen at the end
    // can then only come from the store.
    SoundManager::soundOn = 1;
    Start();  // same store file
    Scene::Load("Boot");
    engine->ApplyPendingLoad();
    Frames(1);
    EXPECT_EQ(SoundManager::soundOn, 0);
    EXPECT_TRUE(Src("buttonClick").mute);
}

// ---- settings panel ----

class SoundSettingsTest : public SoundTest {
  protected:
    // Stored keys go in before "Boot", where the manager starts, and the panel's scene is loaded
    // after it. Both marks are disabled in that scene, so one that is found enabled was switched
    // on after the load.
    void StartPanel(const std::vector<std::pair<std::string, int>>& stored) {
        WriteScenes();
        Write("scenes/Settings.json",
              R"({"nodes": [{"name": "Panel", "components": [{"type": "Canvas"},
            {"type": "SoundSettings"}], "children": [
            {"name": "SoundOnOff", "components": [{"type": "RectTransform"}, {"type": "Image", "enabled": false}]},
            {"name": "MusicOnOff", "components": [{"type": "RectTransform"}, {"type": "Image", "enabled": false}]}]}]})");
        Start();
        for (auto& [k, v] : stored) engine->Store().SetInt(k, v);
        Scene::Load("Boot");
        engine->ApplyPendingLoad();
        Frames(1);
        Go("Settings");
    }
    // An enabled mark stands for a switch that is off.
    bool Mark(const std::string& name) {
        return Scene::Find("Panel/" + name)->GetComponent<Image>()->enabled();
    }
};

TEST_F(SoundSettingsTest, StoredSoundWithoutMusicKeyShowsMusicOff) {
    StartPanel({{"SoundOn", 1}});
    EXPECT_EQ(SoundManager::musicOn, 0);
    EXPECT_EQ(SoundManager::soundOn, 1);
    EXPECT_TRUE(Mark("MusicOnOff"));
    EXPECT_FALSE(Mark("SoundOnOff"));
}

TEST_F(SoundSettingsTest, TogglesSaveBothKeysAndStopNothing) {
    StartPanel({{"SoundOn", 1}, {"MusicOn", 1}});
    EXPECT_FALSE(Mark("MusicOnOff"));
    Src("buttonClick").Play();
    SendMessage(Scene::Find("Panel"), "SoundOnOff");
    EXPECT_EQ(SoundManager::soundOn, 0);
    EXPECT_TRUE(Mark("SoundOnOff"));
    EXPECT_EQ(StoredInt("SoundOn"), 0);  // saved to disk
    EXPECT_EQ(StoredInt("MusicOn"), 1);
    EXPECT_TRUE(Src("buttonClick").IsPlaying());  // plays to its end
    // Unlike SetSound, the panel changes the switch and the store but leaves the mute flags alone,
    // so a cue that already plays stays audible.
    EXPECT_FALSE(Src("buttonClick").mute);
    SendMessage(Scene::Find("Panel"), "MusicOnOff");
    EXPECT_EQ(StoredInt("SoundOn"), 0);
    EXPECT_EQ(StoredInt("MusicOn"), 0);
    EXPECT_TRUE(Src("gameplayMusic").IsPlaying());
    SendMessage(Scene::Find("Panel"), "SoundOnOff");
    EXPECT_FALSE(Mark("SoundOnOff"));
    EXPECT_EQ(StoredInt("SoundOn"), 1);
}

}  // namespace
}  // namespace tidy::test
