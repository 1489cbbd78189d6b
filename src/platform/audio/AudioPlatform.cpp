/*
 * Puts the audio service and clip library together and decides which platform is current.
 * InstallAudio picks the device and music folder, builds the platform and registers it with the
 * active world context; Current reads it from there or falls back to a silent one. The destructor
 * has the contexts forget the platform, so that none keeps pointing at a destroyed object.
 */
#include "platform/audio/AudioPlatform.h"

#include "platform/audio/BuiltInClips.h"
#include "platform/audio/RecordingBackend.h"
#include "platform/audio/SdlMixerBackend.h"
#include "platform/audio/UserMusic.h"
#include "platform/core/Log.h"
#include "platform/core/WorldContext.h"

namespace hw {
// recording_ is taken from the device before the body moves the device into the service; it is
// null for any other kind of device.
AudioPlatform::AudioPlatform(std::unique_ptr<AudioDevice> device, ClipLibrary clips)
    : recording_(dynamic_cast<RecordingBackend*>(device.get())), clips_(std::move(clips)) {
    service_ = std::make_shared<AudioService>(std::move(device));
}

AudioPlatform::~AudioPlatform() {
    WorldContext::Forget(&WorldContext::audio, this);
}

AudioPlatform& AudioPlatform::Current() {
    if (AudioPlatform* p = WorldContext::Active().audio) return *p;
    static AudioPlatform silent(std::make_unique<RecordingBackend>(), ClipLibrary(std::filesystem::path()));
    return silent;
}

void AudioPlatform::SetCurrent(AudioPlatform* platform) { WorldContext::Active().audio = platform; }

bool AudioPlatform::HasClip(std::string_view name) const {
    // Built-in names are tested first, so the track list is walked just for other names.
    if (BuiltInClips::Has(name)) return true;
    for (const ClipPtr& track : clips_.UserTracks())
        if (track->Name() == name) return true;
    return false;
}

std::unique_ptr<AudioPlatform> InstallAudio(bool headless, const std::filesystem::path& musicDir) {
    std::filesystem::path dir = musicDir;
    // A given folder wins in both modes; a headless run without one keeps the empty path.
    if (dir.empty() && !headless) dir = UserMusicDir(UserDirsEnvironment::FromProcess());
    std::unique_ptr<AudioDevice> device;
    if (headless) {
        device = std::make_unique<RecordingBackend>();
    } else {
        device = std::make_unique<SdlMixerBackend>();  // logs the driver it opened, or its fallback
    }
    auto platform = std::make_unique<AudioPlatform>(std::move(device), ClipLibrary(dir));
    Log::Info("Audio: " + platform->service().Device().Name() + ", " +
              std::to_string(platform->clips().UserTracks().size()) + " track(s) of the player's music");
    AudioPlatform::SetCurrent(platform.get());
    return platform;
}

}  // namespace hw
