/*
 * Maps each error code to its enumerator's spelling as a static string that callers need not free.
 */
#include "platform/ads/AdError.h"

namespace hw {

const char* AdErrorCodeName(AdErrorCode code) {
    switch (code) {
        case AdErrorCode::NotInitialized: return "NotInitialized";
        case AdErrorCode::InvalidRequest: return "InvalidRequest";
        case AdErrorCode::Network: return "Network";
        case AdErrorCode::NoFill: return "NoFill";
        case AdErrorCode::Internal: return "Internal";
        case AdErrorCode::AlreadyUsed: return "AlreadyUsed";
        case AdErrorCode::NotReady: return "NotReady";
        case AdErrorCode::AnotherAdShowing: return "AnotherAdShowing";
        case AdErrorCode::ViewerFailed: return "ViewerFailed";
    }
    // Reached only by a value outside the enumerators; without a default label, compilers can warn
    // when a new code lacks a case.
    return "?";
}

}  // namespace hw
