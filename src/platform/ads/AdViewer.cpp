/*
 * Gives each outcome of a full-screen ad a readable name, and "?" for a value outside the
 * enumeration.
 */
#include "platform/ads/AdViewer.h"

namespace hw {

const char* AdOutcomeName(AdOutcome outcome) {
    switch (outcome) {
        case AdOutcome::WatchedToEnd: return "watched to end";
        case AdOutcome::Skipped: return "skipped";
        case AdOutcome::ClosedEarly: return "closed early";
        case AdOutcome::Failed: return "failed";
    }
    return "?";
}

}  // namespace hw
