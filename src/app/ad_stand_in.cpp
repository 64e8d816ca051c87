#include "app/ad_stand_in.h"

#include "ads/ad_fill.h"
#include "ads/ad_host.h"
#include "diagnostics/state_dump.h"
#include "services/ads_manager.h"

namespace tidy {

void InstallAdStandIn() {
    StateDump::Register("ads", [] {
        // Find is used because Get would create the host merely by taking a dump.
        ads::AdHost* host = ads::AdHost::Find();
        if (!host) return nlohmann::json(nullptr);
        nlohmann::json j = host->Dump();
        if (auto* m = AdsManager::Instance()) j["interAdmobReady"] = m->interAdmobReady;
        return j;
    });
}

void SetAdFill(const std::optional<std::string>& fill, uint64_t seed) {
    ads::Fill f = ads::CurrentFill();
    if (fill) ads::ParseFill(*fill, f);
    ads::SetFill(f, seed);
}

}  // namespace tidy
