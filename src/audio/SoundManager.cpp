#include "audio/SoundManager.h"

#include <algorithm>
#include <limits>

#include "platform/audio/AudioPlatform.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Text.h"
#include "state/PersistedKeys.h"

namespace hw {
namespace {

// Two's-complement steps: a scene may give any int32, and the mapping must not overflow.
std::int32_t Wrap(std::uint32_t v) { return static_cast<std::int32_t>(v); }
// Unsigned arithmetic wraps where signed would be undefined. The lowest int32 has no positive
// counterpart and comes back unchanged.
std::int32_t Neg(std::int32_t a) { return Wrap(0u - static_cast<std::uint32_t>(a)); }
std::int32_t Add(std::int32_t a, std::int32_t b) { return Wrap(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b)); }
std::int32_t Mul(std::int32_t a, std::int32_t b) { return Wrap(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b)); }

}  // namespace

// SetVolume and PlaySFXSound take arguments and are not listed here, nor is the radio index.
void SoundManager::Describe(TypeBuilder<SoundManager>& t) {
    t.Field("masterMixer", &SoundManager::masterMixer);
    t.Field("audio_SourceBG", &SoundManager::audio_SourceBG);
    t.Field("audio_SourceSFX", &SoundManager::audio_SourceSFX);
    t.Field("sound_MainMenuClip", &SoundManager::sound_MainMenuClip);
    t.Field("sound_ButtonClip", &SoundManager::sound_ButtonClip);
    t.Field("sound_CoinsCollectClip", &SoundManager::sound_CoinsCollectClip);
    t.Field("sound_CheckPointClip", &SoundManager::sound_CheckPointClip);
    t.Field("sound__hipHopClips", &SoundManager::sound__hipHopClips);
    t.Field("lowestDeciblesBeforeMute", &SoundManager::lowestDeciblesBeforeMute);
    t.Field("appendPlayerMusic", &SoundManager::appendPlayerMusic);
    t.Method("StartMainMenuSound", &SoundManager::StartMainMenuSound);
    t.Method("StartGamePlaySound", &SoundManager::StartGamePlaySound);
    t.Method("StopGamePlaySound", &SoundManager::StopGamePlaySound);
    t.Method("ButtonSound", &SoundManager::ButtonSound);
    t.Method("AllSoundPlay", &SoundManager::AllSoundPlay);
    t.Method("NextSound", &SoundManager::NextSound);
    t.Method("PrevSound", &SoundManager::PrevSound);
}

// With lowest -20 the factor is 20 / 5 = 4. Volume 50 gives 4 * 50 / 20 = 10, so -10 dB; volume
// 100 gives 0 dB; volume 1 truncates to 0 and stays at -20 dB.
float SoundManager::VolumeToDecibels(std::int32_t lowest, std::int32_t volume) {
    if (volume == 0) return kSilenceDecibels;
    // Division by a positive constant truncates toward zero and cannot overflow.
    return static_cast<float>(Add(lowest, Mul(Neg(lowest) / 5, volume) / 20));
}

void SoundManager::OnCreate() {
    if (!Instance) {
        Instance = this;
        world().KeepAcrossLoads(gameObject());
        // Only the manager that becomes Instance extends its playlist, and a track already in it
        // is not added twice.
        if (appendPlayerMusic)
            for (const ClipPtr& track : AudioPlatform::Current().clips().UserTracks())
                if (std::find(sound__hipHopClips.begin(), sound__hipHopClips.end(), track) == sound__hipHopClips.end())
                    sound__hipHopClips.push_back(track);
    } else {
        // From here on this object must not be relied on, which is why the volumes below go
        // through Instance.
        world().Destroy(gameObject());
    }
    // Every scene carrying a manager re-applies the stored volumes, through the one that lives on.
    if (Instance) {
        const KeyValueStore& store = KeyValueStore::Current();
        Instance->SetVolume("BG", VolumePercent(store.GetFloat(keys::Volume, keys::kVolumeDefault)));
        Instance->SetVolume("SFX", VolumePercent(store.GetFloat(keys::SFX, keys::kSfxDefault)));
    }
}

void SoundManager::StartMainMenuSound() {
    radio_ = false;
    audio_SourceBG->SetLoop(true);
    audio_SourceBG->SetClip(sound_MainMenuClip);
    audio_SourceBG->Play();
}

void SoundManager::StartGamePlaySound() {
    // Without a playlist there is nothing to play: the music stops, as for an empty entry 0.
    radio_ = true;
    playing_ = sound__hipHopClips.empty() ? -1 : 0;
    audio_SourceBG->SetLoop(false);
    audio_SourceBG->SetClip(sound__hipHopClips.empty() ? nullptr : sound__hipHopClips.front());
    audio_SourceBG->Play();
}

void SoundManager::StopGamePlaySound() {
    radio_ = false;
    audio_SourceBG->Stop();
}

void SoundManager::OnFrame() {
    // Only a track that played and ended moves on: the radio switched off (i = -1) stays where the
    // radio button left it, and a stopped radio stays stopped.
    if (!radio_ || i < 0 || playing_ < 0) return;
    AudioSource* music = audio_SourceBG.Get();
    if (!music || music->isPlaying() || !music->clip()) return;
    i = FollowingTrack();
    PlayTrack(i);
}

std::int32_t SoundManager::FollowingTrack() const {
    const std::int32_t n = TrackCount();
    if (n <= 1) return 0;
    if (KeyValueStore::Current().GetInt(keys::RadioShuffle, 0) == 1) {
        // Any track but the one that just ended.
        const std::int32_t pick = Random::Range(0, n - 1);
        return pick >= playing_ ? pick + 1 : pick;
    }
    return playing_ >= n - 1 ? 0 : playing_ + 1;
}

void SoundManager::ButtonSound() { PlaySFXSound(sound_ButtonClip); }

void SoundManager::PlaySFXSound(ClipPtr audioClip) {
    if (!audioClip) return;  // a scene without that clip stays silent
    audio_SourceSFX->PlayOneShot(std::move(audioClip));
}

void SoundManager::SetVolume(const std::string& Mixer, std::int32_t volume) {
    AudioMixer* mixer = masterMixer.Get();
    // A manager without a mixer, or a mixer without that parameter, leaves the volume as it is.
    if (!mixer || !mixer->Has(Mixer)) return;
    mixer->SetFloat(Mixer, VolumeToDecibels(lowestDeciblesBeforeMute, volume));
}

// The signed result matters: an empty playlist makes n - 1 equal -1, which compares correctly with
// i = -1.
std::int32_t SoundManager::TrackCount() const {
    return static_cast<std::int32_t>(
        std::min<std::size_t>(sound__hipHopClips.size(), std::numeric_limits<std::int32_t>::max()));
}

void SoundManager::NextSound() {
    ButtonSound();
    const std::int32_t n = TrackCount();
    // With four tracks, 3 wraps to 0, and -1 (radio off) also goes to 0. The source volume is not
    // touched.
    i = i >= n - 1 ? 0 : i + 1;
    PlayRadioTrack();
}

void SoundManager::PrevSound() {
    ButtonSound();
    const std::int32_t n = TrackCount();
    // With four tracks, both 0 and -1 go to 3. An empty playlist gives -1, which PlayRadioTrack
    // ignores.
    i = i <= 0 ? n - 1 : i - 1;
    PlayRadioTrack();
}

// With four tracks starting at 0, presses give 1, 2, 3, then off (-1), then 0 again with the
// volume restored.
void SoundManager::AllSoundPlay() {
    ButtonSound();
    const std::int32_t n = TrackCount();
    if (i >= n - 1) {
        // After the last track the radio goes off.
        i = -1;
        // The radio is muted, not stopped: the source keeps its clip.
        audio_SourceBG->SetVolume(0.0f);
        return;
    }
    i = i + 1;
    PlayRadioTrack();
    // Only a silent source is raised to 1, so a volume already above zero is kept.
    if (audio_SourceBG->volume() <= 0.0f) audio_SourceBG->SetVolume(1.0f);
}

void SoundManager::PlayRadioTrack() { PlayTrack(i); }

void SoundManager::PlayTrack(std::int32_t index) {
    // An empty entry (or an index left from a longer playlist) moves the index, plays nothing and
    // keeps the title.
    if (index < 0 || index >= TrackCount()) return;
    const ClipPtr track = sound__hipHopClips[static_cast<std::size_t>(index)];
    radio_ = true;
    playing_ = index;
    if (!track) return;
    audio_SourceBG->SetLoop(false);
    audio_SourceBG->SetClip(track);
    audio_SourceBG->Play();
    if (songTitleText)
        if (Text* title = songTitleText()) title->SetText(track->Name());
}

}  // namespace hw
