/*
 * Makes AudioSource creatable by name through a single RegisterType call.
 */
#include "platform/audio/AudioTypes.h"

#include "platform/audio/AudioSource.h"

namespace hw {

void RegisterAudioTypes() { RegisterType<AudioSource>("AudioSource"); }

}  // namespace hw
