#include "app/Session.h"

#include <cstdio>
#include <stdexcept>

#include "platform/core/Log.h"
#include "platform/ads/AdPlatform.h"
#include "platform/audio/AudioPlatform.h"
#include "platform/core/Random.h"
#include "platform/scene/SceneLibrary.h"
#include "platform/ui/UiSystem.h"
#include "platform/services/App.h"
#include "platform/services/Services.h"
#include "platform/store/DataDir.h"
#include "platform/store/KeyValueStore.h"
#include "state/PersistedKeys.h"

namespace hw {

struct Session::Platform {
    std::unique_ptr<Services> services;
    std::unique_ptr<SceneLibrary> scenes;
    std::unique_ptr<AudioPlatform> audio;
    std::unique_ptr<AdPlatform> ads;  // posts to the World's queue: made after it, gone before it
};

Session::Session(const AppOptions& options, std::unique_ptr<Clock> clock, AdViewer* adViewer) : options_(options) {
    RegisterAllTypes();
    ScriptCommands::RegisterAll();
    // The whole script is checked before anything starts.
    if (!options.script.empty()) {
        script_ = std::make_unique<ScriptRunner>();
        std::string error;
        if (!script_->Load(options.script, error)) throw std::runtime_error(error);
    }
    Random::Seed(options.seed);

    dataDir_ = options.dataDir.empty() ? DefaultDataDir() : std::filesystem::path(options.dataDir);
    const std::filesystem::path& dataDir = dataDir_;
    // An unusable data directory does not keep the game from starting: the store is kept in
    // memory for the run and the player is told on screen where and why.
    store_ = KeyValueStore::OpenOrInMemory(dataDir);
    platform_ = std::make_unique<Platform>();
    Services::Options so;
    so.dataDir = dataDir;
    if (!options.device.empty()) so.device = DeviceInfo::LoadProfile(options.device, DeviceInfo::FromMachine());
    so.offline = options.offline;
    so.headless = options.headless;
    platform_->services = std::make_unique<Services>(std::move(so));

    // The world's context holds the run's services; what follows installs into it.
    WorldContext context;
    context.store = store_.get();
    context.services = platform_->services.get();
    const bool manualClock = dynamic_cast<ManualClock*>(clock.get()) != nullptr;
    world_ = std::make_unique<World>(std::move(clock), context);
    if (options.headless && !manualClock)
        Log::Error("a headless run needs a manual clock; the ad networks' clock will not advance");
    platform_->audio = InstallAudio(options.headless, options.musicDir);
    platform_->scenes = std::make_unique<SceneLibrary>();
    world_->SetSceneSource(platform_->scenes.get());
    AdPlatformOptions ao;
    ao.mainThread = &world_->mainThread();
    ao.clock = options.headless ? AdClock::Kind::Manual : AdClock::Kind::Real;
    if (auto policy = ParseViewerPolicy(options.adViewer)) ao.policy.policy = *policy;
    ao.profileFile = options.adProfile;
    ao.viewer = adViewer;
    ao.reachability = [s = platform_->services.get()] { return s->reachability.Current(); };
    platform_->ads = std::make_unique<AdPlatform>(std::move(ao));
    AdPlatform::SetCurrent(platform_->ads.get());

    // Headless runs lay the interface out on the reference screen; the window sets its own size.
    UiSystem::Of(*world_).SetScreenSize({static_cast<float>(options.width), static_cast<float>(options.height)});

}

Session::~Session() {
    platform_->ads.reset();  // joins the networks' workers while the queue they post to exists
    world_.reset();          // the run's context goes with it
}

void Session::BeforeFrame() {
    // The headless manual clock advances by the frame's fixed delta; a real clock needs nothing.
    if (!options_.headless) return;
    if (const auto* manual = dynamic_cast<const ManualClock*>(&world_->clock()))
        platform_->ads->AdvanceClock(manual->Delta());
}

void Session::AfterFrame() {
    AudioPlatform::Current().Update(Time::unscaledDeltaTime());
    store_->RetryIfDue();  // values the file did not take yet
    // A link whose launcher failed (no browser) shows its notice.
    platform_->services->urls.Poll();
}

bool Session::QuitRequested() const { return App::QuitRequested(); }

bool Session::LoadStartScene() {
    const std::string name = options_.scene.empty() ? std::string(scenes::Splash) : options_.scene;
    return world_->LoadScene(name);
}

bool Session::AdvanceScript(ScriptEnv& env) {
    if (!script_) return false;
    // A script plays the scene the player sees: the start scene built and through its first frame.
    if (world_->frame() == 0 || world_->SceneLoadPending()) {
        if (!scriptStarted_) return true;
    }
    scriptStarted_ = true;
    return script_->Advance(env);
}

int Session::ScriptStatus() const {
    if (!script_) return 0;
    if (script_->Failed()) {
        std::fprintf(stderr, "script failed: %s\n", script_->FailureMessage().c_str());
        return 1;
    }
    if (!script_->Finished()) {
        const std::string at = script_->Position();
        std::fprintf(stderr, "script did not finish: %s\n  the run ended after %llu frames%s\n",
                     at.empty() ? options_.script.c_str() : at.c_str(), static_cast<unsigned long long>(world_->frame()),
                     QuitRequested() ? " (the game quit)" : options_.frames ? " (--frames)" : "");
        return 1;
    }
    return 0;
}

}  // namespace hw
