/*
 * Keeps a bounded list of recent ad showings beside running counts, so dropping the oldest entry
 * leaves the counts unchanged; the count queries never look at the list.
 */
#include "platform/ads/AdShowRecord.h"

namespace hw {

namespace {
// One row per format, one column per network: Rewarded (2) on Second (1) gives 2 * 2 + 1 = 5, the
// last counter.
std::size_t Slot(AdFormat format, AdNetworkId network) {
    return static_cast<std::size_t>(format) * 2 + static_cast<std::size_t>(network);
}
}  // namespace

void AdShowRecord::Add(AdShowing showing) {
    ++counts_[Slot(showing.format, showing.network)];
    entries_.push_back(std::move(showing));
    if (entries_.size() > kMaxKept) entries_.pop_front();
}

std::size_t AdShowRecord::Count(AdFormat format) const {
    return Count(format, AdNetworkId::First) + Count(format, AdNetworkId::Second);
}

std::size_t AdShowRecord::Count(AdFormat format, AdNetworkId network) const { return counts_[Slot(format, network)]; }

std::size_t AdShowRecord::Total() const {
    std::size_t total = 0;
    for (std::size_t c : counts_) total += c;
    return total;
}

void AdShowRecord::Clear() {
    entries_.clear();
    counts_ = {};
}

}  // namespace hw
