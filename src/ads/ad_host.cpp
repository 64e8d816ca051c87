/*
 * Draws a banner and a full-screen test advert above the game and runs the advert's callbacks.
 * Everything hangs from one root node named "ads", which Get finds or builds. OpenOverlay fills
 * overlay_ and shows the overlay; it ends either in CloseAd, without the reward, or in Update,
 * when a rewarded video's countdown runs out. Both clear overlay_ and hide the overlay before
 * calling back, so an advert opened from a callback is not wiped by the end of the old one.
 */
#include "ads/ad_host.h"

#include <algorithm>
#include <cmath>

#include "ads/ad_fill.h"
#include "engine/engine.h"
#include "platform/log.h"
#include "platform/messages.h"
#include "platform/resources.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace tidy::ads {

namespace {

// These names go into the "overlay" field of Dump, where an empty string means that no advert is
// open.
const char* OverlayName(OverlayKind k) {
    switch (k) {
        case OverlayKind::None:
            return "";
        case OverlayKind::NetworkAInterstitial:
            return "A/interstitial";
        case OverlayKind::NetworkARewarded:
            return "A/rewarded";
        case OverlayKind::NetworkBInterstitial:
            return "B/interstitial";
        case OverlayKind::NetworkBRewarded:
            return "B/rewarded";
    }
    return "";
}

const char* FillName(Fill f) {
    switch (f) {
        case Fill::Always:
            return "always";
        case Fill::Never:
            return "never";
        case Fill::Random:
            return "random";
    }
    return "";
}

bool Rewarded(OverlayKind k) {
    return k == OverlayKind::NetworkARewarded || k == OverlayKind::NetworkBRewarded;
}

// A picture from content/art/ads.json; content without it (tests) gets a flat colour instead.
void Paint(Image* img, const std::string& art, Color fallback) {
    if (Resources::HasSprite(art)) {
        img->sprite = art;
    } else {
        img->color = fallback;
    }
}

RectTransform* Rect(SceneNode* n, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 pos, Vec2 size) {
    auto* rt = n->AddComponent<RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->pivot = pivot;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    rt->Apply();
    return rt;
}

Text* Label(SceneNode* parent, const char* name, Vec2 pos, Vec2 size, int fontSize, bool bold) {
    SceneNode* n = Scene::CreateNode(name, parent);
    Rect(n, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
    auto* t = n->AddComponent<Text>();
    t->fontSize = fontSize;
    t->bold = bold;
    return t;
}

}  // namespace

nlohmann::json FormatCounts::ToJson() const {
    return {{"requests", requests},
            {"loads", loads},
            {"failures", failures},
            {"shows", shows},
            {"paid", paid}};
}

AdHost::AdHost() {
    // The close button built below calls this by name, so the two strings have to match.
    Op("CloseAd", &AdHost::CloseAd);
}

AdHost* AdHost::Find() {
    // Without a running engine there is no scene to search, so callers get null.
    if (!Engine::CurrentOrNull()) return nullptr;
    // Both the name and the component have to match, and a root already marked as destroyed is
    // passed over, so Get builds a new host in its place.
    for (SceneNode* r : Scene::Roots())
        if (!r->IsDestroyed() && r->Name() == "ads")
            if (auto* h = r->GetComponent<AdHost>()) return h;
    return nullptr;
}

AdHost& AdHost::Get() {
    if (AdHost* h = Find()) return *h;
    SceneNode* root = Scene::CreateNode("ads");
    // Keeps the host, with its counts and any open advert, when another scene is loaded.
    root->DontDestroyOnLoad();
    auto* h = root->AddComponent<AdHost>();
    h->Build();
    return *h;
}

void AdHost::Build() {
    SceneNode* root = &node();
    // Above every screen's own canvases, pop-ups included.
    auto* canvas = root->AddComponent<Canvas>();
    canvas->sortingLayer = "UI";
    canvas->sortingOrder = 30000;

    SceneNode* banner = Scene::CreateNode("Banner", root);
    // The banner and the overlay are both built switched off; ShowBanner and OpenOverlay turn them
    // on.
    banner->SetActive(false);
    Rect(banner, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 50});
    auto* bannerImg = banner->AddComponent<Image>();
    Paint(bannerImg, "ads/banner", {0.98f, 0.55f, 0.2f, 1});
    // A stand-in banner has nothing to open; it must not take taps from the screen's top bar.
    bannerImg->raycastTarget = false;
    bannerNode_ = banner;

    SceneNode* overlay = Scene::CreateNode("Overlay", root);
    overlay->SetActive(false);
    Rect(overlay, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    // The backdrop catches every touch, so the game below cannot be played while an ad shows.
    Paint(overlay->AddComponent<Image>(), "ads/backdrop", {0.06f, 0.06f, 0.12f, 0.88f});
    overlayNode_ = overlay;

    // The captions sit on a frame around the advert, not on the dimmed screen behind it.
    SceneNode* frame = Scene::CreateNode("Frame", overlay);
    Rect(frame, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {760, 580});
    auto* frameImg = frame->AddComponent<Image>();
    Paint(frameImg, "ads/frame", {0.11f, 0.12f, 0.2f, 0.96f});
    frameImg->raycastTarget = false;

    SceneNode* card = Scene::CreateNode("Card", overlay);
    Rect(card, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {720, 440});
    auto* cardImg = card->AddComponent<Image>();
    Paint(cardImg, "ads/card", {0.35f, 0.55f, 0.95f, 1});
    cardImg->raycastTarget = false;

    // The card is 440 high and the frame 580, so their edges lie 220 and 290 from the centre. A
    // caption at 255 sits midway in the strip between them, the title above and the countdown
    // below.
    titleNode_ = &Label(overlay, "Title", {0, 255}, {720, 40}, 24, true)->node();
    countdownNode_ = &Label(overlay, "Countdown", {0, -255}, {720, 40}, 26, true)->node();

    SceneNode* close = Scene::CreateNode("Close", overlay);
    // The card's corner is at (360, 220). A 64-unit button centred on (336, 196) reaches (368,
    // 228), so it overlaps that corner and sticks out by 8 each way.
    Rect(close, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {336, 196}, {64, 64});
    Paint(close->AddComponent<Image>(), "ads/close", {0.9f, 0.2f, 0.25f, 1});
    auto* button = close->AddComponent<Button>();
    button->onClick.push_back({NodeRef(root), "CloseAd", {}});
}

void AdHost::AfterLoadDelay(const std::string& load, std::function<void()> fn) {
    Invoke(load, std::move(fn), kLoadDelay);
}

bool AdHost::OpenOverlay(OverlayKind kind, std::function<void()> onReward,
                         std::function<void()> onClose) {
    // One advert at a time. On a refusal neither callback is kept or run, so the caller has to act
    // on the false result.
    if (OverlayOpen() || kind == OverlayKind::None) return false;
    // An interstitial gets no countdown and Update does not time it, so it stays until CloseAd.
    overlay_ = {kind, Rewarded(kind) ? kRewardSeconds : 0.0f, std::move(onReward),
                std::move(onClose)};
    if (SceneNode* t = titleNode_.Get()) {
        std::string what = Rewarded(kind) ? "rewarded video" : "interstitial";
        std::string net =
            (kind == OverlayKind::NetworkAInterstitial || kind == OverlayKind::NetworkARewarded)
                ? "network A"
                : "network B";
        t->GetComponent<Text>()->text = "Test ad  \xC2\xB7  " + net + "  \xC2\xB7  " + what;
    }
    // The text is set before the overlay appears, so it does not open with the line of the
    // previous advert.
    SetCountdownText();
    if (SceneNode* o = overlayNode_.Get()) o->SetActive(true);
    return true;
}

void AdHost::SetCountdownText() {
    SceneNode* c = countdownNode_.Get();
    if (!c) return;
    // An interstitial pays nothing: its line only says how to go back to the game.
    std::string text = "Close the ad to carry on";
    if (Rewarded(overlay_.kind)) {
        // Rounds up, so 4.2 seconds left reads "5 s" and the last moment still reads "1 s", not "0
        // s".
        int left = static_cast<int>(std::ceil(std::max(0.0f, overlay_.remaining)));
        text = "Reward in " + std::to_string(left) + " s  \xC2\xB7  close to skip";
    }
    c->GetComponent<Text>()->text = text;
}

void AdHost::HideOverlay() {
    if (SceneNode* o = overlayNode_.Get()) o->SetActive(false);
}

void AdHost::CloseAd() {
    if (!OverlayOpen()) return;
    // The state is moved to a local first because the callback may open another advert and
    // overwrite overlay_. Moving leaves the kind as it was, so overlay_ also has to be reset by
    // hand.
    OverlayState closed = std::move(overlay_);
    overlay_ = {};
    HideOverlay();
    // Only onClose runs: closing a rewarded video early gives up the reward.
    if (closed.onClose) closed.onClose();
}

void AdHost::ShowBanner(std::weak_ptr<NetworkA::BannerView::State> banner,
                        NetworkA::AdPosition pos) {
    // Only a weak reference, so the host does not keep a banner alive. A new banner takes the
    // place of the one before.
    banner_ = std::move(banner);
    SceneNode* n = bannerNode_.Get();
    if (!n) return;
    auto* rt = n->GetComponent<RectTransform>();
    // The anchors and the pivot move to the same edge, 1 for the top and 0 for the bottom, so the
    // bar lies inside the screen either way.
    bool top = pos == NetworkA::AdPosition::Top;
    rt->anchorMin = {0, top ? 1.0f : 0.0f};
    rt->anchorMax = {1, top ? 1.0f : 0.0f};
    rt->pivot = {0.5f, top ? 1.0f : 0.0f};
    rt->Apply();
    n->SetActive(true);
}

void AdHost::Update() {
    // A video plays in real time, whatever the game's time scale.
    if (Rewarded(overlay_.kind)) {
        // With 0.01 s left, a 0.016 s frame gives -0.006, and the reward is paid in that same
        // frame.
        overlay_.remaining -= Time::UnscaledDeltaTime();
        if (overlay_.remaining <= 0) {
            OverlayState watched = std::move(overlay_);
            overlay_ = {};
            HideOverlay();
            // The reward comes before the close, so a close handler can already see it.
            if (watched.onReward) watched.onReward();
            if (watched.onClose) watched.onClose();
        } else {
            SetCountdownText();
        }
    }

    auto banner = banner_.lock();
    // The banner disappears once its state is gone or no longer has an owner. This is checked
    // every update, as nothing here is told when that happens.
    if (SceneNode* n = bannerNode_.Get(); n && n->ActiveSelf() && (!banner || !banner->owner))
        n->SetActive(false);

    // Drops entries whose objects are gone, so the list does not grow with every interstitial
    // made.
    std::erase_if(a.interstitials, [](const auto& w) { return w.expired(); });
}

void AdHost::SendNetworkBEvent(const char* ev) const {
    // With no listener set, the event is dropped.
    if (b.listener.empty()) return;
    // The listener is looked up again for each event, so no pointer to its node is held between
    // events.
    SendMessage(Scene::Find(b.listener), "onAppLovinEventReceived", std::string(ev));
}

nlohmann::json AdHost::Dump() const {
    bool interstitialReady = false;
    // One interstitial that is still alive, owned and loaded is enough to count as ready.
    for (auto& w : a.interstitials)
        if (auto s = w.lock(); s && s->owner && s->loaded) interstitialReady = true;
    SceneNode* bannerNode = bannerNode_.Get();
    auto banner = banner_.lock();

    nlohmann::json aj = {{"initialized", a.initialized},
                         {"appId", a.appId},
                         {"banner", a.banner.ToJson()},
                         {"interstitial", a.interstitial.ToJson()},
                         {"rewarded", a.rewarded.ToJson()}};
    // These keys are added beside the counts that ToJson put into the same object.
    aj["banner"]["shown"] = bannerNode && bannerNode->ActiveSelf();
    aj["banner"]["unit"] = banner ? banner->unit : "";
    aj["interstitial"]["ready"] = interstitialReady;
    aj["interstitial"]["units"] = a.interstitialUnits;
    aj["rewarded"]["ready"] = a.rewardedVideo && a.rewardedVideo->IsLoaded();
    aj["rewarded"]["units"] = a.rewardedUnits;
    aj["rewarded"]["lastKeywords"] = a.lastRewardedRequest.keywords;
    aj["banner"]["units"] = a.bannerUnits;

    nlohmann::json bj = {{"initialized", b.initialized},
                         {"listener", b.listener},
                         {"interstitial", b.interstitial.ToJson()},
                         {"rewarded", b.rewarded.ToJson()}};
    bj["interstitial"]["ready"] = b.interstitialLoaded;
    bj["rewarded"]["ready"] = b.rewardedLoaded;

    // Reads 0 unless a rewarded video is running. The value is rounded to hundredths below:
    // 3.14159 becomes 314 / 100 = 3.14.
    float countdown = Rewarded(overlay_.kind) ? std::max(0.0f, overlay_.remaining) : 0.0f;
    return {{"fill", FillName(CurrentFill())},
            {"overlay", OverlayName(overlay_.kind)},
            {"countdown", std::round(countdown * 100) / 100},
            {"a", aj},
            {"b", bj}};
}

}  // namespace tidy::ads
