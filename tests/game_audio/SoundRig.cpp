/*
 * Prepares what a sound test needs before its first scene: registered component types, a file in
 * the player's music folder and the hook that finds the song title. A test then writes the text
 * from Json() as a scene and loads it, which creates the manager, and reads results through
 * manager() and MusicVoice(). Types must be registered before a scene that names them loads.
 */
#include "SoundRig.h"

#include <stdexcept>
#include <vector>

#include "audio/SoundTypes.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTypes.h"

namespace hw::soundtest {

// The playlist and extra objects are pasted in as they stand, so they must already be valid JSON
// text.
std::string ManagerScene::Json() const {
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

SoundRig::SoundRig() : GameRig({.folder = "hw-sound", .frameSeconds = kDt}) {
    RegisterUiTypes();
    RegisterSoundTypes();

    // A short tone stands for the player's own music.
    std::vector<std::int16_t> tone(2 * 4410);
    for (std::size_t k = 0; k < tone.size(); ++k) tone[k] = static_cast<std::int16_t>(k % 200 < 100 ? 3000 : -3000);
    std::filesystem::create_directories(musicDir());
    test::WriteFlac(musicDir() / (std::string(kPlayerTrack) + ".flac"), tone);
    // Has to follow the write, or the scan would miss the new file.
    audio->clips().RescanUserMusic();

    // Looks the title up on each call, so it follows scene loads. The captured pointer is good
    // only while this rig's world lives.
    SoundManager::songTitleText = [w = world.get()]() -> Text* {
        GameObject* title = w->Find("Title");
        return title ? title->GetComponent<Text>() : nullptr;
    };
}

SoundManager& SoundRig::manager() {
    if (!SoundManager::Instance) throw std::logic_error("no sound manager");
    return *SoundManager::Instance;
}

// Returns a copy, so a test can keep it and compare voice ids later.
std::optional<RecordingBackend::VoiceState> SoundRig::MusicVoice() {
    const AudioSourceHandle music = manager().audio_SourceBG->handle();
    for (const auto& v : recording().Playing())
        if (v.source == music && !v.oneShot) return v;
    return std::nullopt;
}

}  // namespace hw::soundtest
