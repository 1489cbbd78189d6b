#include "platform/audio/SdlMixerBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <future>
#include <unordered_map>
#include <vector>

#include "platform/audio/PitchedLoop.h"
#include "platform/core/Log.h"

namespace hw {
namespace {

// SDL_mixer is one per process.
bool gInstanceOpen = false;

// Maps gain to SDL_mixer's 0..128 scale: 0.5 gives 64 and 1.5 is capped at 128. The negated test
// also sends NaN to 0.
int MixVolume(float gain) {
    if (!(gain > 0.0f)) return 0;
    return static_cast<int>(std::lround(std::min(gain, 1.0f) * MIX_MAX_VOLUME));
}

// SDL_mixer's channel effect for a voice of variable pitch: its channel plays silence, and this
// writes the resampled loop over it (the channel's volume applies after, as for any sound).
// Runs on the audio thread; it touches only the PitchedLoop, which the voice keeps until its
// channel is halted (halting removes the effect under SDL's audio lock).
void PitchEffect(int, void* stream, int len, void* loop) {
    static_cast<PitchedLoop*>(loop)->Render(static_cast<std::int16_t*>(stream), static_cast<std::size_t>(std::max(len, 0)) / 4);
}

std::string SdlError() {
    const char* e = SDL_GetError();
    return e && *e ? e : "unknown error";
}

}  // namespace

struct SdlMixerBackend::Impl {
    struct Voice {
        ClipPtr clip;                         // keeps the samples a chunk points into alive
        Mix_Chunk* chunk = nullptr;           // owned
        std::vector<Uint8> converted;         // device-format copy when the clip's format differs
        int channel = -1;                     // -1: the music stream
        Mix_Music* music = nullptr;           // owned
        std::unique_ptr<PitchedLoop> pitched; // a variable-pitch loop: the channel plays `silence`
        VoiceId id = 0;                       // set for a pitched voice
        // A clip still to be rendered: its render runs on another thread, and the voice starts
        // (with the gain it has by then) at the first Update after it is done.
        bool pending = false;
        bool loop = false;
        float gain = 1.0f;
        std::shared_future<void> render;
    };

    SdlMixerOptions options;
    bool sdlAudio = false, mixInit = false;
    int rate = 0, channels = 0;
    Uint16 format = 0;
    int channelCount = 0;
    VoiceId next = 1;
    std::unordered_map<VoiceId, Voice> voices;
    std::vector<VoiceId> channelOwner;
    VoiceId musicOwner = 0;
    // What the channel of a variable-pitch voice plays (looped), for its effect to write over.
    std::vector<Uint8> silence;
    Mix_Chunk* silenceChunk = nullptr;
    // Renders still running; the back end's end waits for them (no thread outlives it).
    std::vector<std::shared_future<void>> renders;

    bool Open(const char* driver);
    // Puts an in-memory voice on a free channel and plays it; false when it cannot.
    bool Begin(VoiceId id, Voice& v, int volume, bool loop);
    void Close();
    int FreeChannel();
    Mix_Chunk* MakeChunk(Voice& v);
    void Release(Voice& v);
    VoiceId StartPitched(VoiceId id, Voice v, const VoiceStart& start);
    bool Playing(VoiceId id, const Voice& v) const;
};

bool SdlMixerBackend::Impl::Open(const char* driver) {
    // The hint is what the SDL_AUDIODRIVER variable sets, without touching the process
    // environment (other threads may be reading it). It only steers this init.
    if (driver) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver, SDL_HINT_OVERRIDE);
    const int started = SDL_InitSubSystem(SDL_INIT_AUDIO);
    // Reset before the result is checked, so a failed start does not leave the forced driver in
    // place for the next attempt.
    if (driver) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (started != 0) {
        Log::Warning(std::string("Audio: SDL audio did not start") + (driver ? std::string(" with driver ") + driver : "") +
                     ": " + SdlError());
        return false;
    }
    sdlAudio = true;
    // No changes allowed: the device then takes exactly 16-bit stereo at our rate and SDL
    // converts for the hardware, so in-memory clips play straight from their samples.
    if (Mix_OpenAudioDevice(options.frequency, AUDIO_S16SYS, 2, options.bufferFrames, nullptr, 0) != 0) {
        Log::Warning(std::string("Audio: no sound device opened") + (driver ? std::string(" with driver ") + driver : "") +
                     ": " + Mix_GetError());
        // Undone here so that a second Open, with the dummy driver, starts from a clean audio
        // subsystem.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        sdlAudio = false;
        return false;
    }
    int qChannels = 0;
    Mix_QuerySpec(&rate, &format, &qChannels);
    channels = qChannels;
    channelCount = Mix_AllocateChannels(std::max(1, options.channels));
    channelOwner.assign(static_cast<std::size_t>(std::max(0, channelCount)), 0);
    return true;
}

void SdlMixerBackend::Impl::Close() {
    for (auto& [id, v] : voices) Release(v);
    voices.clear();
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (silenceChunk) Mix_FreeChunk(silenceChunk);
    silenceChunk = nullptr;
    Mix_CloseAudio();
    if (mixInit) Mix_Quit();
    if (sdlAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    sdlAudio = mixInit = false;
}

SdlMixerBackend::SdlMixerBackend(SdlMixerOptions options) : impl_(std::make_unique<Impl>()) {
    impl_->options = std::move(options);
    if (gInstanceOpen) {
        Log::Error("Audio: a second SDL mixer back end was created while one is open; it stays silent");
        return;
    }
    const int wanted = MIX_INIT_OGG | MIX_INIT_MP3 | MIX_INIT_FLAC;
    const int got = Mix_Init(wanted);
    impl_->mixInit = true;
    // A missing decoder is only reported; clips in other formats still play.
    if ((got & wanted) != wanted) Log::Info(std::string("Audio: some music formats are unavailable: ") + Mix_GetError());

    const std::string& asked = impl_->options.driver;
    // A null driver leaves the choice to SDL.
    open_ = impl_->Open(asked.empty() ? nullptr : asked.c_str());
    if (!open_) {
        // No sound card here: SDL's dummy driver takes the audio and drops it, at the real rate.
        fellBack_ = true;
        open_ = impl_->Open("dummy");
    }
    if (open_) {
        gInstanceOpen = true;
        const char* name = SDL_GetCurrentAudioDriver();
        driver_ = name ? name : "";
        Log::Info("Audio: SDL mixer open on driver \"" + driver_ + "\", " + std::to_string(impl_->rate) + " Hz");
    } else {
        Log::Error("Audio: no audio driver opened, not even the dummy one; the game runs silent");
        // The destructor returns early when nothing opened, so Mix_Quit has to be called here.
        if (impl_->mixInit) Mix_Quit();
        impl_->mixInit = false;
    }
}

SdlMixerBackend::~SdlMixerBackend() {
    // A back end that never opened must not close the mixer or clear the flag, since another
    // instance may be holding both.
    if (!open_) return;
    impl_->Close();
    gInstanceOpen = false;
}

// Returns an idle channel with no owner, growing the pool if all are busy, or -1 at the limit.
int SdlMixerBackend::Impl::FreeChannel() {
    // Choosing the channel ourselves (rather than Mix_PlayChannel(-1)) lets its volume be set
    // before the first sample plays.
    for (int c = 0; c < channelCount; ++c)
        if (!Mix_Playing(c)) {
            const auto idx = static_cast<std::size_t>(c);
            // A channel whose sound ended but was not collected yet: the old voice is over.
            if (channelOwner[idx] != 0) {
                auto it = voices.find(channelOwner[idx]);
                if (it != voices.end()) {
                    Release(it->second);
                    voices.erase(it);
                }
                channelOwner[idx] = 0;
            }
            return c;
        }
    if (channelCount >= options.maxChannels) return -1;
    // Doubles up to the cap: with 8 channels and a maximum of 20, the pool grows to 16, then 20,
    // and after that the call returns -1.
    const int grown = Mix_AllocateChannels(std::min(options.maxChannels, std::max(1, channelCount) * 2));
    if (grown <= channelCount) return -1;
    const int first = channelCount;
    channelCount = grown;
    channelOwner.resize(static_cast<std::size_t>(channelCount), 0);
    return first;
}

// Makes a chunk in one of three ways: a file is decoded whole into memory, matching samples are
// used in place, and others are converted into v.converted. The last two only borrow their memory,
// so the voice must keep its clip and buffer until the chunk is freed. Null means the clip cannot
// play.
Mix_Chunk* SdlMixerBackend::Impl::MakeChunk(Voice& v) {
    const AudioClip& clip = *v.clip;
    if (clip.IsStreamed()) {
        Mix_Chunk* c = Mix_LoadWAV(clip.File().c_str());
        if (!c) Log::Warning("Audio: cannot decode \"" + clip.Name() + "\" (" + clip.File().string() + "): " + Mix_GetError());
        return c;
    }
    if (clip.Samples().empty()) return nullptr;
    const auto bytes = static_cast<Uint32>(clip.Samples().size() * sizeof(std::int16_t));
    auto* data = reinterpret_cast<const Uint8*>(clip.Samples().data());
    if (clip.SampleRate() == rate && clip.Channels() == channels && format == AUDIO_S16SYS) {
        // Played in place: SDL_mixer only reads through this pointer.
        return Mix_QuickLoad_RAW(const_cast<Uint8*>(data), bytes);
    }
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(clip.Channels()), clip.SampleRate(), format,
                          static_cast<Uint8>(channels), rate) < 0) {
        Log::Warning("Audio: cannot convert \"" + clip.Name() + "\" for the device: " + SdlError());
        return nullptr;
    }
    // SDL converts in place and may need more room than the input, hence the len_mult factor.
    v.converted.assign(static_cast<std::size_t>(bytes) * static_cast<std::size_t>(std::max(1, cvt.len_mult)), 0);
    std::memcpy(v.converted.data(), data, bytes);
    cvt.buf = v.converted.data();
    cvt.len = static_cast<int>(bytes);
    if (SDL_ConvertAudio(&cvt) != 0) {
        Log::Warning("Audio: cannot convert \"" + clip.Name() + "\" for the device: " + SdlError());
        return nullptr;
    }
    // Cut to the converted length, or the unused tail of the work buffer would be played too. The
    // chunk takes its pointer only after this.
    v.converted.resize(static_cast<std::size_t>(cvt.len_cvt));
    return Mix_QuickLoad_RAW(v.converted.data(), static_cast<Uint32>(v.converted.size()));
}

void SdlMixerBackend::Impl::Release(Voice& v) {
    if (v.music) {
        Mix_HaltMusic();
        Mix_FreeMusic(v.music);
        v.music = nullptr;
    }
    if (v.chunk) {
        // Halts any channel still playing it, so the samples are no longer read afterwards.
        Mix_FreeChunk(v.chunk);
        v.chunk = nullptr;
    }
    if (v.pitched) {
        // Halting takes the effect off the channel (under the audio lock): the loop is free then.
        if (v.channel >= 0 && static_cast<std::size_t>(v.channel) < channelOwner.size() &&
            channelOwner[static_cast<std::size_t>(v.channel)] == v.id && Mix_Playing(v.channel))
            Mix_HaltChannel(v.channel);
        v.pitched.reset();
    }
    if (v.channel >= 0 && static_cast<std::size_t>(v.channel) < channelOwner.size()) channelOwner[static_cast<std::size_t>(v.channel)] = 0;
}

bool SdlMixerBackend::Impl::Begin(VoiceId id, Voice& v, int volume, bool loop) {
    v.chunk = MakeChunk(v);
    if (!v.chunk) return false;
    const int channel = FreeChannel();
    if (channel < 0) {
        Log::Warning("Audio: all " + std::to_string(channelCount) + " mixer channels busy; \"" + v.clip->Name() + "\" not played");
        Mix_FreeChunk(v.chunk);
        v.chunk = nullptr;
        return false;
    }
    Mix_Volume(channel, volume);
    if (Mix_PlayChannel(channel, v.chunk, loop ? -1 : 0) < 0) {
        Log::Warning("Audio: cannot play \"" + v.clip->Name() + "\": " + Mix_GetError());
        Mix_FreeChunk(v.chunk);
        v.chunk = nullptr;
        return false;
    }
    v.channel = channel;
    channelOwner[static_cast<std::size_t>(channel)] = id;
    return true;
}

bool SdlMixerBackend::Impl::Playing(VoiceId id, const Voice& v) const {
    if (v.pending) return true;
    if (v.music) return musicOwner == id && Mix_PlayingMusic() != 0;
    if (v.channel < 0) return false;
    return channelOwner[static_cast<std::size_t>(v.channel)] == id && Mix_Playing(v.channel) != 0;
}

VoiceId SdlMixerBackend::Start(const VoiceStart& start) {
    if (!open_ || !start.clip) return 0;
    Impl& m = *impl_;
    const VoiceId id = m.next++;
    Impl::Voice v;
    v.clip = start.clip;
    const int volume = MixVolume(start.gain);

    if (start.clip->IsStreamed() && m.musicOwner == 0) {
        v.music = Mix_LoadMUS(start.clip->File().c_str());
        if (!v.music) {
            Log::Warning("Audio: cannot open \"" + start.clip->Name() + "\" (" + start.clip->File().string() + "): " + Mix_GetError());
            return 0;
        }
        Mix_VolumeMusic(volume);
        if (Mix_PlayMusic(v.music, start.loop ? -1 : 0) != 0) {
            Log::Warning("Audio: cannot play \"" + start.clip->Name() + "\": " + Mix_GetError());
            Mix_FreeMusic(v.music);
            return 0;
        }
        m.musicOwner = id;
        m.voices.emplace(id, std::move(v));
        return id;
    }

    const bool deviceS16Stereo = m.format == AUDIO_S16SYS && m.channels == 2;
    if (start.variablePitch && start.loop && !start.clip->IsStreamed() && deviceS16Stereo && start.clip->Frames() > 0)
        return m.StartPitched(id, std::move(v), start);

    if (!start.clip->IsRendered()) {
        // A song is seconds of synthesis: never on the caller's thread. It starts when ready.
        v.pending = true;
        v.loop = start.loop;
        v.gain = start.gain;
        v.render = std::async(std::launch::async, [clip = start.clip] { (void)clip->Samples(); }).share();
        m.renders.push_back(v.render);
        m.voices.emplace(id, std::move(v));
        return id;
    }
    if (!m.Begin(id, v, volume, start.loop)) return 0;
    m.voices.emplace(id, std::move(v));
    return id;
}

VoiceId SdlMixerBackend::Impl::StartPitched(VoiceId id, Voice v, const VoiceStart& start) {
    if (!silenceChunk) {
        silence.assign(4096 * 4, 0);  // 4096 stereo frames of 16 bits
        silenceChunk = Mix_QuickLoad_RAW(silence.data(), static_cast<Uint32>(silence.size()));
        if (!silenceChunk) {
            Log::Warning(std::string("Audio: cannot make the channel buffer of a pitched sound: ") + Mix_GetError());
            return 0;
        }
    }
    const int channel = FreeChannel();
    if (channel < 0) {
        Log::Warning("Audio: all " + std::to_string(channelCount) + " mixer channels busy; \"" + start.clip->Name() + "\" not played");
        return 0;
    }
    v.pitched = std::make_unique<PitchedLoop>(start.clip, rate, start.pitch);
    v.id = id;
    Mix_Volume(channel, MixVolume(start.gain));
    if (Mix_RegisterEffect(channel, &PitchEffect, nullptr, v.pitched.get()) == 0) {
        Log::Warning("Audio: cannot resample \"" + start.clip->Name() + "\": " + Mix_GetError());
        return 0;
    }
    if (Mix_PlayChannel(channel, silenceChunk, -1) < 0) {
        Log::Warning("Audio: cannot play \"" + start.clip->Name() + "\": " + Mix_GetError());
        Mix_UnregisterAllEffects(channel);
        return 0;
    }
    v.channel = channel;
    channelOwner[static_cast<std::size_t>(channel)] = id;
    voices.emplace(id, std::move(v));
    return id;
}

void SdlMixerBackend::Modulate(VoiceId voice, float gain, float pitch) {
    if (!open_) return;
    auto it = impl_->voices.find(voice);
    if (it == impl_->voices.end() || !impl_->Playing(voice, it->second)) return;
    Impl::Voice& v = it->second;
    if (v.music) {
        Mix_VolumeMusic(MixVolume(gain));
        return;
    }
    Mix_Volume(v.channel, MixVolume(gain));
    if (v.pitched) v.pitched->SetPitch(pitch);
}

void SdlMixerBackend::SetGain(VoiceId voice, float gain) {
    if (!open_) return;
    auto it = impl_->voices.find(voice);
    if (it == impl_->voices.end() || !impl_->Playing(voice, it->second)) return;
    if (it->second.pending) {
        it->second.gain = gain;
        return;
    }
    if (it->second.music)
        Mix_VolumeMusic(MixVolume(gain));
    else
        Mix_Volume(it->second.channel, MixVolume(gain));
}

void SdlMixerBackend::Stop(VoiceId voice) {
    if (!open_) return;
    auto it = impl_->voices.find(voice);
    if (it == impl_->voices.end()) return;
    Impl::Voice& v = it->second;
    if (v.music) {
        // Frees the stream for the next streamed clip; Release below does the halting.
        if (impl_->musicOwner == voice) impl_->musicOwner = 0;
    } else if (v.channel >= 0 && impl_->channelOwner[static_cast<std::size_t>(v.channel)] == voice) {
        Mix_HaltChannel(v.channel);
    }
    // v refers into the map, so it is released before the entry is erased.
    impl_->Release(v);
    impl_->voices.erase(it);
}

// Turns false as soon as SDL finishes the sound, even before Update collects the voice.
bool SdlMixerBackend::IsPlaying(VoiceId voice) const {
    if (!open_) return false;
    auto it = impl_->voices.find(voice);
    return it != impl_->voices.end() && impl_->Playing(voice, it->second);
}

void SdlMixerBackend::Update(double) {
    if (!open_) return;
    Impl& m = *impl_;
    auto ready = [](const std::shared_future<void>& r) {
        return r.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    };
    std::erase_if(m.renders, ready);
    for (auto it = m.voices.begin(); it != m.voices.end();) {
        Impl::Voice& v = it->second;
        if (v.pending) {
            if (!ready(v.render)) {
                ++it;
                continue;
            }
            v.pending = false;
            bool made = true;
            try {
                v.render.get();
            } catch (const std::exception& e) {
                Log::Error("Audio: \"" + v.clip->Name() + "\" could not be made: " + e.what());
                made = false;
            }
            if (!made || !m.Begin(it->first, v, MixVolume(v.gain), v.loop)) {
                it = m.voices.erase(it);
                continue;
            }
            ++it;
            continue;
        }
        if (impl_->Playing(it->first, it->second)) {
            ++it;
            continue;
        }
        if (it->second.music && impl_->musicOwner == it->first) impl_->musicOwner = 0;
        impl_->Release(it->second);
        it = impl_->voices.erase(it);
    }
}

// Includes voices that have ended but were not collected yet.
std::size_t SdlMixerBackend::TrackedVoices() const { return impl_->voices.size(); }

}  // namespace hw
