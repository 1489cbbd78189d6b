#pragma once
// The desktop's stand-ins for the phone's services, in one place for game code to reach:
// Services::Current().analytics.Send("GameStarted"), .reachability.Current(), ...
// Main thread only.
#include <filesystem>
#include <optional>
#include <string>

#include "platform/services/Activity.h"
#include "platform/services/Analytics.h"
#include "platform/services/DeviceInfo.h"
#include "platform/services/Reachability.h"
#include "platform/services/UrlOpener.h"

namespace hw {

class Services {
public:
    struct Options {
        std::filesystem::path dataDir;      // empty: DefaultDataDir()
        std::optional<DeviceInfo> device;   // none: DeviceInfo::FromMachine()
        bool offline = false;
        bool headless = false;              // addresses are recorded, never opened
        std::string urlProgram = "xdg-open";
    };

    explicit Services(Options options);
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;
    ~Services();  // no context keeps pointing here

    // The services of the active world (WorldContext.h). Without SetCurrent, a default set
    // (machine facts, default data dir, browser launching) made on first use.
    static Services& Current();
    // For the active world (or, before any world, for the worlds made next). Not owned; nullptr
    // goes back to the default set.
    static void SetCurrent(Services* services);

    DeviceInfo device;  // tests and profiles may change it at any time
    Analytics analytics;
    Reachability reachability;
    UrlOpener urls;
    Activity currentActivity;
    bool quitRequested = false;  // see App
};

}  // namespace hw
