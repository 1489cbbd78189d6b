// What the game pays on the main thread to ask the local ad networks whether an ad is ready:
// the controller asks on every gated call (IsRewaredVideo, ShowInterstitial, CompleteAds).
#include <benchmark/benchmark.h>

#include "platform/ads/AdClock.h"
#include "platform/ads/DeliveryWorker.h"
#include "platform/ads/FirstAdNetwork.h"
#include "platform/ads/PolicyAdViewer.h"
#include "platform/ads/SecondAdNetwork.h"
#include "platform/core/MainThreadQueue.h"

namespace {

struct Rig {
    hw::MainThreadQueue queue;
    hw::AdClock clock{hw::AdClock::Kind::Manual};
    hw::PolicyAdViewer viewer{queue, {}, &clock};

    hw::AdNetworkSetup Setup() {
        hw::AdNetworkSetup setup;
        setup.mainThread = &queue;
        setup.viewer = &viewer;
        setup.clock = &clock;
        return setup;
    }
    void Step(double seconds) {
        clock.Advance(seconds);
        queue.Drain();
    }
};

void BM_InterstitialCanShow(benchmark::State& state) {
    Rig rig;
    hw::FirstAdNetwork network(rig.Setup());
    network.Initialize(nullptr);
    rig.Step(1);
    auto ad = network.CreateInterstitial("inter-1");
    ad->Load(hw::AdRequest{});
    rig.Step(1);
    for (auto _ : state) benchmark::DoNotOptimize(ad->CanShow());
}
BENCHMARK(BM_InterstitialCanShow);

void BM_SecondIsLoaded(benchmark::State& state) {
    Rig rig;
    hw::SecondAdNetwork network(rig.Setup());
    network.Initialize("1234", true, nullptr);
    rig.Step(1);
    for (int i = 0; i < 8; ++i) network.Load("placement-" + std::to_string(i), nullptr);
    network.Load("rewardedVideo", nullptr);
    rig.Step(1);
    for (auto _ : state) benchmark::DoNotOptimize(network.IsLoaded("rewardedVideo"));
}
BENCHMARK(BM_SecondIsLoaded);

void BM_BannerStates(benchmark::State& state) {
    Rig rig;
    hw::FirstAdNetwork network(rig.Setup());
    network.Initialize(nullptr);
    rig.Step(1);
    auto standard = network.CreateBanner("banner-1", hw::BannerSize::Standard, hw::BannerAnchor::TopRight);
    auto rectangle = network.CreateBanner("banner-2", hw::BannerSize::MediumRectangle, hw::BannerAnchor::Center);
    standard->Load(hw::AdRequest{});
    rectangle->Load(hw::AdRequest{});
    rig.Step(1);
    // What the window front end reads once per frame to draw the banners.
    for (auto _ : state) benchmark::DoNotOptimize(network.Banners());
}
BENCHMARK(BM_BannerStates);

// A report's round trip through the worker: schedule, Advance hands it over, the drain runs it.
void BM_ReportRoundTrip(benchmark::State& state) {
    Rig rig;
    hw::DeliveryWorker worker(rig.queue, rig.clock);
    int runs = 0;
    for (auto _ : state) {
        worker.Schedule(0, [&runs] { ++runs; });
        rig.Step(0);
    }
    benchmark::DoNotOptimize(runs);
}
BENCHMARK(BM_ReportRoundTrip);

}  // namespace

BENCHMARK_MAIN();
