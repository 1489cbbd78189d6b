/*
 * Keeps a table of sound sources and turns calls on them into voices on one device, with gains
 * worked out from the source's volume and its mixer group. Callers hold a slot and a generation;
 * most calls resolve these through Get, which throws for a dead handle. Mixer changes come back
 * through a listener that re-applies gains to what is already playing. A source remembers its
 * voice ids until they are stopped or Update finds them ended, so without a regular Update
 * finished one-shots pile up in its list.
 */
#include "platform/audio/AudioService.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "platform/core/Handle.h"
#include "platform/core/Log.h"

namespace hw {

AudioService::AudioService(std::unique_ptr<AudioDevice> device, AudioMixer mixer)
    : device_(std::move(device)), mixer_(std::move(mixer)) {
    if (!device_) throw std::invalid_argument("AudioService needs a device (use a RecordingBackend when headless)");
    // The listener captures this, so the service must stay at one address; the deleted copy
    // operations see to that.
    mixer_.SetChangeListener([this](const std::string& group) { OnMixerChange(group); });
}

AudioService::~AudioService() {
    // Runs in the destructor body because device_ still exists here; members are destroyed only
    // afterwards.
    for (Source& s : sources_)
        if (s.alive) StopAll(s);
}

AudioSourceHandle AudioService::HandleOf(std::size_t index) const {
    // Slots count from 1, which leaves slot 0 for the null handle: sources_[0] is slot 1.
    return {static_cast<std::uint32_t>(index + 1), sources_[index].generation};
}

AudioService::Source& AudioService::Get(AudioSourceHandle source, const char* operation) {
    // Casting const away is sound because this overload runs on a non-const service, whose sources
    // are themselves non-const.
    return const_cast<Source&>(std::as_const(*this).Get(source, operation));
}

const AudioService::Source& AudioService::Get(AudioSourceHandle source, const char* operation) const {
    if (!IsAlive(source))
        throw DeadHandleError(std::string("AudioService::") + operation +
                              ": dead or null sound source handle; the source was destroyed (test IsAlive first)");
    // The reference points into a vector, so it must not be kept across CreateSource, which may
    // reallocate it.
    return sources_[source.slot - 1];
}

bool AudioService::IsAlive(AudioSourceHandle source) const {
    // Slot 0 has to be turned away before the subtraction below, which would wrap round to a huge
    // index.
    if (source.slot == 0 || source.slot > sources_.size()) return false;
    const Source& s = sources_[source.slot - 1];
    return s.alive && s.generation == source.generation;
}

AudioSourceHandle AudioService::CreateSource(std::string_view group) {
    // An unknown group only earns a warning; the source is still created and keeps the group name.
    if (!group.empty() && !mixer_.Has(group))
        Log::Warning("Audio: source routed to mixer group \"" + std::string(group) +
                     "\", which the mixer does not expose; it plays unattenuated");
    std::size_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = sources_.size();
        sources_.emplace_back();
    }
    Source& s = sources_[index];
    // The reset clears what the slot's former owner left, but the generation must survive it.
    // After one destroy the slot is at generation 2; falling back to 1 would bring the first
    // handle back to life.
    const std::uint32_t generation = s.generation;
    s = Source{};
    s.generation = generation;
    s.alive = true;
    s.group = std::string(group);
    return HandleOf(index);
}

void AudioService::DestroySource(AudioSourceHandle source) {
    if (!IsAlive(source)) return;
    Source& s = sources_[source.slot - 1];
    StopAll(s);
    s.alive = false;
    s.clip.reset();
    // A new generation, so the old handle stays dead when the slot is reused.
    ++s.generation;
    // On wrap-around 0 is skipped, so no live source carries generation 0.
    if (s.generation == 0) s.generation = 1;
    free_.push_back(source.slot - 1);
}

void AudioService::SetClip(AudioSourceHandle source, ClipPtr clip) {
    Source& s = Get(source, "SetClip");
    // Compares pointers, not names: setting the same clip again lets it play on undisturbed.
    if (s.clip == clip) return;
    // The clip a source holds is the one it plays: the radio shows its name as the song title.
    if (s.voice) {
        device_->Stop(s.voice);
        s.voice = 0;
    }
    s.clip = std::move(clip);
}

ClipPtr AudioService::Clip(AudioSourceHandle source) const { return Get(source, "Clip").clip; }

void AudioService::SetVolume(AudioSourceHandle source, float volume) {
    Source& s = Get(source, "SetVolume");
    // Tested before the clamp, which compares and so cannot be relied on to remove a NaN.
    if (std::isnan(volume)) {
        Log::Warning("Audio: source volume set to NaN; keeping " + std::to_string(s.volume));
        return;
    }
    s.volume = std::clamp(volume, 0.0f, 1.0f);
    ApplyGains(s);
}

float AudioService::Volume(AudioSourceHandle source) const { return Get(source, "Volume").volume; }

void AudioService::SetLoop(AudioSourceHandle source, bool loop) { Get(source, "SetLoop").loop = loop; }

bool AudioService::Loop(AudioSourceHandle source) const { return Get(source, "Loop").loop; }

const std::string& AudioService::Group(AudioSourceHandle source) const { return Get(source, "Group").group; }

void AudioService::SetPitch(AudioSourceHandle source, float pitch) {
    Source& s = Get(source, "SetPitch");
    // Passes the current volume back in, so only the pitch changes, and the source is marked as
    // variable pitch on the way.
    Modulate(source, s.volume, pitch);
}

float AudioService::Pitch(AudioSourceHandle source) const { return Get(source, "Pitch").pitch; }

void AudioService::Modulate(AudioSourceHandle source, float volume, float pitch) {
    Source& s = Get(source, "Modulate");
    if (!std::isnan(volume)) s.volume = std::clamp(volume, 0.0f, 1.0f);
    if (!std::isnan(pitch)) s.pitch = std::clamp(pitch, kMinPitch, kMaxPitch);
    // Play hands this flag to the device when it starts a voice. Nothing here clears it until the
    // slot is reused, so one pitch change marks all later plays of the source.
    s.variablePitch = true;
    const float gain = s.volume * mixer_.GroupGain(s.group);
    if (s.voice) device_->Modulate(s.voice, gain, s.pitch);
    // One-shots follow the volume but stay at pitch 1; only the source's own clip is bent.
    for (const OneShot& o : s.oneShots) device_->Modulate(o.voice, gain * o.scale, 1.0f);
}

float AudioService::EffectiveGain(AudioSourceHandle source) const {
    const Source& s = Get(source, "EffectiveGain");
    return s.volume * mixer_.GroupGain(s.group);
}

void AudioService::Play(AudioSourceHandle source) {
    Source& s = Get(source, "Play");
    // Comes before the clip test, so Play on a source without a clip still silences the old voice.
    if (s.voice) {
        device_->Stop(s.voice);
        s.voice = 0;
    }
    if (!s.clip) return;
    s.voice = device_->Start(
        {s.clip, s.volume * mixer_.GroupGain(s.group), s.loop, false, source, s.pitch, s.variablePitch});
}

void AudioService::Stop(AudioSourceHandle source) { StopAll(Get(source, "Stop")); }

bool AudioService::IsPlaying(AudioSourceHandle source) const {
    const Source& s = Get(source, "IsPlaying");
    return s.voice != 0 && device_->IsPlaying(s.voice);
}

void AudioService::PlayOneShot(AudioSourceHandle source, ClipPtr clip, float volumeScale) {
    Source& s = Get(source, "PlayOneShot");
    if (!clip) {
        Log::Warning("Audio: PlayOneShot without a clip; nothing played");
        return;
    }
    // A NaN scale counts as 1 and a negative one as 0. There is no upper limit: a scale of 2
    // doubles the gain.
    if (std::isnan(volumeScale)) volumeScale = 1.0f;
    volumeScale = std::max(0.0f, volumeScale);
    const VoiceId voice =
        device_->Start({std::move(clip), s.volume * volumeScale * mixer_.GroupGain(s.group), false, true, source});
    // Voice 0 means nothing is playing, so it is not recorded. The scale is stored apart from the
    // gain so that later volume or mixer changes can work the gain out afresh.
    if (voice) s.oneShots.push_back({voice, volumeScale});
}

std::size_t AudioService::PlayingOneShots(AudioSourceHandle source) const {
    const Source& s = Get(source, "PlayingOneShots");
    return static_cast<std::size_t>(
        std::count_if(s.oneShots.begin(), s.oneShots.end(), [&](const OneShot& o) { return device_->IsPlaying(o.voice); }));
}

void AudioService::Update(double realDeltaSeconds) {
    // The device advances first, so a sound that ends in this step is forgotten in the same frame.
    device_->Update(realDeltaSeconds);
    for (Source& s : sources_) {
        if (!s.alive) continue;
        if (s.voice && !device_->IsPlaying(s.voice)) s.voice = 0;
        std::erase_if(s.oneShots, [&](const OneShot& o) { return !device_->IsPlaying(o.voice); });
    }
}

void AudioService::StopAll(Source& s) {
    if (s.voice) device_->Stop(s.voice);
    s.voice = 0;
    for (const OneShot& o : s.oneShots) device_->Stop(o.voice);
    s.oneShots.clear();
}

// With volume 0.5, group gain 0.8 and a one-shot scale of 0.5, the clip gets 0.4 and the one-shot
// 0.2.
void AudioService::ApplyGains(Source& s) {
    const float gain = s.volume * mixer_.GroupGain(s.group);
    if (s.voice) device_->SetGain(s.voice, gain);
    for (const OneShot& o : s.oneShots) device_->SetGain(o.voice, gain * o.scale);
}

void AudioService::OnMixerChange(const std::string& group) {
    for (Source& s : sources_)
        if (s.alive && s.group == group) ApplyGains(s);
}

}  // namespace hw
