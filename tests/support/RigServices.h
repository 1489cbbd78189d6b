#pragma once
// The services a test rig runs the game on, in a temporary folder: a real preferences store and
// headless services with their data in <dir>/data, and the audio platform on a recording back end
// with its music in <dir>/music. Each is made current when started and cleared before it goes.
#include <filesystem>
#include <memory>

#include "platform/audio/AudioPlatform.h"
#include "platform/audio/RecordingBackend.h"
#include "platform/services/Services.h"
#include "platform/store/KeyValueStore.h"

namespace hw::test {

inline void StartRigServices(const std::filesystem::path& dir, std::unique_ptr<KeyValueStore>& store,
                             std::unique_ptr<Services>& services, std::unique_ptr<AudioPlatform>& audio) {
    store = KeyValueStore::Open(dir / "data");
    KeyValueStore::SetCurrent(store.get());
    Services::Options options;
    options.dataDir = dir / "data";
    options.headless = true;
    services = std::make_unique<Services>(std::move(options));
    Services::SetCurrent(services.get());
    audio = std::make_unique<AudioPlatform>(std::make_unique<RecordingBackend>(), ClipLibrary(dir / "music"));
    AudioPlatform::SetCurrent(audio.get());
}

// In the reverse order: the audio first, the store last. The rig's World must be gone already.
inline void StopRigServices(std::unique_ptr<KeyValueStore>& store, std::unique_ptr<Services>& services,
                            std::unique_ptr<AudioPlatform>& audio) {
    AudioPlatform::SetCurrent(nullptr);
    audio.reset();
    Services::SetCurrent(nullptr);
    services.reset();
    KeyValueStore::SetCurrent(nullptr);
    store.reset();
}

}  // namespace hw::test
