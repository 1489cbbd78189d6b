#pragma once
// A back end that plays nothing and records what would have played: for headless runs and tests.
//
// Voices keep time through Update(realDelta): a clip that does not loop ends once its length has
// passed at its pitch (a streamed file, whose length is unknown, plays until stopped). Modulate
// only updates the voice's gain and pitch (Playing() shows them): an engine changing both every
// frame would otherwise push everything else out of the record. The record keeps the
// most recent kMaxKept events, so a long headless session cannot grow it without bound.
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/AudioDevice.h"

namespace hw {

struct AudioEvent {
    enum class Kind {
        Start,  // a voice began; gain is its starting gain
        Gain,   // the gain of a playing voice changed
        Stop,   // stopped on request
        End,    // reached the end of its clip
    };
    Kind kind = Kind::Start;
    VoiceId voice = 0;
    std::string clip;
    AudioSourceHandle source;
    float gain = 0.0f;
    bool oneShot = false;
    bool loop = false;
    float pitch = 1.0f;
};

class RecordingBackend final : public AudioDevice {
public:
    static constexpr std::size_t kMaxKept = 4096;

    struct VoiceState {
        VoiceId id = 0;
        ClipPtr clip;
        AudioSourceHandle source;
        float gain = 0.0f;
        bool oneShot = false;
        bool loop = false;
        double elapsed = 0.0;  // seconds of the clip played (at pitch 2, two per second)
        float pitch = 1.0f;
        bool variablePitch = false;
    };

    std::string Name() const override { return "recording"; }
    VoiceId Start(const VoiceStart& start) override;
    void SetGain(VoiceId voice, float gain) override;
    void Modulate(VoiceId voice, float gain, float pitch) override;
    void Stop(VoiceId voice) override;
    bool IsPlaying(VoiceId voice) const override;
    void Update(double realDeltaSeconds) override;

    // Oldest first.
    const std::deque<AudioEvent>& Events() const { return events_; }
    std::vector<AudioEvent> EventsOf(AudioEvent::Kind kind) const;
    // Voices playing now, in start order. Valid until the next Start, Stop or Update.
    const std::vector<VoiceState>& Playing() const { return playing_; }
    std::optional<VoiceState> Voice(VoiceId voice) const;
    void ClearEvents() { events_.clear(); }

private:
    void Record(AudioEvent::Kind kind, const VoiceState& v);

    VoiceId next_ = 1;
    std::vector<VoiceState> playing_;
    std::deque<AudioEvent> events_;
};

}  // namespace hw
