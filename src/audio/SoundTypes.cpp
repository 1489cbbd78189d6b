#include "audio/SoundTypes.h"

#include "audio/SoundManager.h"
#include "platform/audio/AudioTypes.h"

namespace hw {

void RegisterSoundTypes() {
    RegisterAudioTypes();
    RegisterType<SoundManager>("SoundManager");
    // A binding to a dead manager is skipped, like any binding whose target is gone.
    TypeRegistry::AddHandle("SoundManager", "SoundManager", [] { return static_cast<Component*>(SoundManager::Instance.Get()); });
}

}  // namespace hw
