/*
 * Puts two ad networks behind one component. Awake settles the unit ids, starts both networks and
 * asks for a rewarded video and an interstitial; Start adds the banner. When an ad is wanted,
 * network A's preloaded one is tested at that moment, and network B is asked if it is not loaded.
 * Network A's closed handlers load the next ad, which keeps the cycle going, and its reward event
 * goes on to the main camera as a message. Flags in GameData link a video request to the probe
 * that answers it.
 */
#include "services/ads_manager.h"

#include <charconv>

#include "platform/ads_network_b.h"
#include "platform/log.h"
#include "platform/messages.h"
#include "platform/runtime.h"
#include "state/game_data.h"

namespace tidy {

namespace {

// The shortest text that reads back as the same double ("10", "2.5").
std::string DefaultDecimal(double v) {
    // The shortest form of a double needs at most 24 characters, so the buffer cannot run out and
    // the error code needs no test. to_chars writes no terminating zero, hence the string is built
    // from the range up to r.ptr.
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

}  // namespace

template <class Args>
typename NetworkA::Event<Args>::Handler AdsManager::Bound(void (AdsManager::*fn)(const void*,
                                                                                 const Args&)) {
    // The handler holds a weak reference, as a shared one would keep the token alive for as long
    // as the network keeps the handler. The token dies with the manager, and the test comes before
    // `this` is used, so a late event is dropped.
    std::weak_ptr<int> alive = alive_;
    return [this, fn, alive](const void* sender, const Args& args) {
        if (!alive.expired()) (this->*fn)(sender, args);
    };
}

AdsManager::AdsManager() {
    Op("ShowInterstitial", &AdsManager::ShowInterstitial);
    Op("IsVideoRewardAvailable", &AdsManager::IsVideoRewardAvailable);
    Op("ShowVideoReward", &AdsManager::ShowVideoReward);
}

void AdsManager::Bind(Fields& f) {
    f.Field("isTesting", isTesting);
    f.Field("adMobAppID", adMobAppID);
    f.Field("bannerAdMobId", bannerAdMobId);
    f.Field("interstitalAdMobId", interstitalAdMobId);
    f.Field("videoAdMobId", videoAdMobId);
    f.Field("ApplovZDK", ApplovZDK);
}

AdsManager* AdsManager::Instance() {
    // Callers must be ready for null: it is returned when the engine is not running and when no
    // loaded scene has a manager. A failed search leaves an empty reference, so the next call
    // searches again.
    if (!Runtime::EngineRunning()) return nullptr;
    if (AdsManager* a = instance.Get()) return a;
    AdsManager* found = Scene::FindObjectOfType<AdsManager>();
    instance = found ? Ref<AdsManager>(&found->node()) : Ref<AdsManager>();
    return found;
}

void AdsManager::Awake() {
    // The test ids must replace the content's ids before InitializeAds, which already sends
    // requests with them. The banner id is read later, in Start.
    if (isTesting) {
        bannerAdMobId = NetworkA::kTestBannerUnitId;
        interstitalAdMobId = NetworkA::kTestInterstitialUnitId;
        videoAdMobId = NetworkA::kTestRewardedVideoUnitId;
    }
    node().SetName("AdsManager");
    node().DontDestroyOnLoad();
    InitializeAds();
}

void AdsManager::Start() {
    RequestBanner();
}

void AdsManager::InitializeAds() {
    NetworkA::Initialize(adMobAppID);
    // Must be set before RequestRewardedVideo, which dereferences the pointer without a test.
    rewardBasedAdMobVideo = &NetworkA::RewardBasedVideoAd::Instance();
    RequestRewardedVideo();
    RequestInterstitial();
    // The key has to be in place before the SDK is initialised with it.
    NetworkB::SetSdkKey(ApplovZDK);
    NetworkB::InitializeSdk();
    NetworkB::PreloadInterstitial();
    NetworkB::LoadRewardedInterstitial();
    // Must match the node name that ApplovinListener gives itself in Awake, or network B's events
    // find no receiver.
    NetworkB::SetListenerObjectName("ApplovinListener");
}

NetworkA::AdRequest AdsManager::StandardRequest() {
    return NetworkA::AdRequestBuilder()
        .AddKeyword("league of angels")
        .AddKeyword("fgo apk")
        .AddKeyword("avg pro apk")
        .AddKeyword("nso insurance")
        .AddKeyword("truck insurance")
        .AddExtra("npa", "1")  // non-personalised ads
        .Build();
}

void AdsManager::RequestBanner() {
    bannerView = std::make_unique<NetworkA::BannerView>(
        bannerAdMobId, NetworkA::AdSize::SmartBanner, NetworkA::AdPosition::Top);
    NetworkA::AdRequest request = StandardRequest();
    // Attached before LoadAd so that an early failure is not missed; the other requests keep the
    // same order.
    bannerView->OnAdFailedToLoad += Bound(&AdsManager::OnFailedLoadBanner);
    bannerView->LoadAd(request);
}

void AdsManager::RequestRewardedVideo() {
    // Handlers are added here once, to the video object that NetworkA hands out. The closed
    // handler loads again without attaching them; calling this method for each reload would pile
    // up handlers and could send the reward message more than once.
    auto& video = *rewardBasedAdMobVideo;
    video.OnAdLoaded += Bound(&AdsManager::HandleRewardBasedVideoLoadedAdMob);
    video.OnAdFailedToLoad += Bound(&AdsManager::HandleRewardBasedVideoFailedToLoadAdMob);
    video.OnAdOpening += Bound(&AdsManager::HandleRewardBasedVideoOpenedAdMob);
    video.OnAdStarted += Bound(&AdsManager::HandleRewardBasedVideoStartedAdMob);
    video.OnAdRewarded += Bound(&AdsManager::HandleRewardBasedVideoRewardedAdMob);
    video.OnAdClosed += Bound(&AdsManager::HandleRewardBasedVideoClosedAdMob);
    video.OnAdLeavingApplication += Bound(&AdsManager::HandleRewardBasedVideoLeftApplicationAdMob);
    AdMobVideoRequest = StandardRequest();
    video.LoadAd(AdMobVideoRequest, videoAdMobId);
}

// Each interstitial object needs its own handlers, so both the first request and the replacement
// made after a close come through here.
void AdsManager::AttachInterstitialHandlers(NetworkA::InterstitialAd& ad) {
    ad.OnAdLoaded += Bound(&AdsManager::HandleOnAdLoaded);
    ad.OnAdFailedToLoad += Bound(&AdsManager::HandleOnAdFailedToLoad);
    ad.OnAdOpening += Bound(&AdsManager::HandleOnAdOpened);
    ad.OnAdClosed += Bound(&AdsManager::HandleOnAdClosed);
    ad.OnAdLeavingApplication += Bound(&AdsManager::HandleOnAdLeavingApplication);
}

void AdsManager::RequestInterstitial() {
    interstitialAdMob = std::make_unique<NetworkA::InterstitialAd>(interstitalAdMobId);
    AttachInterstitialHandlers(*interstitialAdMob);
    requestAdMobInterstitial = StandardRequest();
    interstitialAdMob->LoadAd(requestAdMobInterstitial);
}

void AdsManager::ShowInterstitial() {
    ShowAdMob();
}

void AdsManager::ShowAdMob() {
    // The pointer is null until RequestInterstitial has run, and a loaded ad may not have arrived
    // yet; both cases go to network B.
    if (interstitialAdMob && interstitialAdMob->IsLoaded()) {
        interAdmobReady = true;
        interstitialAdMob->Show();
    } else {
        interAdmobReady = false;
        NetworkB::ShowInterstitial();
    }
}

bool AdsManager::isVideoAvaiable() const {
    return rewardBasedAdMobVideo && rewardBasedAdMobVideo->IsLoaded();
}

void AdsManager::AdMobShowVideo() {
    rewardBasedAdMobVideo->Show();
}

// Returns nothing: the answer is left in GameData::bWatchVideoReady, which is set to true here and
// not cleared. With a video loaded and bWatchVideoStart false, the flag is set and nothing is
// shown.
void AdsManager::IsVideoRewardAvailable() {
    if (isVideoAvaiable()) {
        GameData::bWatchVideoReady = true;
        if (GameData::bWatchVideoStart) ShowVideoReward(0);
        return;
    }
    bool shown = NetworkB::ShowRewardedInterstitial();
    // The level asked for a video and neither network has one: tell it, so it can say so and
    // go on instead of waiting for a reward that never comes.
    if (!shown && GameData::bWatchVideoStart)
        SendMessage(Scene::MainCamera(), "FinishWatchingVideoError");
}

void AdsManager::ShowVideoReward(int /*ID*/) {
    // Tested again because this method can be called without the probe, and AdMobShowVideo
    // dereferences the pointer unchecked. With no video loaded the call does nothing; the fallback
    // to network B is in IsVideoRewardAvailable.
    if (isVideoAvaiable()) AdMobShowVideo();
}

// ---- network A: interstitial ----

void AdsManager::HandleOnAdLoaded(const void*, const NetworkA::EventArgs&) {
    Log::Info("HandleAdLoaded event received");
}

void AdsManager::HandleOnAdFailedToLoad(const void*, const NetworkA::AdFailedToLoadEventArgs& a) {
    // No retry is started here. ShowAdMob finds no loaded ad and turns to network B.
    Log::Info("HandleFailedToReceiveAd event received with message: " + a.Message);
}

void AdsManager::HandleOnAdOpened(const void*, const NetworkA::EventArgs&) {
    Log::Info("HandleAdOpened event received");
}

void AdsManager::HandleOnAdClosed(const void*, const NetworkA::EventArgs&) {
    Log::Info("HandleAdClosed event received");
    // The replacement gets the same handlers, so load, show, close, reload keeps going.
    interstitialAdMob = std::make_unique<NetworkA::InterstitialAd>(interstitalAdMobId);
    AttachInterstitialHandlers(*interstitialAdMob);
    interstitialAdMob->LoadAd(requestAdMobInterstitial);
}

void AdsManager::HandleOnAdLeavingApplication(const void*, const NetworkA::EventArgs&) {
    Log::Info("HandleAdLeftApplication event received");
}

// ---- network A: rewarded video ----

void AdsManager::HandleRewardBasedVideoLoadedAdMob(const void*, const NetworkA::EventArgs&) {
    Log::Info("HandleRewardBasedVideoLoaded event received");
}

void AdsManager::HandleRewardBasedVideoFailedToLoadAdMob(
    const void*, const NetworkA::AdFailedToLoadEventArgs& a) {
    Log::Info("HandleRewardBasedVideoFailedToLoad event received with message: " + a.Message);
}

void AdsManager::HandleRewardBasedVideoOpenedAdMob(const void*, const NetworkA::EventArgs&) {
    Log::Info("HandleRewardBasedVideoOpened event received");
}

void AdsManager::HandleRewardBasedVideoStartedAdMob(const void*, const NetworkA::EventArgs&) {
    Log::Info("HandleRewardBasedVideoStarted event received");
}

void AdsManager::HandleRewardBasedVideoRewardedAdMob(const void*, const NetworkA::Reward& r) {
    // The reward is reported from this event and not from the closed one, so a video closed
    // without a reward sends no success message.
    SendMessage(Scene::MainCamera(), "FinishWatchingVideo", true);
    Log::Info("HandleRewardBasedVideoRewarded event received for " + DefaultDecimal(r.Amount) +
              " " + r.Type);
}

void AdsManager::HandleRewardBasedVideoClosedAdMob(const void*, const NetworkA::EventArgs&) {
    Log::Info("HandleRewardBasedVideoClosed event received");
    rewardBasedAdMobVideo = &NetworkA::RewardBasedVideoAd::Instance();
    AdMobVideoRequest = NetworkA::AdRequestBuilder().Build();
    // Loads the next video, since the one just closed has been used. The handlers from
    // RequestRewardedVideo stay in place.
    rewardBasedAdMobVideo->LoadAd(AdMobVideoRequest, videoAdMobId);
}

void AdsManager::HandleRewardBasedVideoLeftApplicationAdMob(const void*,
                                                            const NetworkA::EventArgs&) {
    Log::Info("HandleRewardBasedVideoLeftApplication event received");
}

// A failed banner is neither logged nor requested again; the other ad types do not depend on it.
void AdsManager::OnFailedLoadBanner(const void*, const NetworkA::AdFailedToLoadEventArgs&) {}

}  // namespace tidy
