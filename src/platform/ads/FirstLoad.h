#pragma once
// Internal: how a first-network load request is answered, shared by banners and full-screen ads.
#include <optional>
#include <string>

#include "platform/ads/AdError.h"
#include "platform/ads/AdInventory.h"

namespace hw::detail {

class FirstCore;

struct FirstLoadAnswer {
    std::optional<AdCreative> creative;  // set: filled
    AdError error;                       // otherwise
    double delaySeconds = 0;             // until the report
};

// Decides at once (main thread): not initialized and empty unit ids fail without a delay; the
// rest are answered after the profile's load delay.
FirstLoadAnswer AnswerLoad(FirstCore& core, const std::string& unit);

}  // namespace hw::detail
