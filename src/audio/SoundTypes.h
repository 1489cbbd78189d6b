#pragma once
namespace hw {
// Registers the sound manager (and the audio components it uses) with the type registry, and
// the handle "@SoundManager" that scene bindings in any scene use to reach the live manager.
// Safe to call more than once.
void RegisterSoundTypes();
}  // namespace hw
