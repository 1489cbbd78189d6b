/*
 * Keeps clip, volume, loop flag and group on the behaviour and mirrors them onto a service source
 * that may not exist yet. Setters store the local value, then forward it only if Existing() finds
 * a live source. Play, PlayOneShot and OnCreate go through Live(), which makes the source when
 * needed and copies the stored settings onto it. Release() drops the source but keeps the
 * settings, so Live() can rebuild it until OnDestroy sets released_.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioPlatform.h"
#include "platform/core/Log.h"

namespace hw {

// The four properties go through their setters, so clamping and forwarding also apply to values
// set by name; playOnStart is read only in OnStart and can be a plain field.
void AudioSource::Describe(TypeBuilder<AudioSource>& t) {
    t.Property("clip", &AudioSource::SetClip, &AudioSource::clip);
    t.Property("volume", &AudioSource::SetVolume, &AudioSource::volume);
    t.Property("loop", &AudioSource::SetLoop, &AudioSource::loop);
    t.Property("group", &AudioSource::SetGroup, &AudioSource::group);
    t.Field("playOnStart", &AudioSource::playOnStart);
    t.Method("Play", &AudioSource::Play);
    t.Method("Stop", &AudioSource::Stop);
}

AudioSource::~AudioSource() { Release(); }

AudioService* AudioSource::Existing() const {
    if (!handle_) return nullptr;
    std::shared_ptr<AudioService> s = service_.lock();
    // The platform owns the service and outlives this call; the lock only tells it still exists.
    return s && s->IsAlive(handle_) ? s.get() : nullptr;
}

AudioService* AudioSource::Live() {
    if (released_) return nullptr;
    if (AudioService* s = Existing()) return s;
    AudioPlatform& platform = AudioPlatform::Current();
    AudioService& s = platform.service();
    service_ = platform.weakService();
    handle_ = s.CreateSource(group_);
    s.SetClip(handle_, clip_);
    s.SetVolume(handle_, volume_);
    s.SetLoop(handle_, loop_);
    return &s;
}

// Harmless to repeat, as when the destructor follows OnDestroy: with an empty handle or an expired
// service only the handle is cleared.
void AudioSource::Release() {
    if (AudioService* s = Existing()) s->DestroySource(handle_);
    handle_ = {};
}

void AudioSource::SetClip(ClipPtr clip) {
    clip_ = std::move(clip);
    if (AudioService* s = Existing()) s->SetClip(handle_, clip_);
}

void AudioSource::SetVolume(float volume) {
    // Must come before the clamp: comparisons with NaN are false, so std::clamp would let it
    // through.
    if (std::isnan(volume)) {
        Log::Warning("AudioSource " + Component::Describe() + ": volume set to NaN; keeping " + std::to_string(volume_));
        return;
    }
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    if (AudioService* s = Existing()) s->SetVolume(handle_, volume_);
}

void AudioSource::SetLoop(bool loop) {
    loop_ = loop;
    if (AudioService* s = Existing()) s->SetLoop(handle_, loop_);
}

void AudioSource::SetGroup(std::string group) {
    if (group == group_) return;
    group_ = std::move(group);
    // The service fixes a source's group when it makes it: make a new one on the next use.
    Release();
}

void AudioSource::Play() {
    if (AudioService* s = Live()) s->Play(handle_);
}

void AudioSource::Stop() {
    if (AudioService* s = Existing()) s->Stop(handle_);
}

bool AudioSource::isPlaying() const {
    const AudioService* s = Existing();
    return s && s->IsPlaying(handle_);
}

void AudioSource::PlayOneShot(ClipPtr clip, float volumeScale) {
    if (AudioService* s = Live()) s->PlayOneShot(handle_, std::move(clip), volumeScale);
}

void AudioSource::OnCreate() { Live(); }

void AudioSource::OnStart() {
    if (playOnStart) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() {
    Release();
    released_ = true;
}

}  // namespace hw
