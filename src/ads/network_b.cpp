// Ad network B as a stand-in: loads fill after a short delay according to the fill setting; the
// events reach the listener object as strings.
#include "ads/ad_host.h"
#include "platform/ads_network_b.h"
#include "platform/log.h"

namespace tidy::NetworkB {

using ads::AdHost;

namespace {

// Every call but the set-up ones needs an initialised SDK.
AdHost* Ready(const char* what) {
    // Callers give up on null before touching any counter, so an ignored call leaves no trace in
    // the dump's counts and sends no event. This differs from network A, where an uninitialised
    // load is counted and later fails.
    AdHost& host = AdHost::Get();
    if (!host.b.initialized) {
        Log::Info(std::string("ads: network B is not initialised; ") + what + " ignored");
        return nullptr;
    }
    return &host;
}

}  // namespace

void SetSdkKey(const std::string& key) {
    AdHost::Get().b.sdkKey = key;
}

// The key has to be set first: setting it afterwards does not switch the network on until this is
// called again.
void InitializeSdk() {
    AdHost& host = AdHost::Get();
    if (host.b.sdkKey.empty()) {
        Log::Info("ads: network B needs an SDK key; its ads stay off");
        return;
    }
    host.b.initialized = true;
}

void SetListenerObjectName(const std::string& name) {
    AdHost::Get().b.listener = name;
}

void PreloadInterstitial() {
    AdHost* host = Ready("interstitial preload");
    if (!host) return;
    ++host->b.interstitial.requests;
    // The fill is decided when the delay ends, so a fill setting changed in the meantime applies
    // to loads already waiting.
    host->AfterLoadDelay("NetworkB.Interstitial", [host] {
        if (ads::DrawFill()) {
            ++host->b.interstitial.loads;
            // Set before the event goes out, so a listener that reacts by showing the ad finds it
            // loaded. This is a flag, not a count: two filled preloads give loads 2 but allow one
            // show.
            host->b.interstitialLoaded = true;
            host->SendNetworkBEvent("LOADEDINTER");
        } else {
            ++host->b.interstitial.failures;
            host->SendNetworkBEvent("LOADINTERFAILED");
        }
    });
}

void LoadRewardedInterstitial() {
    AdHost* host = Ready("rewarded video load");
    if (!host) return;
    ++host->b.rewarded.requests;
    host->AfterLoadDelay("NetworkB.Rewarded", [host] {
        if (ads::DrawFill()) {
            ++host->b.rewarded.loads;
            // A later load that fails does not clear this flag, so a video already loaded remains
            // available.
            host->b.rewardedLoaded = true;
            host->SendNetworkBEvent("LOADEDREWARDED");
        } else {
            ++host->b.rewarded.failures;
            host->SendNetworkBEvent("LOADREWARDEDFAILED");
        }
    });
}

bool ShowInterstitial() {
    AdHost* host = Ready("interstitial show");
    if (!host) return false;
    if (!host->b.interstitialLoaded) {
        Log::Info("ads: network B has no interstitial loaded; nothing shown");
        return false;
    }
    if (!host->OpenOverlay(ads::OverlayKind::NetworkBInterstitial, nullptr,
                           [host] { host->SendNetworkBEvent("HIDDENINTER"); })) {
        Log::Info("ads: another ad is on screen; network B interstitial not shown");
        return false;
    }
    // Cleared only after the overlay has opened, so an interstitial refused because of another ad
    // can be shown later without a new preload.
    host->b.interstitialLoaded = false;
    ++host->b.interstitial.shows;
    host->SendNetworkBEvent("DISPLAYEDINTER");
    return true;
}

bool ShowRewardedInterstitial() {
    AdHost* host = Ready("rewarded video show");
    if (!host) return false;
    if (!host->b.rewardedLoaded) {
        Log::Info("ads: network B has no rewarded video loaded; nothing shown");
        return false;
    }
    // Watching to the end sends REWARDAPPROVEDINFO and then HIDDENREWARDED; closing early sends
    // only HIDDENREWARDED.
    bool open = host->OpenOverlay(
        ads::OverlayKind::NetworkBRewarded,
        [host] {
            ++host->b.rewarded.paid;
            host->SendNetworkBEvent("REWARDAPPROVEDINFO");
        },
        [host] { host->SendNetworkBEvent("HIDDENREWARDED"); });
    if (!open) {
        Log::Info("ads: another ad is on screen; network B rewarded video not shown");
        return false;
    }
    host->b.rewardedLoaded = false;
    ++host->b.rewarded.shows;
    return true;
}

}  // namespace tidy::NetworkB
