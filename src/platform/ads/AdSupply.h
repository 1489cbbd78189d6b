#pragma once
// The serving side of a local network: decides what a load gets and which show fails.
//
// Main thread only (called inside the networks' Load and Show). Decisions are taken when the
// request is made, not when its report arrives, and every random draw comes from one generator
// seeded by the profile, in call order: the same calls with the same seed get the same answers
// whatever the threads do.
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "platform/ads/AdInventory.h"
#include "platform/ads/AdNetworkProfile.h"

namespace hw {

// Internet reachability as the platform reports it: 0 not reachable, 1 through carrier data,
// 2 through a local area network. Any other value counts as not reachable.
using ReachabilityFn = std::function<int()>;

class AdSupply {
public:
    enum class Outcome { Filled, Offline, Fault, NoFill };
    struct Verdict {
        Outcome outcome = Outcome::NoFill;
        AdFault fault;        // Outcome::Fault
        AdCreative creative;  // Outcome::Filled
    };

    // `reachability` may be empty: always reachable through a local network.
    AdSupply(AdNetworkProfile profile, AdInventory inventory, ReachabilityFn reachability);

    bool Online() const;
    // In this order: offline; the first unused load fault matching `unit`; the fill roll; then
    // the creative. Only the last two draw from the generator.
    Verdict DecideLoad(std::string_view unit);
    // The first unused show fault matching `unit`, used up.
    std::optional<AdFault> TakeShowFault(std::string_view unit);
    std::optional<AdFault> TakeInitFault();

    const AdNetworkProfile& Profile() const { return profile_; }

private:
    static std::optional<AdFault> Take(std::vector<AdFault>& faults, std::string_view unit);
    std::uint64_t Next();    // splitmix64: small, fast and the same on every platform
    double NextUnit();       // [0, 1)

    AdNetworkProfile profile_;
    AdInventory inventory_;
    ReachabilityFn reachability_;
    std::uint64_t state_;
};

}  // namespace hw
