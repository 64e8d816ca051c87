// The single front for advertising: a banner from the first frame, interstitials when a screen
// asks, rewarded videos when the level asks. Network A is always tried first, network B is the
// fallback. A video that pays out reaches the level as the message "FinishWatchingVideo".
#pragma once
#include <memory>
#include <string>

#include "platform/ads_network_a.h"
#include "platform/scene.h"

namespace tidy {

class AdsManager : public Component {
  public:
    AdsManager();
    const char* TypeName() const override { return "AdsManager"; }

    // Content settings.
    bool isTesting = false;  // use network A's test units instead of the three below
    std::string adMobAppID;
    std::string bannerAdMobId;
    std::string interstitalAdMobId;
    std::string videoAdMobId;

    std::unique_ptr<NetworkA::InterstitialAd> interstitialAdMob;
    NetworkA::RewardBasedVideoAd* rewardBasedAdMobVideo = nullptr;
    NetworkA::AdRequest requestAdMobInterstitial;
    NetworkA::AdRequest AdMobVideoRequest;

    std::string ApplovZDK;  // network B's SDK key (content)

    // The last ShowInterstitial was served by network A.
    bool interAdmobReady = false;
    std::unique_ptr<NetworkA::BannerView> bannerView;

    // The live manager, found in the loaded scenes when needed; never creates one.
    static AdsManager* Instance();

    void ShowInterstitial();
    void ShowAdMob();
    // Probes network A's video: when loaded, marks it ready and shows it if the level asked for
    // one; otherwise network B is asked to show its video at once.
    void IsVideoRewardAvailable();
    void ShowVideoReward(int ID);

    void Awake() override;
    void Start() override;
    void Bind(Fields& f) override;

  private:
    static inline Ref<AdsManager> instance;

    void InitializeAds();
    void RequestBanner();
    void RequestInterstitial();
    void RequestRewardedVideo();
    bool isVideoAvaiable() const;
    void AdMobShowVideo();
    static NetworkA::AdRequest StandardRequest();
    void AttachInterstitialHandlers(NetworkA::InterstitialAd& ad);

    // Network A's interstitial.
    void HandleOnAdLoaded(const void* sender, const NetworkA::EventArgs& args);
    void HandleOnAdFailedToLoad(const void* sender, const NetworkA::AdFailedToLoadEventArgs& args);
    void HandleOnAdOpened(const void* sender, const NetworkA::EventArgs& args);
    void HandleOnAdClosed(const void* sender, const NetworkA::EventArgs& args);
    void HandleOnAdLeavingApplication(const void* sender, const NetworkA::EventArgs& args);
    // Network A's rewarded video.
    void HandleRewardBasedVideoLoadedAdMob(const void* sender, const NetworkA::EventArgs& args);
    void HandleRewardBasedVideoFailedToLoadAdMob(const void* sender,
                                                 const NetworkA::AdFailedToLoadEventArgs& args);
    void HandleRewardBasedVideoOpenedAdMob(const void* sender, const NetworkA::EventArgs& args);
    void HandleRewardBasedVideoStartedAdMob(const void* sender, const NetworkA::EventArgs& args);
    void HandleRewardBasedVideoRewardedAdMob(const void* sender, const NetworkA::Reward& args);
    void HandleRewardBasedVideoClosedAdMob(const void* sender, const NetworkA::EventArgs& args);
    void HandleRewardBasedVideoLeftApplicationAdMob(const void* sender,
                                                    const NetworkA::EventArgs& args);
    // Network A's banner.
    void OnFailedLoadBanner(const void* sender, const NetworkA::AdFailedToLoadEventArgs& args);

    // A handler that does nothing once this manager is gone.
    template <class Args>
    typename NetworkA::Event<Args>::Handler Bound(void (AdsManager::*fn)(const void*, const Args&));
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace tidy
