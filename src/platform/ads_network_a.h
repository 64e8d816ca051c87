// Ad network A: a banner, interstitials and rewarded video. It reports events through handlers
// that the game attaches; they are always called on the main thread.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tidy::NetworkA {

// The network's published test units: they always serve test ads, never paid ones.
inline constexpr const char* kTestBannerUnitId = "ca-app-pub-3940256099942544/6300978111";
inline constexpr const char* kTestInterstitialUnitId = "ca-app-pub-3940256099942544/1033173712";
inline constexpr const char* kTestRewardedVideoUnitId = "ca-app-pub-3940256099942544/5224354917";

// Initialises the SDK once per run. Loads fail until it has been given an application id.
void Initialize(const std::string& appId);

struct AdRequest {
    std::vector<std::string> keywords;
    std::vector<std::pair<std::string, std::string>> extras;
};

class AdRequestBuilder {
  public:
    AdRequestBuilder& AddKeyword(std::string keyword);
    AdRequestBuilder& AddExtra(std::string key, std::string value);
    AdRequest Build() const { return request_; }

  private:
    AdRequest request_;
};

struct EventArgs {};
struct AdFailedToLoadEventArgs {
    std::string Message;
};
struct Reward {
    std::string Type;
    double Amount = 0;
};

// A list of handlers. A handler gets the object that raised the event and the event's arguments.
template <class Args>
class Event {
  public:
    using Handler = std::function<void(const void* sender, const Args& args)>;
    Event& operator+=(Handler h) {
        handlers_.push_back(std::move(h));
        return *this;
    }
    size_t HandlerCount() const { return handlers_.size(); }
    // A handler may destroy the object that owns this event (a closed interstitial is replaced
    // from its own closed handler), so the call runs on a copy and never touches `this` again.
    void Raise(const void* sender, const Args& args) const {
        std::vector<Handler> copy = handlers_;
        for (auto& h : copy) h(sender, args);
    }

  private:
    std::vector<Handler> handlers_;
};

enum class AdSize { SmartBanner };  // full screen width, a height the network chooses
enum class AdPosition { Top, Bottom };

class BannerView {
  public:
    BannerView(std::string adUnitId, AdSize size, AdPosition position);
    ~BannerView();
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    Event<EventArgs> OnAdLoaded;
    Event<AdFailedToLoadEventArgs> OnAdFailedToLoad;
    // Shows the banner once it has loaded; it stays until the object is destroyed.
    void LoadAd(const AdRequest& request);
    const std::string& AdUnitId() const;

    struct State;

  private:
    std::shared_ptr<State> state_;
};

class InterstitialAd {
  public:
    explicit InterstitialAd(std::string adUnitId);
    ~InterstitialAd();
    InterstitialAd(const InterstitialAd&) = delete;
    InterstitialAd& operator=(const InterstitialAd&) = delete;

    Event<EventArgs> OnAdLoaded;
    Event<AdFailedToLoadEventArgs> OnAdFailedToLoad;
    Event<EventArgs> OnAdOpening;
    Event<EventArgs> OnAdClosed;
    Event<EventArgs> OnAdLeavingApplication;

    void LoadAd(const AdRequest& request);
    bool IsLoaded() const;
    // Shows the loaded ad full screen; showing uses the loaded ad up.
    void Show();
    const std::string& AdUnitId() const;

    struct State;

  private:
    std::shared_ptr<State> state_;
};

// The SDK's single rewarded-video object.
class RewardBasedVideoAd {
  public:
    static RewardBasedVideoAd& Instance();
    RewardBasedVideoAd(const RewardBasedVideoAd&) = delete;
    RewardBasedVideoAd& operator=(const RewardBasedVideoAd&) = delete;

    Event<EventArgs> OnAdLoaded;
    Event<AdFailedToLoadEventArgs> OnAdFailedToLoad;
    Event<EventArgs> OnAdOpening;
    Event<EventArgs> OnAdStarted;
    Event<Reward> OnAdRewarded;
    Event<EventArgs> OnAdClosed;
    Event<EventArgs> OnAdLeavingApplication;

    void LoadAd(const AdRequest& request, const std::string& adUnitId);
    bool IsLoaded() const { return loaded_; }
    // Plays the loaded video; watched to its end it raises OnAdRewarded, then OnAdClosed.
    void Show();

  private:
    RewardBasedVideoAd() = default;  // made only by Instance()
    bool loaded_ = false;
};

}  // namespace tidy::NetworkA
