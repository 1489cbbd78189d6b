#include "audio/SoundTypes.h"

#include "audio/SoundManager.h"
#include "content/GameSounds.h"
#include "platform/audio/AudioTypes.h"

namespace hw {

void RegisterSoundTypes() {
    RegisterAudioTypes();
    RegisterGameSounds();  // the clips the manager's fields name
    RegisterType<SoundManager>("SoundManager");
    // A binding to a dead manager is skipped, like any binding whose target is gone.
    TypeRegistry::AddHandle("SoundManager", "SoundManager", [] { return static_cast<Component*>(SoundManager::Instance.Get()); });
}

}  // namespace hw
