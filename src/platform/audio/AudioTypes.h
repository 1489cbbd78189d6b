#pragma once
// Registers the audio components with the type registry (AudioSource), for scene files and
// bindings. Safe to call more than once.
namespace hw {
void RegisterAudioTypes();
}
