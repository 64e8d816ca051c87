/*
 * Drives the ads manager on two simulated networks and checks which one shows an ad, when a reward
 * is paid and when the next ad is requested. Each test boots the game with a chosen fill, moves
 * game time on so that loads and videos can finish, and acts through the manager or by tapping the
 * overlay. Results are read from the state dump, the log lines and the calls recorded by Probe.
 * Network A is preferred and network B stands in when A has nothing ready, so much depends on how
 * much time passes between a close and the next show.
 */
#include "services/ads_manager.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "ads/ad_fill.h"
#include "diagnostics/state_dump.h"
#include "engine/input_system.h"
#include "platform/ads_network_a.h"
#include "services_fixture.h"
#include "state/game_data.h"

namespace tidy::test {
namespace {

using Strings = std::vector<std::string>;
using nlohmann::json;

class AdsTest : public ServicesTest {
  protected:
    void Boot(ads::Fill fill, uint64_t seed = 1, bool isTesting = false) {
        // The fill has to be set before the start, because the first requests go out while the
        // game boots.
        ads::SetFill(fill, seed);
        StartOnBoot({true, isTesting});
    }
    AdsManager& Ads() { return *AdsManager::Instance(); }
    // Each call takes a new snapshot. A json kept in a variable does not follow later events, so
    // the tests dump again after each change.
    json Dump() { return StateDump::Collect()["ads"]; }
    // Gives the network and the kind of ad, such as "A/rewarded", or an empty string when no ad is
    // open.
    std::string Overlay() { return Dump()["overlay"].get<std::string>(); }
    // Compares whole lines, so a longer line that merely contains the text is not counted.
    int Count(const std::string& line) const {
        return static_cast<int>(std::count(logs.begin(), logs.end(), line));
    }
    void CloseAd() { TapNode("ads/Overlay/Close"); }
};

TEST_F(AdsTest, LoadsLandHalfASecondOfGameTimeAfterTheRequest) {
    Boot(ads::Fill::Always);
    Seconds(0.4f);
    EXPECT_EQ(Count("HandleAdLoaded event received"), 0);
    EXPECT_FALSE(Dump()["b"]["interstitial"]["ready"]);
    // Together with the first wait this makes 0.55 s, just past the half second that a load takes.
    Seconds(0.15f);
    EXPECT_EQ(Count("HandleAdLoaded event received"), 1);
    EXPECT_TRUE(Dump()["b"]["interstitial"]["ready"]);
}

TEST_F(AdsTest, FullFillKeepsNetworkAInterstitialsComing) {
    Boot(ads::Fill::Always);
    Seconds(0.6f);
    EXPECT_EQ(Count("HandleAdLoaded event received"), 1);
    EXPECT_TRUE(Logged("HandleRewardBasedVideoLoaded event received"));
    json d = Dump();
    EXPECT_TRUE(d["a"]["banner"]["shown"]);
    EXPECT_TRUE(d["b"]["interstitial"]["ready"]);
    EXPECT_TRUE(d["b"]["rewarded"]["ready"]);

    // Load, show, close, reload: every show comes from network A, also after the second close.
    for (int i = 1; i <= 3; ++i) {
        Ads().ShowInterstitial();
        // Read after the show, the flag tells which network was used: true for A, false when it
        // had to be B or nobody.
        EXPECT_TRUE(Ads().interAdmobReady) << i;
        EXPECT_EQ(Overlay(), "A/interstitial") << i;
        EXPECT_EQ(Count("HandleAdOpened event received"), i);
        // The ad covers the game: a tap in the middle reaches the overlay, not the screen.
        EXPECT_EQ(engine->Input().HitTest({640, 360})->Path(), "ads/Overlay");
        CloseAd();
        EXPECT_EQ(Overlay(), "");
        EXPECT_EQ(Count("HandleAdClosed event received"), i);
        Seconds(0.6f);
        // The first load came from the boot and each close adds one more, so the count runs one
        // ahead of the shows.
        EXPECT_EQ(Count("HandleAdLoaded event received"), i + 1);
    }
    d = Dump();
    EXPECT_EQ(d["a"]["interstitial"]["shows"], 3);
    EXPECT_EQ(d["b"]["interstitial"]["shows"], 0);
    // The reloads must not subscribe again; with a second handler a single close would be logged
    // twice.
    EXPECT_EQ(Ads().interstitialAdMob->OnAdClosed.HandlerCount(), 1u);
    EXPECT_EQ(d["a"]["interstitial"]["units"],
              (Strings{"unit-inter", "unit-inter", "unit-inter", "unit-inter"}));
}

TEST_F(AdsTest, WatchedVideoPaysOutBeforeItsLogLineThenReloadsBare) {
    Boot(ads::Fill::Always);
    Seconds(0.6f);
    EXPECT_EQ(Ads().AdMobVideoRequest.keywords.size(), 5u);  // the standard request at first
    // Stands for a level that has asked for a video. With the flag set, the availability check
    // also shows the video; without it, a ready network A is only noted.
    GameData::bWatchVideoStart = true;
    Ads().IsVideoRewardAvailable();
    EXPECT_TRUE(GameData::bWatchVideoReady);
    EXPECT_EQ(Overlay(), "A/rewarded");
    EXPECT_TRUE(Logged("HandleRewardBasedVideoOpened event received"));
    EXPECT_TRUE(Logged("HandleRewardBasedVideoStarted event received"));
    // The video pays after about five seconds: nothing at 4.9 s, one call at 5.1 s. It then closes
    // by itself, so CloseAd is not needed.
    Seconds(4.9f);
    EXPECT_TRUE(Probe::calls.empty());
    Seconds(0.2f);
    EXPECT_EQ(Probe::calls, Strings{"FinishWatchingVideo true"});
    int sent = LogIndex("probe FinishWatchingVideo true");
    int line = LogIndex("HandleRewardBasedVideoRewarded event received for 10 coins");
    ASSERT_GE(line, 0);
    // The game hears of the reward before the line is logged, and the close comes last. The ASSERT
    // above stops the test if the line is missing, since its index would mean nothing.
    EXPECT_LT(sent, line);
    EXPECT_GT(LogIndex("HandleRewardBasedVideoClosed event received"), line);
    EXPECT_EQ(Overlay(), "");
    // The reload after a close is a bare request.
    EXPECT_TRUE(Ads().AdMobVideoRequest.keywords.empty());
    EXPECT_TRUE(Ads().AdMobVideoRequest.extras.empty());
    json d = Dump();
    EXPECT_EQ(d["a"]["rewarded"]["lastKeywords"], json::array());
    EXPECT_EQ(d["a"]["rewarded"]["units"], (Strings{"unit-video", "unit-video"}));
    EXPECT_EQ(d["a"]["rewarded"]["paid"], 1);
    Seconds(0.6f);
    EXPECT_TRUE(Dump()["a"]["rewarded"]["ready"]);
}

TEST_F(AdsTest, ClosedEarlyPaysNothingAndNetworkBStandsIn) {
    Boot(ads::Fill::Always);
    Seconds(0.6f);
    GameData::bWatchVideoStart = true;
    Ads().IsVideoRewardAvailable();
    // Well short of the five seconds, so the close comes before the reward is earned.
    Seconds(2);
    CloseAd();
    EXPECT_TRUE(Logged("HandleRewardBasedVideoClosed event received"));
    EXPECT_FALSE(Logged("HandleRewardBasedVideoRewarded event received for 10 coins"));

    // Network A is reloading: even the timer's unrequested probe brings up network B's video.
    GameData::bWatchVideoStart = false;
    GameData::bWatchVideoReady = false;
    // No time has passed since the close, so network A's reload has not landed yet.
    Ads().IsVideoRewardAvailable();
    EXPECT_EQ(Overlay(), "B/rewarded");
    EXPECT_FALSE(GameData::bWatchVideoReady);
    Seconds(5.1f);
    EXPECT_EQ(Probe::calls, Strings{"FinishWatchingVideo true"});  // REWARDAPPROVEDINFO
    json d = Dump();
    EXPECT_EQ(d["b"]["rewarded"]["paid"], 1);
    EXPECT_EQ(d["a"]["rewarded"]["paid"], 0);

    // Interstitials fall back the same way while network A reloads.
    Ads().ShowInterstitial();
    CloseAd();
    Ads().ShowInterstitial();
    EXPECT_FALSE(Ads().interAdmobReady);
    EXPECT_EQ(Overlay(), "B/interstitial");
    CloseAd();  // HIDDENINTER: the listener preloads the next one
    // One request came from the boot and one from the listener when the ad was hidden.
    EXPECT_EQ(Dump()["b"]["interstitial"]["requests"], 2);
    Seconds(0.6f);
    EXPECT_TRUE(Dump()["b"]["interstitial"]["ready"]);
    // Network B's video is loaded once per run.
    EXPECT_EQ(Dump()["b"]["rewarded"]["requests"], 1);
}

TEST_F(AdsTest, ProbeWithoutARequestOnlyMarksTheVideoReady) {
    Boot(ads::Fill::Always);
    Seconds(0.6f);
    Ads().IsVideoRewardAvailable();
    EXPECT_TRUE(GameData::bWatchVideoReady);
    EXPECT_EQ(Overlay(), "");
    EXPECT_EQ(Dump()["a"]["rewarded"]["shows"], 0);
}

TEST_F(AdsTest, NoFillLogsFailuresNeverRetriesAndTellsTheLevel) {
    Boot(ads::Fill::Never);
    Seconds(0.6f);
    EXPECT_TRUE(Logged("HandleFailedToReceiveAd event received with message: No fill"));
    EXPECT_TRUE(Logged("HandleRewardBasedVideoFailedToLoad event received with message: No fill"));
    // Only the failed interstitial of network B writes this line; its rewarded video adds no
    // second one.
    EXPECT_EQ(Count("\n\n Applovin FAILED\n\n"), 1);
    EXPECT_FALSE(Dump()["a"]["banner"]["shown"]);

    Ads().ShowInterstitial();
    EXPECT_FALSE(Ads().interAdmobReady);
    EXPECT_EQ(Overlay(), "");

    // The timer's probe: nothing to show and nobody asked, so nothing is said.
    Ads().IsVideoRewardAvailable();
    EXPECT_TRUE(Probe::calls.empty());
    EXPECT_FALSE(GameData::bWatchVideoReady);
    // The level asked: it hears that no video can be shown.
    GameData::bWatchVideoStart = true;
    Ads().IsVideoRewardAvailable();
    EXPECT_EQ(Probe::calls, Strings{"FinishWatchingVideoError"});

    // Six times the load delay, enough for a retry to show up in the request counts. They stay at
    // one although ads were asked for in between.
    Seconds(3);
    json d = Dump();
    EXPECT_EQ(d["a"]["interstitial"]["requests"], 1);
    EXPECT_EQ(d["a"]["rewarded"]["requests"], 1);
    EXPECT_EQ(d["b"]["interstitial"]["requests"], 1);
}

TEST_F(AdsTest, RandomFillIsReproducibleAndConsistent) {
    // One complete run, from boot to the engine's end. Boot sets the seed anew each time, so both
    // runs must draw the same fills.
    auto run = [&] {
        std::vector<std::string> seen;
        Boot(ads::Fill::Random, 42);
        for (int i = 0; i < 10; ++i) {
            Seconds(0.6f);
            Ads().ShowInterstitial();
            std::string shown = Overlay();
            // interAdmobReady reports network A exactly when network A showed.
            EXPECT_EQ(Ads().interAdmobReady, shown == "A/interstitial") << i;
            seen.push_back(shown);
            // Without an ad there is no close button to tap.
            if (!shown.empty()) CloseAd();
        }
        json d = Dump();
        for (const char* net : {"a", "b"}) {
            json f = d[net]["interstitial"];
            // Each request has to be booked as either one load or one failure.
            EXPECT_EQ(f["loads"].get<int>() + f["failures"].get<int>(), f["requests"].get<int>())
                << net;
        }
        // Adding the whole dump makes the comparison cover the counters and unit lists as well as
        // what was shown.
        seen.push_back(d.dump());
        engine.reset();
        return seen;
    };
    auto first = run();
    auto second = run();
    EXPECT_EQ(first, second);
}

TEST_F(AdsTest, TestingSwapsInTheNetworksTestUnitsBeforeAnyRequest) {
    Boot(ads::Fill::Always, 1, true);
    json d = Dump();
    // The list holds every unit requested so far. Exactly one entry, the test unit, shows that no
    // request went out with the normal unit first.
    EXPECT_EQ(d["a"]["banner"]["units"], Strings{NetworkA::kTestBannerUnitId});
    EXPECT_EQ(d["a"]["interstitial"]["units"], Strings{NetworkA::kTestInterstitialUnitId});
    EXPECT_EQ(d["a"]["rewarded"]["units"], Strings{NetworkA::kTestRewardedVideoUnitId});
    EXPECT_EQ(d["a"]["appId"], "test-app");
}

// How much one event adds to each count: calls to the game, interstitial requests to network B and
// failure lines.
struct ListenerCase {
    const char* ev;
    int rewards;
    int preloads;
    int failedLines;
};

TEST_F(AdsTest, ListenerRenamesItselfAndTestsEventsInOrder) {
    Boot(ads::Fill::Always);
    Go("Home");
    SceneNode* listener = Scene::Find("ApplovinListener");
    ASSERT_NE(listener, nullptr);  // renamed from "Listener", and still there after a load
    EXPECT_NE(Scene::Find("AdsManager"), nullptr);
    // A reward is looked for first and anywhere in the text, so an event naming both gives the
    // reward and no preload. HIDDENINTER is also found inside other text, but the failure must
    // match the whole text: one trailing blank and it is ignored.
    const ListenerCase cases[] = {
        {"REWARDAPPROVEDINFO", 1, 0, 0},
        {"HIDDENINTER REWARDAPPROVEDINFO", 1, 0, 0},  // a reward only
        {"xHIDDENINTERx", 0, 1, 0},
        {"LOADINTERFAILED", 0, 0, 1},
        {"LOADINTERFAILED ", 0, 0, 0},  // not exactly the failure
        {"LOADEDINTER", 0, 0, 0},
        {"LOADEDREWARDED", 0, 0, 0},
        {"HIDDENREWARDED", 0, 0, 0},
        {"something else", 0, 0, 0},
    };
    for (const auto& c : cases) {
        // The totals grow from case to case and already include the boot, so each case is judged
        // by its difference.
        size_t calls = Probe::calls.size();
        int requests = Dump()["b"]["interstitial"]["requests"];
        int failed = Count("\n\n Applovin FAILED\n\n");
        SendMessage(listener, "onAppLovinEventReceived", std::string(c.ev));
        EXPECT_EQ(Probe::calls.size() - calls, static_cast<size_t>(c.rewards)) << c.ev;
        EXPECT_EQ(Dump()["b"]["interstitial"]["requests"].get<int>() - requests, c.preloads)
            << c.ev;
        EXPECT_EQ(Count("\n\n Applovin FAILED\n\n") - failed, c.failedLines) << c.ev;
    }
    EXPECT_EQ(Probe::calls.back(), "FinishWatchingVideo true");
}

}  // namespace
}  // namespace tidy::test
