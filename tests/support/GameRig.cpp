/*
 * Stands up a whole game for a test, steps it frame by frame and reads back what happened. The
 * constructor resets process-wide state, starts the store, services and audio, then builds the
 * world over a scene library. Tests write scenes, load one and run frames; loading and timed runs
 * both advance through Frame, so world and audio keep one order everywhere. The lookups throw when
 * their target is missing, so a test stops at the wrong path or name. Teardown runs the other way,
 * world first, since it still points at the library and may use the services.
 */
#include "support/GameRig.h"

#include <fstream>

#include "ads/AdsTypes.h"
#include "audio/SoundManager.h"
#include "audio/SoundTypes.h"
#include "effects/EffectsTypes.h"
#include "gameplay/GameController.h"
#include "gameplay/GameplayTypes.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/MeshRenderer.h"
#include "platform/spline/SplineTypes.h"
#include "platform/tween/TweenTypes.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTypes.h"
#include "platform/vehicle/ControlScheme.h"
#include "platform/vehicle/VehicleTypes.h"
#include "state/PersistedKeys.h"
#include "support/RigServices.h"
#include "support/TempDir.h"
#include "tasks/TaskTypes.h"

namespace hw::test {

// The rig's constructor does not call this, so registration has to happen separately before a
// scene naming these types is loaded.
void RegisterPlaySceneTypes() {
    RegisterUiTypes();
    RegisterTweenTypes();
    RegisterGraphicsTypes();
    RegisterVehicleTypes();
    RegisterSplineTypes();
    RegisterSoundTypes();
    RegisterAdsTypes();
    RegisterTaskTypes();
    RegisterEffectsTypes();
    RegisterGameplayTypes();
}

GameRig::GameRig(const GameRigOptions& options)
    : dir(MakeTempDir(options.folder)), audioFollowsFrames_(options.audioFollowsFrames) {
    Log::SetEcho(false);
    Log::Clear();
    // What a fresh process starts with, whatever an earlier test in this one left.
    Selections::ResetToDefaults();
    ControlScheme::Set(ControlScheme::kTouchButtons);

    musicDir_ = dir / "music";
    StartRigServices(dir, store, services, audio);

    // Ownership is decided once, here: a given folder is never created or written, and WriteAsset
    // checks this flag.
    ownAssets_ = options.assets.empty();
    assetDir_ = ownAssets_ ? dir / "assets" : options.assets;
    if (ownAssets_) std::filesystem::create_directories(assetDir_ / "scenes");
    world = std::make_unique<World>(std::make_unique<ManualClock>(options.frameSeconds));
    scenes = std::make_unique<SceneLibrary>(assetDir_);
    // The world gets a raw pointer, so the library has to outlive it.
    world->SetSceneSource(scenes.get());
    Time::SetTimeScale(1.0f);
}

GameRig::~GameRig() {
    // This pointer is static and would otherwise carry over into the next rig in the process.
    SoundManager::songTitleText = nullptr;
    world.reset();
    scenes.reset();
    StopRigServices(store, services, audio);
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(dir, ec);
    Selections::ResetToDefaults();
}

void GameRig::WriteScene(const std::string& name, const std::string& json) const {
    WriteAsset(std::filesystem::path("scenes") / (name + ".scene.json"), json);
}

std::filesystem::path GameRig::WriteAsset(const std::filesystem::path& relative, const std::string& text) const {
    if (!ownAssets_) throw std::logic_error("this rig reads its scenes from " + assetDir_.string() + ": it writes none there");
    const std::filesystem::path file = assetDir_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << text;
    // A failed open is caught here too, because the stream stays in its failed state through the
    // write.
    if (!out.flush()) throw std::runtime_error("cannot write " + file.string());
    return file;
}

bool GameRig::LoadScene(const std::string& name, int frames) {
    if (!world->LoadScene(name)) return false;
    Frame(frames);
    return true;
}

void GameRig::Frame(int frames) {
    for (int i = 0; i < frames; ++i) {
        world->Step();
        // Unscaled time keeps the audio moving when a test pauses or slows the game through the
        // time scale.
        if (audioFollowsFrames_) audio->Update(Time::unscaledDeltaTime());
    }
}

void GameRig::RunReal(double seconds) {
    // The nanosecond absorbs rounding, which could otherwise cost an extra frame: 0.5 s at 1/64 s
    // a frame is 32 frames.
    const double until = Time::realtimeSinceStartup() + seconds - 1e-9;
    while (Time::realtimeSinceStartup() < until) Frame();
}

GameObject& GameRig::Object(const std::string& path) {
    GameObject* o = world->Find(path);
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
}

std::string GameRig::TextOf(const std::string& path) { return Get<Text>(path).text; }

GameController& GameRig::controller() {
    GameController* gc = GameController::_Instance.Get();
    if (!gc) throw std::runtime_error("no play-scene controller");
    return *gc;
}

float GameRig::Decibels(const std::string& parameter) const {
    float db = 12345.0f;
    if (!audio->mixer().GetFloat(parameter, db)) throw std::logic_error("no mixer parameter " + parameter);
    return db;
}

std::vector<std::string> GameRig::EffectStarts() {
    std::vector<std::string> out;
    SoundManager* sound = SoundManager::Instance.Get();
    if (!sound) return out;
    const AudioSourceHandle effects = sound->audio_SourceSFX->handle();
    for (const AudioEvent& e : recording().EventsOf(AudioEvent::Kind::Start))
        if (e.source == effects && e.oneShot) out.push_back(e.clip);
    return out;
}

int GameRig::LogCount(const std::string& text) const {
    int n = 0;
    // Counts lines, not occurrences: a line holding the text twice adds one, and an empty text
    // matches every line.
    for (const std::string& line : Log::Lines()) n += line.find(text) != std::string::npos ? 1 : 0;
    return n;
}

}  // namespace hw::test
