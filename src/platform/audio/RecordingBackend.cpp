/*
 * Simulates voices without sound: playing_ holds those still running and events_ logs what
 * happened to them. Start adds a voice, Update advances its clock and removes it at the clip's
 * end, and Stop removes it early. An id no longer in playing_ is ignored or reported as absent.
 */
#include "platform/audio/RecordingBackend.h"

#include <algorithm>
#include <cmath>

namespace hw {
namespace {

// std::clamp would let NaN through, and a NaN elapsed time would end a non-looping voice at the
// next Update.
float ClampPitch(float pitch) { return std::isfinite(pitch) ? std::clamp(pitch, kMinPitch, kMaxPitch) : 1.0f; }

}  // namespace

void RecordingBackend::Record(AudioEvent::Kind kind, const VoiceState& v) {
    events_.push_back({kind, v.id, v.clip ? v.clip->Name() : std::string(), v.source, v.gain, v.oneShot, v.loop, v.pitch});
    if (events_.size() > kMaxKept) events_.pop_front();
}

VoiceId RecordingBackend::Start(const VoiceStart& start) {
    // Ids count up from 1, leaving 0 to mean no voice; Update relies on clip being non-null.
    if (!start.clip) return 0;
    VoiceState v{next_++, start.clip, start.source, start.gain, start.oneShot, start.loop, 0.0, 1.0f, start.variablePitch};
    if (start.variablePitch) v.pitch = ClampPitch(start.pitch);
    Record(AudioEvent::Kind::Start, v);
    playing_.push_back(std::move(v));
    return playing_.back().id;
}

void RecordingBackend::SetGain(VoiceId voice, float gain) {
    for (VoiceState& v : playing_)
        if (v.id == voice) {
            if (v.gain == gain) return;
            v.gain = gain;
            Record(AudioEvent::Kind::Gain, v);
            return;
        }
}

void RecordingBackend::Modulate(VoiceId voice, float gain, float pitch) {
    for (VoiceState& v : playing_)
        if (v.id == voice) {
            // Not logged, so a later SetGain to this same gain logs nothing either.
            v.gain = gain;
            if (v.variablePitch) v.pitch = ClampPitch(pitch);
            return;
        }
}

void RecordingBackend::Stop(VoiceId voice) {
    auto it = std::find_if(playing_.begin(), playing_.end(), [&](const VoiceState& v) { return v.id == voice; });
    if (it == playing_.end()) return;
    // Must precede the erase, which invalidates the iterator.
    Record(AudioEvent::Kind::Stop, *it);
    playing_.erase(it);
}

bool RecordingBackend::IsPlaying(VoiceId voice) const {
    return std::any_of(playing_.begin(), playing_.end(), [&](const VoiceState& v) { return v.id == voice; });
}

void RecordingBackend::Update(double realDeltaSeconds) {
    const double dt = realDeltaSeconds > 0.0 ? realDeltaSeconds : 0.0;
    std::erase_if(playing_, [&](VoiceState& v) {
        // At pitch 2, a 0.5 s step adds 1 s, so a 3 s clip ends after 1.5 s.
        v.elapsed += dt * static_cast<double>(v.pitch);
        const double length = v.clip->LengthSeconds();
        if (v.loop || length <= 0.0 || v.elapsed < length) return false;
        Record(AudioEvent::Kind::End, v);
        return true;
    });
}

std::vector<AudioEvent> RecordingBackend::EventsOf(AudioEvent::Kind kind) const {
    std::vector<AudioEvent> out;
    for (const AudioEvent& e : events_)
        if (e.kind == kind) out.push_back(e);
    return out;
}

std::optional<RecordingBackend::VoiceState> RecordingBackend::Voice(VoiceId voice) const {
    for (const VoiceState& v : playing_)
        if (v.id == voice) return v;
    // A voice that ended or was stopped also lands here.
    return std::nullopt;
}

}  // namespace hw
