#pragma once
// The one object that makes the game's sounds outside the truck itself: the main-menu music,
// the gameplay music with its radio playlist, the interface click and the short effects.
//
// It owns a music source and an effects source, both routed through the mixer, whose "BG" and
// "SFX" parameters carry the volumes of the settings panel. The first manager created becomes
// Instance and survives every scene load; a manager in a later scene destroys itself on
// creation. Every creation re-applies the stored volumes. Callers test Instance and skip their
// sound when there is none.
//
// The radio is the pair (track index i, music source volume): playing track i at volume 1, or
// off (i = -1, volume 0). Only the radio button changes that volume, so menu and gameplay music
// start at whatever volume the radio was left. When a radio track ends the next one starts: the
// playlist's next (after the last, the first), or one drawn at random with the stored
// "RadioShuffle" at 1. The main-menu music loops. Main thread only; nothing here logs.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/audio/AudioFields.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "state/SceneHandles.h"

namespace hw {

class Text;

class SoundManager final : public Behaviour {
public:
    // The live manager, or none. Kept in the scene-wide handle table.
    static inline Ref<SoundManager>& Instance = SceneHandles::soundManager;

    MixerRef masterMixer;             // exposes "BG" (music) and "SFX" (effects) in decibels
    Ref<AudioSource> audio_SourceBG;  // one clip at a time; its volume is the radio's on/off
    Ref<AudioSource> audio_SourceSFX; // every effect, as overlapping one-shots
    ClipPtr sound_MainMenuClip;
    ClipPtr sound_ButtonClip;
    ClipPtr sound_CoinsCollectClip;
    ClipPtr sound_CheckPointClip;
    // The radio playlist; entry 0 is what gameplay starts with. Entries may be empty.
    std::vector<ClipPtr> sound__hipHopClips;
    // Attenuation at the lowest volume that is not silence.
    std::int32_t lowestDeciblesBeforeMute = -20;

private:
    std::int32_t i = 0;  // current radio track; -1: the radio was switched off

public:
    // When this manager becomes Instance, the player's own music (AudioPlatform's ClipLibrary)
    // is appended to the playlist after the scene's tracks.
    bool appendPlayerMusic = false;

    // Where the radio writes the title of a track it starts: the play-scene controller's song
    // title text while that controller is alive, null otherwise. The controller installs it
    // (SoundManager::songTitleText = [] { ...return its _songNameText, or null... }); while
    // unset or returning null, the title is left alone.
    static inline std::function<Text*()> songTitleText;

    // What a mixer parameter is set to for volume 0.
    static constexpr float kSilenceDecibels = -100.0f;

    void OnCreate() override;
    // A radio track that ended gives way to the next.
    void OnFrame() override;

    void StartMainMenuSound();
    void StartGamePlaySound();
    void StopGamePlaySound();
    void ButtonSound();
    void PlaySFXSound(ClipPtr audioClip);
    // `Mixer` names a mixer parameter ("BG", "SFX"); `volume` is 0..100. Other names do nothing.
    void SetVolume(const std::string& Mixer, std::int32_t volume);
    // The radio button: the next track, or the radio off after the last one.
    void AllSoundPlay();
    void NextSound();
    void PrevSound();

    // The decibels of `volume` (0..100) when `lowest` is the attenuation of the quietest step:
    // -100 for 0, else lowest + ((-lowest / 5) * volume) / 20 in 32-bit integer steps that
    // truncate toward zero (and wrap, for absurd scene values, instead of overflowing).
    static float VolumeToDecibels(std::int32_t lowest, std::int32_t volume);

    static void Describe(TypeBuilder<SoundManager>& t);

private:
    friend struct SoundManagerProbe;  // tests read and set the radio index
    void PlayRadioTrack();
    void PlayTrack(std::int32_t track);
    std::int32_t TrackCount() const;
    std::int32_t FollowingTrack() const;

    bool radio_ = false;         // the music source plays the radio, not the menu music
    std::int32_t playing_ = -1;  // the radio track started last (-1: none)
};

}  // namespace hw
