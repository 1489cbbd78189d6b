// What one gated ShowInterstitial call costs the frame that makes it: stopped by suppression
// (the store read), and online with an interstitial loaded (the whole gate, then the show).
// Goal: under 5 µs. The real store (SQLite in a temporary folder), the local networks on a
// manual clock and a World as the game runs them; reachability forced, as a profile would, or
// read from the machine.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <unistd.h>

#include "ads/AdsController.h"
#include "ads/AdsTypes.h"
#include "platform/ads/AdPlatform.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/services/Services.h"
#include "platform/store/KeyValueStore.h"

namespace hw {
namespace {

class Game {
public:
    explicit Game(bool forceReachability, AdClock::Kind clock = AdClock::Kind::Manual) {
        std::string pattern = (std::filesystem::temp_directory_path() / "hw-bench-ads-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        dir_ = pattern;
        Log::SetEcho(false);
        RegisterAdsTypes();
        store_ = KeyValueStore::Open(dir_);
        KeyValueStore::SetCurrent(store_.get());
        Services::Options so;
        so.dataDir = dir_;
        so.device = DeviceInfo{"Bench Phone", 4096, 30, false};
        so.headless = true;
        services_ = std::make_unique<Services>(std::move(so));
        if (forceReachability) services_->reachability.Force(Reachability::kLocalArea);
        Services::SetCurrent(services_.get());
        world_ = std::make_unique<World>();

        AdPlatformOptions ao;
        ao.mainThread = &world_->mainThread();
        ao.clock = clock;
        ao.reachability = [] { return Reachability::kLocalArea; };  // the networks themselves always fill
        for (AdNetworkProfile* p : {&ao.profiles.first, &ao.profiles.second}) {
            p->initDelaySeconds = 0;
            p->loadDelaySeconds = 0;
        }
        ads_ = std::make_unique<AdPlatform>(std::move(ao));
        AdPlatform::SetCurrent(ads_.get());

        GameObject& root = world_->CreateObject("AdsController");
        GameObject& overlay = world_->CreateObject("LoadingScreen");
        overlay.SetParent(&root);
        controller_ = root.AddComponent<AdsController>();
        controller_->_LoadingScreen = &overlay;
        controller_->TestIds = true;  // non-empty unit ids
        controller_->OnAdLoadedEvent->AddListener([this] { loaded_ = true; });
        world_->Step();  // start-up
        Settle();
    }
    ~Game() {
        ads_.reset();
        world_.reset();
        Services::SetCurrent(nullptr);
        KeyValueStore::SetCurrent(nullptr);
        services_.reset();
        store_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    AdsController& ads() { return *controller_; }
    KeyValueStore& store() { return *store_; }
    // Hands over and runs every report due, until nothing more comes (a shown ad closes, the
    // next one is requested and loads). On a real clock the worker hands over on its own.
    void Settle() {
        for (int i = 0; i < 64; ++i) {
            ads_->AdvanceClock(0);
            if (world_->mainThread().Empty() && ads_->first().PendingReports() == 0) return;
            world_->mainThread().Drain();
        }
    }
    // An interstitial is loaded and nothing is on screen.
    void PrepareLoadedInterstitial() {
        loaded_ = false;
        controller_->ShowInterstitial();  // requests when nothing is loaded
        Settle();
        while (!loaded_ || ads_->first().IsPresenting()) Settle();
    }
    bool Presenting() { return ads_->first().IsPresenting(); }
    FirstAdNetwork& first() { return ads_->first(); }

private:
    std::filesystem::path dir_;
    std::unique_ptr<KeyValueStore> store_;
    std::unique_ptr<Services> services_;
    std::unique_ptr<World> world_;
    std::unique_ptr<AdPlatform> ads_;
    AdsController* controller_ = nullptr;
    bool loaded_ = false;
};

void BM_ShowInterstitialSuppressed(benchmark::State& state) {
    Game game(state.range(0) != 0);
    game.store().SetInt("isAdsPlay", 1);
    for (auto _ : state) game.ads().ShowInterstitial();
    if (game.Presenting()) state.SkipWithError("suppressed, yet an ad is on screen");
}
BENCHMARK(BM_ShowInterstitialSuppressed)->ArgName("forcedReachability")->Arg(1)->Arg(0);

// Each timed call shows a freshly loaded interstitial; getting it loaded is not timed.
void BM_ShowInterstitialOnlineLoaded(benchmark::State& state) {
    Game game(state.range(0) != 0);
    for (auto _ : state) {
        game.PrepareLoadedInterstitial();
        const auto begin = std::chrono::steady_clock::now();
        game.ads().ShowInterstitial();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
        if (!game.Presenting()) {
            state.SkipWithError("the loaded interstitial was not shown");
            break;
        }
    }
}
// Fixed iteration counts: loading between the timed calls costs far more than the calls.
BENCHMARK(BM_ShowInterstitialOnlineLoaded)->ArgName("forcedReachability")->Arg(1)->Iterations(20000)->UseManualTime();
BENCHMARK(BM_ShowInterstitialOnlineLoaded)->ArgName("forcedReachability")->Arg(0)->Iterations(2000)->UseManualTime();

// The same on the window's real clock, where the networks' worker thread is awake: the show
// hands its opening report over itself and does not wait for the worker.
void BM_ShowInterstitialOnlineLoadedRealClock(benchmark::State& state) {
    Game game(true, AdClock::Kind::Real);
    for (auto _ : state) {
        game.PrepareLoadedInterstitial();
        const auto begin = std::chrono::steady_clock::now();
        game.ads().ShowInterstitial();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
        if (!game.Presenting()) {
            state.SkipWithError("the loaded interstitial was not shown");
            break;
        }
    }
}
BENCHMARK(BM_ShowInterstitialOnlineLoadedRealClock)->Iterations(5000)->UseManualTime();

// The full four-test gate online, followed by a call that costs next to nothing (hiding a
// banner): the controller's own share of a gated call.
void BM_FullGateThenHideBanner(benchmark::State& state) {
    Game game(state.range(0) != 0);
    game.ads().ShowBanner();  // requests; it loads at once
    game.Settle();
    for (auto _ : state) game.ads().HideBanner();
    if (game.first().Banners().empty() || game.first().Banners()[0].visible) state.SkipWithError("no hidden banner");
}
BENCHMARK(BM_FullGateThenHideBanner)->ArgName("forcedReachability")->Arg(1)->Arg(0);

// The same show made on the network directly, without the controller: what of the figure above
// is the network's own call (it hands the opening report to its worker thread).
void BM_NetworkShowAlone(benchmark::State& state) {
    Game game(true);
    for (auto _ : state) {
        auto ad = game.first().CreateInterstitial("bench/interstitial");
        ad->Load(AdRequest{});
        while (!ad->CanShow() || game.Presenting()) game.Settle();
        const auto begin = std::chrono::steady_clock::now();
        ad->Show();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
        game.Settle();
    }
}
BENCHMARK(BM_NetworkShowAlone)->Iterations(20000)->UseManualTime();

}  // namespace
}  // namespace hw

BENCHMARK_MAIN();
