// Ad network B: interstitials and rewarded video. It reports its events as strings, sent on the
// main thread as the named message "onAppLovinEventReceived" to the scene object whose name the
// game gives it:
//   "LOADEDINTER", "LOADINTERFAILED", "DISPLAYEDINTER", "HIDDENINTER",
//   "LOADEDREWARDED", "LOADREWARDEDFAILED", "REWARDAPPROVEDINFO", "HIDDENREWARDED".
#pragma once
#include <string>

namespace tidy::NetworkB {

void SetSdkKey(const std::string& key);
// Needs the SDK key; without one every later call is ignored (and logged).
void InitializeSdk();
void PreloadInterstitial();
void LoadRewardedInterstitial();
void SetListenerObjectName(const std::string& name);
// Each shows the ad loaded for its format, if any. True when an ad came on screen.
bool ShowInterstitial();
bool ShowRewardedInterstitial();

}  // namespace tidy::NetworkB
