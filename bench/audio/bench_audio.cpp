// Costs of the audio layer: rendering the built-in clips (once per process in the game), listing
// the player's music folder, and re-applying gains when a mixer slider moves.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <string>

#include "content/GameSounds.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/BuiltInClips.h"
#include "platform/audio/RecordingBackend.h"
#include "platform/audio/UserMusic.h"

namespace {

void BM_RenderClip(benchmark::State& state, std::string name) {
    double seconds = 0.0;
    for (auto _ : state) {
        hw::ClipPtr clip = hw::BuiltInClips::Generate(name);
        seconds = clip->LengthSeconds();
        benchmark::DoNotOptimize(clip);
    }
    state.counters["clip_s"] = seconds;
    // Seconds of music rendered per second of work.
    state.counters["x_realtime"] = benchmark::Counter(seconds, benchmark::Counter::kIsIterationInvariantRate);
}

// What RadioPlaylist() costs on a cold start: every radio track rendered side by side.
void BM_RenderRadioInParallel(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<std::future<hw::ClipPtr>> renders;
        for (std::string_view name : hw::BuiltInClips::RadioTracks())
            renders.push_back(std::async(std::launch::async, [n = std::string(name)] { return hw::BuiltInClips::Generate(n); }));
        for (auto& r : renders) benchmark::DoNotOptimize(r.get());
    }
}
BENCHMARK(BM_RenderRadioInParallel)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_ListUserMusic(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / ("haulway-bench-music-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    for (int i = 0; i < state.range(0); ++i) {
        std::ofstream(dir / ("track " + std::to_string(i) + (i % 3 == 0 ? ".ogg" : i % 3 == 1 ? ".mp3" : ".flac")));
        std::ofstream(dir / ("cover " + std::to_string(i) + ".jpg"));
    }
    for (auto _ : state) benchmark::DoNotOptimize(hw::ListUserMusic(dir));
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ListUserMusic)->Arg(200)->Unit(benchmark::kMicrosecond);

// A settings slider drag: one mixer change per frame with many sounds playing.
void BM_MixerChangeReappliesGains(benchmark::State& state) {
    hw::AudioService audio(std::make_unique<hw::RecordingBackend>());
    const hw::ClipPtr clip = hw::AudioClip::FromSamples("tone", std::vector<std::int16_t>(44100 * 2), 2);
    std::vector<hw::AudioSourceHandle> sources;
    for (int i = 0; i < state.range(0); ++i) {
        sources.push_back(audio.CreateSource(i % 2 ? "BG" : "SFX"));
        audio.SetClip(sources.back(), clip);
        audio.SetLoop(sources.back(), true);
        audio.Play(sources.back());
        audio.PlayOneShot(sources.back(), clip);
    }
    float db = 0.0f;
    for (auto _ : state) {
        db = db < -40.0f ? 0.0f : db - 0.5f;
        audio.Mixer().SetFloat("SFX", db);
    }
}
BENCHMARK(BM_MixerChangeReappliesGains)->Arg(64)->Unit(benchmark::kMicrosecond);

const int kRegistered = [] {
    hw::RegisterGameSounds();
    for (std::string_view name : hw::BuiltInClips::Names())
        benchmark::RegisterBenchmark(("BM_RenderClip/" + std::string(name)).c_str(), BM_RenderClip, std::string(name))
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.5);
    return 0;
}();

}  // namespace

BENCHMARK_MAIN();
