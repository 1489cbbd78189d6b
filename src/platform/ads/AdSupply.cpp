/*
 * Answers load requests and hands out configured faults. A load passes through reachability, the
 * fault list, the fill roll and the creative pick, stopping at the first that settles it. Faults
 * are consumed from the profile copy held here, and the random draws advance one shared state, so
 * the order of calls affects later answers.
 */
#include "platform/ads/AdSupply.h"

namespace hw {

AdSupply::AdSupply(AdNetworkProfile profile, AdInventory inventory, ReachabilityFn reachability)
    : profile_(std::move(profile)), inventory_(std::move(inventory)), reachability_(std::move(reachability)),
      state_(profile_.seed) {
    profile_.Validate();
}

bool AdSupply::Online() const {
    const int state = reachability_ ? reachability_() : 2;
    return state == 1 || state == 2;
}

AdSupply::Verdict AdSupply::DecideLoad(std::string_view unit) {
    Verdict verdict;
    if (!Online()) {
        verdict.outcome = Outcome::Offline;
        return verdict;
    }
    if (auto fault = Take(profile_.loadFailures, unit)) {
        verdict.outcome = Outcome::Fault;
        verdict.fault = std::move(*fault);
        return verdict;
    }
    // The roll is below 1, so a fill rate of 1 always fills, while a rate of 0 never does.
    if (NextUnit() >= profile_.fillRate) {
        verdict.outcome = Outcome::NoFill;
        return verdict;
    }
    verdict.outcome = Outcome::Filled;
    verdict.creative = inventory_.At(static_cast<std::size_t>(Next() % inventory_.Size()));
    return verdict;
}

std::optional<AdFault> AdSupply::TakeShowFault(std::string_view unit) { return Take(profile_.showFailures, unit); }

std::optional<AdFault> AdSupply::TakeInitFault() {
    std::optional<AdFault> fault = std::move(profile_.initFailure);
    // Moving out of an optional leaves it engaged, so without the reset a later call would return
    // a fault again.
    profile_.initFailure.reset();
    return fault;
}

std::optional<AdFault> AdSupply::Take(std::vector<AdFault>& faults, std::string_view unit) {
    for (auto it = faults.begin(); it != faults.end(); ++it) {
        // An empty unit matches every request, so list order decides between a general fault and a
        // specific one.
        if (it->unit.empty() || it->unit == unit) {
            AdFault fault = std::move(*it);
            faults.erase(it);
            return fault;
        }
    }
    return std::nullopt;
}

std::uint64_t AdSupply::Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Dropping 11 bits leaves 53, which a double holds exactly; the largest result is 1 - 2^-53, never
// 1.
double AdSupply::NextUnit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }

}  // namespace hw
