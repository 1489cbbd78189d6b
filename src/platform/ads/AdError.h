#pragma once
// A first-network failure: a code for code and a message for the log.
#include <string>

namespace hw {

enum class AdErrorCode {
    NotInitialized,    // loaded before Initialize reported ready
    InvalidRequest,    // empty ad unit id
    Network,           // the device is offline
    NoFill,            // the network had no ad for the request
    Internal,          // an injected failure of the profile
    AlreadyUsed,       // a full-screen ad object loads once and shows once
    NotReady,          // shown before loaded, or after it was shown
    AnotherAdShowing,  // this network already has a full-screen ad on screen
    ViewerFailed,      // the viewer could not present it
};
const char* AdErrorCodeName(AdErrorCode code);

struct AdError {
    AdErrorCode code = AdErrorCode::Internal;
    std::string message;  // the text a log line carries after "...with error: "
};

}  // namespace hw
