#pragma once
// What `haulway` was asked to do, and the two front ends that do it.
#include <cstdint>
#include <optional>
#include <string>

namespace hw {

struct AppOptions {
    bool headless = false;
    std::optional<long long> frames;  // stop after this many frames
    std::string dataDir;              // empty: $XDG_DATA_HOME/haulway
    std::string scene;                // start scene
    std::uint64_t seed = 20261223;
    std::string script;
    bool offline = false;
    std::string device;               // device profile file
    std::string adViewer = "complete";
    std::string adProfile;            // ad network profile file
    std::string musicDir;
    int width = 1280;
    int height = 720;
    std::string quality;              // "low", "medium", "high"; empty: the stored setting or the machine's
};

// Both return the process exit status: 0 when the run (and its script) finished, 1 when a
// script expectation failed, 2 when the game could not start.
int RunHeadless(const AppOptions& options);
int RunWindow(const AppOptions& options);

}  // namespace hw
