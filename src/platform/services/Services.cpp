#include "platform/services/Services.h"

#include <memory>

#include "platform/store/DataDir.h"

namespace hw {
namespace {

Services* g_current = nullptr;
std::unique_ptr<Services> g_default;

}  // namespace

Services::Services(Options options)
    : device(options.device ? std::move(*options.device) : DeviceInfo::FromMachine()),
      analytics(options.dataDir.empty() ? DefaultDataDir() : options.dataDir),
      urls(UrlOpener::Options{.mode = options.headless ? UrlOpener::Mode::RecordOnly : UrlOpener::Mode::Launch,
                              .program = std::move(options.urlProgram)}) {
    reachability.SetOffline(options.offline);
}

Services& Services::Current() {
    if (g_current) return *g_current;
    if (!g_default) g_default = std::make_unique<Services>(Options{});
    return *g_default;
}

void Services::SetCurrent(Services* services) { g_current = services; }

}  // namespace hw
