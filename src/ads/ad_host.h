// The desktop stand-in behind both ad networks: one persistent node "ads" per engine that keeps
// the networks' state, completes loads after a short simulated delay and shows the ads.
//
// Nodes (all under the root "ads", a canvas above everything else):
//   ads/Banner           the banner strip at the top, 50 px high, active while a banner shows
//   ads/Overlay          the full-screen ad, active while an interstitial or a video shows
//   ads/Overlay/Close    its close button: closes an interstitial, skips a video's reward
//   ads/Overlay/Countdown  the seconds left until a video pays out
// A script closes an ad with `tap-node ads/Overlay/Close`.
#pragma once
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/ads_network_a.h"
#include "platform/scene.h"

namespace tidy::ads {

// The next fill decision under the current fill setting (defined with SetFill).
bool DrawFill();

enum class OverlayKind {
    None,
    NetworkAInterstitial,
    NetworkARewarded,
    NetworkBInterstitial,
    NetworkBRewarded
};

struct FormatCounts {
    int requests = 0;  // loads asked for
    int loads = 0;     // loads that filled
    int failures = 0;  // loads that did not
    int shows = 0;
    int paid = 0;  // rewarded videos watched to the end
    nlohmann::json ToJson() const;
};

class AdHost : public Component {
  public:
    static constexpr float kLoadDelay = 0.5f;      // game seconds from a load to its event
    static constexpr float kRewardSeconds = 5.0f;  // a video pays out after this long on screen
    static constexpr const char* kNoFill = "No fill";

    AdHost();
    const char* TypeName() const override { return "AdHost"; }

    // The host of the running engine: null when there is none yet.
    static AdHost* Find();
    // The host of the running engine, created on first use.
    static AdHost& Get();

    // Completes a load: `fn` runs once kLoadDelay seconds of game time have passed, on the main
    // thread in the engine's frame, in the order the loads were asked for.
    void AfterLoadDelay(const std::string& load, std::function<void()> fn);

    bool OverlayOpen() const { return overlay_.kind != OverlayKind::None; }
    OverlayKind Overlay() const { return overlay_.kind; }
    // Opens the full-screen ad. A rewarded ad counts down and then calls onReward and onClose;
    // the close button calls only onClose. False when another ad is on screen.
    bool OpenOverlay(OverlayKind kind, std::function<void()> onReward,
                     std::function<void()> onClose);
    // Closes the ad on screen without a reward (the close button).
    void CloseAd();
    void ShowBanner(std::weak_ptr<NetworkA::BannerView::State> banner, NetworkA::AdPosition pos);

    void Update() override;
    nlohmann::json Dump() const;

    // Network A.
    struct NetworkAState {
        bool initialized = false;
        std::string appId;
        FormatCounts banner, interstitial, rewarded;
        std::vector<std::weak_ptr<NetworkA::InterstitialAd::State>> interstitials;
        std::vector<std::string> interstitialUnits;  // unit of every interstitial load
        std::vector<std::string> rewardedUnits;      // unit of every video load
        std::vector<std::string> bannerUnits;
        NetworkA::AdRequest lastRewardedRequest;
        // Made on first use by RewardBasedVideoAd::Instance, which alone may construct it.
        std::unique_ptr<NetworkA::RewardBasedVideoAd> rewardedVideo;
    } a;

    // Network B.
    struct NetworkBState {
        std::string sdkKey;
        bool initialized = false;
        std::string listener;
        bool interstitialLoaded = false;
        bool rewardedLoaded = false;
        FormatCounts interstitial, rewarded;
    } b;
    // Sends one of network B's event strings to its listener object.
    void SendNetworkBEvent(const char* ev) const;

  private:
    struct OverlayState {
        OverlayKind kind = OverlayKind::None;
        float remaining = 0;
        std::function<void()> onReward, onClose;
    };
    void Build();
    void SetCountdownText();
    void HideOverlay();

    OverlayState overlay_;
    std::weak_ptr<NetworkA::BannerView::State> banner_;
    NodeRef bannerNode_, overlayNode_, countdownNode_, titleNode_;
};

}  // namespace tidy::ads

namespace tidy::NetworkA {

struct BannerView::State {
    BannerView* owner = nullptr;  // null once the banner object is gone
    std::string unit;
    AdPosition position = AdPosition::Top;
    bool loaded = false;
};

struct InterstitialAd::State {
    InterstitialAd* owner = nullptr;  // null once the interstitial object is gone
    std::string unit;
    bool loaded = false;
};

}  // namespace tidy::NetworkA
