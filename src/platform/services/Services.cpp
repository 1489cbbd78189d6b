/*
 * Builds the set of services from Options and finds the one in force: the active world's if it has
 * one, else a default made on first need.
 */
#include "platform/services/Services.h"

#include <memory>

#include "platform/core/WorldContext.h"
#include "platform/store/DataDir.h"

namespace hw {
namespace {

std::unique_ptr<Services> g_default;

}  // namespace

Services::Services(Options options)
    : device(options.device ? std::move(*options.device) : DeviceInfo::FromMachine()),
      analytics(options.dataDir.empty() ? DefaultDataDir() : options.dataDir),
      urls(UrlOpener::Options{.mode = options.headless ? UrlOpener::Mode::RecordOnly : UrlOpener::Mode::Launch,
                              .program = std::move(options.urlProgram)}) {
    reachability.SetOffline(options.offline);
}

Services::~Services() { WorldContext::Forget(&WorldContext::services, this); }

Services& Services::Current() {
    if (Services* s = WorldContext::Active().services) return *s;
    // The default is kept apart from the world's pointer, so setting that back to nullptr finds
    // the same set again.
    if (!g_default) g_default = std::make_unique<Services>(Options{});
    return *g_default;
}

void Services::SetCurrent(Services* services) { WorldContext::Active().services = services; }

}  // namespace hw
