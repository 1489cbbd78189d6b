#pragma once
// What the networks have put on screen, for play scripts (`expect-ad-shown FORMAT`) and tests.
//
// A banner is recorded each time it becomes visible; a full-screen ad when it is handed to the
// viewer. Main thread only: the networks write it inside their delivered reports.
#include <array>
#include <cstddef>
#include <deque>
#include <string>

#include "platform/ads/AdTypes.h"

namespace hw {

struct AdShowing {
    AdFormat format = AdFormat::Banner;
    AdNetworkId network = AdNetworkId::First;
    std::string unit;  // ad unit id (first network) or placement id (second)
    std::string creativeId;
};

class AdShowRecord {
public:
    // Entries kept; counts cover everything since the last Clear.
    static constexpr std::size_t kMaxKept = 512;

    void Add(AdShowing showing);
    // Oldest first, the most recent kMaxKept.
    const std::deque<AdShowing>& Entries() const { return entries_; }
    std::size_t Count(AdFormat format) const;
    std::size_t Count(AdFormat format, AdNetworkId network) const;
    std::size_t Total() const;
    void Clear();

private:
    std::deque<AdShowing> entries_;
    std::array<std::size_t, 6> counts_{};  // [format * 2 + network]
};

}  // namespace hw
