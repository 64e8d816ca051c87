#include "services/applovin_listener.h"

#include "platform/ads_network_b.h"
#include "platform/log.h"
#include "platform/messages.h"

namespace tidy {

ApplovinListener::ApplovinListener() {
    Op("onAppLovinEventReceived", &ApplovinListener::onAppLovinEventReceived);
}

void ApplovinListener::Awake() {
    // Network B finds its listener by this name.
    node().SetName("ApplovinListener");
    node().DontDestroyOnLoad();
}

void ApplovinListener::onAppLovinEventReceived(const std::string& ev) {
    auto has = [&](const char* what) { return ev.find(what) != std::string::npos; };
    // The tests run in this order and the first match wins.
    if (has("REWARDAPPROVEDINFO")) {
        SendMessage(Scene::MainCamera(), "FinishWatchingVideo", true);
    } else if (has("LOADEDREWARDED") || has("LOADREWARDEDFAILED") || has("HIDDENREWARDED") ||
               has("DISPLAYEDINTER")) {
        // Nothing to do: network B's video is loaded once and never again.
    } else if (has("HIDDENINTER")) {
        NetworkB::PreloadInterstitial();
    } else if (has("LOADEDINTER")) {
        // Nothing to do.
    } else if (ev == "LOADINTERFAILED") {
        Log::Info("\n\n Applovin FAILED\n\n");
    }
}

}  // namespace tidy
