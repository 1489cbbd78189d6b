/*
 * Gives each sound test a small game of its own: a key-value store, an audio platform that records
 * voices instead of playing them, and a world on a manual clock. A test writes scene text with
 * WriteScene, loads it with Load and moves time with Frame, then reads the results back through
 * the recording and the mixer. The store, the platform, the title lookup and
 * SoundManager::Instance are global, so two rigs' lifetimes must not be mixed.
 */
#include "SoundRig.h"

#include <fstream>
#include <stdexcept>

#include "audio/SoundTypes.h"
#include "platform/core/Log.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTypes.h"

namespace hw::soundtest {

std::string ManagerScene::Json() const {
    // The playlist is pasted in as it stands and must be a JSON array. Text in extraObjects must
    // end with a comma, since the Title object follows it.
    return R"({
  "objects": [
    {
      "name": "SoundManager",
      "components": [ { "type": "SoundManager", "fields": {
          "masterMixer": "Master",
          "audio_SourceBG": { "ref": "SoundManager/Music" },
          "audio_SourceSFX": { "ref": "SoundManager/Effects" },
          "sound_MainMenuClip": "Open Road",
          "sound_ButtonClip": "click",
          "sound_CoinsCollectClip": "coin",
          "sound_CheckPointClip": "checkpoint",
          "sound__hipHopClips": )" + playlist + R"(,
          "lowestDeciblesBeforeMute": )" + std::to_string(lowest) + R"(,
          "appendPlayerMusic": )" + (appendPlayerMusic ? "true" : "false") + R"( } } ],
      "children": [
        { "name": "Music", "components": [ { "type": "AudioSource", "fields": { "group": "BG", "loop": true } } ] },
        { "name": "Effects", "components": [ { "type": "AudioSource", "fields": { "group": "SFX" } } ] }
      ]
    },
    )" + extraObjects + R"(
    { "name": "Title", "components": [ { "type": "Text", "fields": { "text": "-" } } ] }
  ]
})";
}

SoundRig::SoundRig() {
    Log::SetEcho(false);
    Log::Clear();
    RegisterUiTypes();
    RegisterSoundTypes();

    store = KeyValueStore::Open(dataDir.Path());
    KeyValueStore::SetCurrent(store.get());

    // A short tone stands for the player's own music.
    std::vector<std::int16_t> tone(2 * 4410);
    // A square wave: samples 0 to 99 are 3000, 100 to 199 are -3000, and so on.
    for (std::size_t k = 0; k < tone.size(); ++k) tone[k] = static_cast<std::int16_t>(k % 200 < 100 ? 3000 : -3000);
    test::WriteFlac(musicDir.Path() / (std::string(kPlayerTrack) + ".flac"), tone);
    audio = std::make_unique<AudioPlatform>(std::make_unique<RecordingBackend>(), ClipLibrary(musicDir.Path()));
    AudioPlatform::SetCurrent(audio.get());

    std::filesystem::create_directories(assetDir.Path() / "scenes");
    world = std::make_unique<World>(std::make_unique<ManualClock>(kDt));
    scenes = std::make_unique<SceneLibrary>(assetDir.Path());
    world->SetSceneSource(scenes.get());
    // Looks the title up on every call, because each scene load brings a new Title object.
    SoundManager::songTitleText = [w = world.get()]() -> Text* {
        GameObject* title = w->Find("Title");
        return title ? title->GetComponent<Text>() : nullptr;
    };
}

SoundRig::~SoundRig() {
    // The lookup holds a plain pointer to the world, so it goes first. The world goes before the
    // scene source and the audio platform that its objects use.
    SoundManager::songTitleText = nullptr;
    world.reset();
    scenes.reset();
    audio.reset();
    KeyValueStore::SetCurrent(nullptr);
    store.reset();
}

void SoundRig::WriteScene(const std::string& name, const std::string& json) {
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // Load.
    std::ofstream(assetDir.Path() / "scenes" / (name + ".scene.json")) << json;
}

bool SoundRig::Load(const std::string& name) {
    if (!world->LoadScene(name)) return false;
    // The frame lets deferred work finish, such as the removal of a second manager.
    Frame();
    return true;
}

void SoundRig::Frame(int frames) {
    for (int f = 0; f < frames; ++f) {
        world->Step();
        // Runs after Step, so the sound advances by the time of the frame just made.
        audio->Update(Time::unscaledDeltaTime());
    }
}

float SoundRig::Decibels(const std::string& parameter) {
    float db = 12345.0f;
    if (!mixer().GetFloat(parameter, db)) throw std::logic_error("no mixer parameter " + parameter);
    return db;
}

SoundManager& SoundRig::manager() {
    if (!SoundManager::Instance) throw std::logic_error("no sound manager");
    return *SoundManager::Instance;
}

// Returns a copy, which a test can keep and compare after later frames.
std::optional<RecordingBackend::VoiceState> SoundRig::MusicVoice() {
    const AudioSourceHandle music = manager().audio_SourceBG->handle();
    for (const auto& v : recording().Playing())
        if (v.source == music && !v.oneShot) return v;
    return std::nullopt;
}

std::vector<std::string> SoundRig::EffectStarts() {
    const AudioSourceHandle effects = manager().audio_SourceSFX->handle();
    std::vector<std::string> out;
    for (const AudioEvent& e : recording().EventsOf(AudioEvent::Kind::Start))
        if (e.source == effects && e.oneShot) out.push_back(e.clip);
    return out;
}

std::string SoundRig::Title() { return world->Find("Title")->GetComponent<Text>()->text; }

}  // namespace hw::soundtest
