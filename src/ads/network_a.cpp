// Ad network A as a stand-in: loads fill after a short delay according to the fill setting, and
// the ads show as overlays of the host.
#include "ads/ad_host.h"
#include "platform/ads_network_a.h"
#include "platform/log.h"

namespace tidy::NetworkA {

using ads::AdHost;

namespace {

// Why a load failed, as the SDK words it.
std::string FailureMessage(const AdHost& host) {
    // The missing set-up takes precedence over a lack of fill. The load calls also test
    // initialized before DrawFill, so a load that fails for this reason uses up no fill decision.
    return host.a.initialized ? AdHost::kNoFill : "SDK not initialised";
}

// The test videos pay this.
const Reward kStandInReward{"coins", 10};

}  // namespace

// Loads read the initialized flag when their delay ends, not when they are asked for. A load
// requested at 0 s can therefore still fill at 0.5 s if this call succeeds at 0.3 s.
void Initialize(const std::string& appId) {
    AdHost& host = AdHost::Get();
    if (appId.empty()) {
        Log::Info("ads: network A needs an application identifier; its ads stay off");
        return;
    }
    host.a.initialized = true;
    host.a.appId = appId;
}

AdRequestBuilder& AdRequestBuilder::AddKeyword(std::string keyword) {
    request_.keywords.push_back(std::move(keyword));
    return *this;
}

// Extras are appended as pairs, so adding the same key twice keeps both entries in call order.
// Returning the builder lets calls be chained.
AdRequestBuilder& AdRequestBuilder::AddExtra(std::string key, std::string value) {
    request_.extras.emplace_back(std::move(key), std::move(value));
    return *this;
}

// ---- banner ----

BannerView::BannerView(std::string adUnitId, AdSize, AdPosition position)
    : state_(std::make_shared<State>()) {
    state_->owner = this;
    state_->unit = std::move(adUnitId);
    state_->position = position;
}

// Clearing owner tells whoever still holds the state that there is no object left to raise events
// on.
BannerView::~BannerView() {
    state_->owner = nullptr;
}

const std::string& BannerView::AdUnitId() const {
    return state_->unit;
}

void BannerView::LoadAd(const AdRequest&) {
    AdHost* host = &AdHost::Get();
    ++host->a.banner.requests;
    host->a.bannerUnits.push_back(state_->unit);
    // The delayed call must not keep a destroyed banner alive, so it holds only a weak pointer. A
    // banner destroyed 0.2 s after its load leaves requests at 1 with loads and failures both 0,
    // and no fill is drawn.
    std::weak_ptr<State> weak = state_;
    host->AfterLoadDelay("NetworkA.Banner", [host, weak] {
        auto s = weak.lock();
        if (!s || !s->owner) return;
        BannerView* owner = s->owner;
        if (host->a.initialized && ads::DrawFill()) {
            ++host->a.banner.loads;
            s->loaded = true;
            // A banner has no separate show step: filling puts it on screen, before the handlers
            // of OnAdLoaded run.
            host->ShowBanner(weak, s->position);
            owner->OnAdLoaded.Raise(owner, {});
        } else {
            ++host->a.banner.failures;
            owner->OnAdFailedToLoad.Raise(owner, {FailureMessage(*host)});
        }
    });
}

// ---- interstitial ----

InterstitialAd::InterstitialAd(std::string adUnitId) : state_(std::make_shared<State>()) {
    state_->owner = this;
    state_->unit = std::move(adUnitId);
    // The host's list takes a weak reference, so an entry expires with its interstitial rather
    // than prolonging its life.
    AdHost::Get().a.interstitials.push_back(state_);
}

InterstitialAd::~InterstitialAd() {
    state_->owner = nullptr;
}

const std::string& InterstitialAd::AdUnitId() const {
    return state_->unit;
}

bool InterstitialAd::IsLoaded() const {
    return state_->loaded;
}

// Filling only marks the ad as ready; Show has to be called to display it. A failed reload leaves
// an earlier fill usable, because loaded is not cleared here.
void InterstitialAd::LoadAd(const AdRequest&) {
    AdHost* host = &AdHost::Get();
    ++host->a.interstitial.requests;
    host->a.interstitialUnits.push_back(state_->unit);
    std::weak_ptr<State> weak = state_;
    host->AfterLoadDelay("NetworkA.Interstitial", [host, weak] {
        auto s = weak.lock();
        if (!s || !s->owner) return;
        InterstitialAd* owner = s->owner;
        if (host->a.initialized && ads::DrawFill()) {
            ++host->a.interstitial.loads;
            s->loaded = true;
            owner->OnAdLoaded.Raise(owner, {});
        } else {
            ++host->a.interstitial.failures;
            owner->OnAdFailedToLoad.Raise(owner, {FailureMessage(*host)});
        }
    });
}

void InterstitialAd::Show() {
    AdHost& host = AdHost::Get();
    if (!state_->loaded) {
        Log::Info("ads: network A interstitial is not loaded; nothing shown");
        return;
    }
    // The interstitial may be destroyed while its ad is on screen, so the close callback checks
    // the state and its owner before raising the event.
    std::weak_ptr<State> weak = state_;
    bool open = host.OpenOverlay(ads::OverlayKind::NetworkAInterstitial, nullptr, [weak] {
        auto s = weak.lock();
        if (s && s->owner) s->owner->OnAdClosed.Raise(s->owner, {});
    });
    if (!open) {
        Log::Info("ads: another ad is on screen; network A interstitial not shown");
        return;
    }
    // The fill is spent only once the overlay has opened. When another ad blocks it, loaded stays
    // true and a later Show can use the same fill.
    state_->loaded = false;
    ++host.a.interstitial.shows;
    OnAdOpening.Raise(this, {});
}

// ---- rewarded video ----

RewardBasedVideoAd& RewardBasedVideoAd::Instance() {
    auto& video = AdHost::Get().a.rewardedVideo;
    if (!video) video.reset(new RewardBasedVideoAd());
    return *video;
}

void RewardBasedVideoAd::LoadAd(const AdRequest& request, const std::string& adUnitId) {
    AdHost* host = &AdHost::Get();
    ++host->a.rewarded.requests;
    host->a.rewardedUnits.push_back(adUnitId);
    // Only the latest request is kept, while the unit list grows with each load.
    host->a.lastRewardedRequest = request;
    // This object lives as long as the host that owns the delayed call.
    host->AfterLoadDelay("NetworkA.RewardedVideo", [this, host] {
        if (host->a.initialized && ads::DrawFill()) {
            ++host->a.rewarded.loads;
            loaded_ = true;
            OnAdLoaded.Raise(this, {});
        } else {
            ++host->a.rewarded.failures;
            OnAdFailedToLoad.Raise(this, {FailureMessage(*host)});
        }
    });
}

void RewardBasedVideoAd::Show() {
    AdHost* host = &AdHost::Get();
    if (!loaded_) {
        Log::Info("ads: network A rewarded video is not loaded; nothing shown");
        return;
    }
    // A video watched to the end runs the first callback and then the second; the close button
    // runs only the second. Closing early thus gives shows 1 and paid 0, with OnAdClosed but no
    // OnAdRewarded.
    bool open = host->OpenOverlay(
        ads::OverlayKind::NetworkARewarded,
        [this, host] {
            ++host->a.rewarded.paid;
            OnAdRewarded.Raise(this, kStandInReward);
        },
        [this] { OnAdClosed.Raise(this, {}); });
    if (!open) {
        Log::Info("ads: another ad is on screen; network A rewarded video not shown");
        return;
    }
    // As with the interstitial, a refused overlay returns before this point and keeps the loaded
    // video for another try.
    loaded_ = false;
    ++host->a.rewarded.shows;
    OnAdOpening.Raise(this, {});
    OnAdStarted.Raise(this, {});
}

}  // namespace tidy::NetworkA
