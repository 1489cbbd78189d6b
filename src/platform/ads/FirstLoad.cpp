/*
 * Works out the full answer to one load request during the call itself: a creative or an error,
 * plus how long the caller must wait before reporting it. Nothing is scheduled and no ad state
 * changes here, so the caller owns both steps.
 */
#include "platform/ads/FirstLoad.h"

#include "platform/ads/FirstCore.h"

namespace hw::detail {

FirstLoadAnswer AnswerLoad(FirstCore& core, const std::string& unit) {
    FirstLoadAnswer answer;
    if (!core.initialized) {
        answer.error = {AdErrorCode::NotInitialized, "The ad network has not been initialized."};
        return answer;
    }
    if (unit.empty()) {
        answer.error = {AdErrorCode::InvalidRequest, "The ad unit id is empty."};
        return answer;
    }
    // Set before the outcome is known, so a fill waits exactly as long as an offline, fault or
    // no-fill error.
    answer.delaySeconds = core.supply.Profile().loadDelaySeconds;
    AdSupply::Verdict verdict = core.supply.DecideLoad(unit);
    switch (verdict.outcome) {
        case AdSupply::Outcome::Filled: answer.creative = std::move(verdict.creative); break;
        case AdSupply::Outcome::Offline:
            answer.error = {AdErrorCode::Network, "Network error: the device is not connected to the internet."};
            break;
        case AdSupply::Outcome::Fault: answer.error = {AdErrorCode::Internal, std::move(verdict.fault.message)}; break;
        case AdSupply::Outcome::NoFill:
            answer.error = {AdErrorCode::NoFill, "No fill: no ad is available for this ad unit right now."};
            break;
    }
    return answer;
}

}  // namespace hw::detail
