#pragma once
// What a local ad network is built from. Copied in at construction.
#include "platform/ads/AdInventory.h"
#include "platform/ads/AdNetworkProfile.h"
#include "platform/ads/AdSupply.h"

namespace hw {

class AdClock;
class AdShowRecord;
class AdViewer;
class MainThreadQueue;

struct AdNetworkSetup {
    MainThreadQueue* mainThread = nullptr;  // required: every report is posted here
    AdViewer* viewer = nullptr;             // required: presents full-screen ads
    AdClock* clock = nullptr;               // null: the network keeps its own real clock
    AdShowRecord* record = nullptr;         // null: nothing is recorded
    ReachabilityFn reachability;            // empty: always reachable (2)
    AdNetworkProfile profile;
    AdInventory inventory;                  // default: the built-in creatives
};

}  // namespace hw
