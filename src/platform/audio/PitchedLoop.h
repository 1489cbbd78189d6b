#pragma once
// A looping in-memory clip played at a rate that changes while it plays: an engine's note
// following its revs. Renders interleaved 16-bit stereo at the device's rate, reading the clip
// with linear interpolation; a change of pitch is ramped across the next block, so a pitch set
// once a frame glides instead of stepping.
//
// Threads: SetPitch from the main thread, Render from the audio thread (the pitch is an atomic;
// everything else belongs to Render). The clip's samples are immutable and held by the loop.
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "platform/audio/AudioClip.h"

namespace hw {

class PitchedLoop {
public:
    // `clip` must be in memory (not streamed) and rendered or renderable; an empty clip renders
    // silence.
    PitchedLoop(ClipPtr clip, int deviceRate, float pitch);

    void SetPitch(float pitch);  // clamped to kMinPitch..kMaxPitch; NaN ignored
    float pitch() const { return pitch_.load(std::memory_order_relaxed); }

    // Overwrites `frames` stereo frames at `out` with the next stretch of the loop.
    void Render(std::int16_t* out, std::size_t frames);
    // Where the loop stands, in frames of the clip (0 <= position < the clip's frames).
    double position() const { return position_; }

private:
    ClipPtr clip_;
    const std::int16_t* samples_ = nullptr;
    std::size_t frames_ = 0;
    int channels_ = 1;
    double rateRatio_ = 1.0;  // clip frames per device frame at pitch 1
    double position_ = 0.0;
    float rendered_ = 1.0f;   // the pitch at the end of the last block
    std::atomic<float> pitch_{1.0f};
};

}  // namespace hw
