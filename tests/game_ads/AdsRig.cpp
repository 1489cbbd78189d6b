/*
 * Builds a small running game around the ad code and moves it on in fixed frames. Construction
 * goes from the store to the services, the world and then the ad platform, because the later parts
 * take pointers into the earlier ones. Tests then make a controller and call Run, which steps the
 * ad clock and the world together until the time has passed. Destruction takes the ads down first
 * and the store last.
 */
#include "AdsRig.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <unistd.h>

#include "ads/AdsTypes.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/ui/UiTypes.h"
#include "state/PersistedKeys.h"
#include "support/TempDir.h"

namespace hw::adstest {
AdsRig::AdsRig(RigOptions options) : dir(test::MakeTempDir("hw-game-ads")) {
    Log::SetEcho(false);
    Log::Clear();
    RegisterUiTypes();
    RegisterAdsTypes();
    Selections::ResetToDefaults();

    store = KeyValueStore::Open(dir);
    KeyValueStore::SetCurrent(store.get());
    Services::Options so;
    so.dataDir = dir;
    so.device = options.device;
    so.headless = true;
    services = std::make_unique<Services>(std::move(so));
    services->reachability.Force(options.reachability);
    Services::SetCurrent(services.get());

    world = std::make_unique<World>(std::make_unique<ManualClock>(kDt));

    AdPlatformOptions ao;
    ao.mainThread = &world->mainThread();
    ao.clock = AdClock::Kind::Manual;
    ao.policy.policy = options.policy;
    ao.viewer = options.viewer;
    ao.profiles = options.profiles;
    // Reads the forced state at each call, so a later SetOnline reaches the networks too.
    ao.reachability = [s = services.get()] { return s->reachability.Current(); };
    ads = std::make_unique<AdPlatform>(std::move(ao));
    AdPlatform::SetCurrent(ads.get());
}

AdsRig::~AdsRig() {
    ads.reset();  // joins the network workers while the queue they post to still exists
    // Objects die while the store and services are still current, so component teardown can still
    // reach them.
    world.reset();
    Services::SetCurrent(nullptr);
    KeyValueStore::SetCurrent(nullptr);
    services.reset();
    store.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

AdsController& AdsRig::MakeController(const Probe::Ids& ids, const std::function<void(AdsController&)>& configure) {
    GameObject& root = world->CreateObject("AdsController");
    GameObject& overlay = world->CreateObject("LoadingScreen");
    overlay.SetParent(&root);
    auto* c = root.AddComponent<AdsController>();
    c->_LoadingScreen = &overlay;
    Probe::SetIds(*c, ids);
    if (configure) configure(*c);
    return *c;
}

AdsController& AdsRig::ReadyController(const Probe::Ids& ids, const std::function<void(AdsController&)>& configure) {
    AdsController& c = MakeController(ids, configure);
    Run(0.5);
    return c;
}

void AdsRig::Frame() {
    ads->AdvanceClock(kDt);
    world->Step();
}

void AdsRig::Run(double seconds) {
    // The 1e-9 absorbs rounding. Run(0.5) steps 8 frames of 1/16 s, and Run(0.1) rounds up to 2.
    const double end = Now() + seconds - 1e-9;
    while (Now() < end) Frame();
}

double AdsRig::Now() const { return Time::realtimeSinceStartup(); }

std::vector<std::string> LogLines() { return Log::Lines(); }

bool Adjacent(const std::vector<std::string>& lines, const std::string& a, const std::string& b) {
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
        if (lines[i] == a && lines[i + 1] == b) return true;
    return false;
}

}  // namespace hw::adstest
