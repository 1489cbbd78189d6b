/*
 * Plays a clip in memory as an endless loop at a changing rate. SetPitch leaves a target in an
 * atomic; Render reads it once per block and glides there from the pitch the last block ended on.
 */
#include "platform/audio/PitchedLoop.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioDevice.h"

namespace hw {
namespace {

float Clamp(float pitch) { return std::clamp(pitch, kMinPitch, kMaxPitch); }

}  // namespace

PitchedLoop::PitchedLoop(ClipPtr clip, int deviceRate, float pitch) : clip_(std::move(clip)) {
    // A null or streamed clip leaves frames_ at 0, which Render answers with silence.
    if (clip_ && !clip_->IsStreamed()) {
        samples_ = clip_->Samples().data();
        channels_ = std::max(1, clip_->Channels());
        frames_ = clip_->Samples().size() / static_cast<std::size_t>(channels_);
        // A 22050 Hz clip on a 44100 Hz device gives 0.5, half a clip frame per output frame.
        rateRatio_ = static_cast<double>(clip_->SampleRate()) / static_cast<double>(std::max(deviceRate, 1));
    }
    rendered_ = std::isnan(pitch) ? 1.0f : Clamp(pitch);
    pitch_.store(rendered_, std::memory_order_relaxed);
}

void PitchedLoop::SetPitch(float pitch) {
    if (!std::isnan(pitch)) pitch_.store(Clamp(pitch), std::memory_order_relaxed);
}

void PitchedLoop::Render(std::int16_t* out, std::size_t frames) {
    if (frames_ == 0 || frames == 0) {
        std::fill(out, out + frames * 2, std::int16_t{0});
        return;
    }
    const float target = pitch_.load(std::memory_order_relaxed);
    // Going from pitch 1 to 2 over 4 frames, the steps use 1.25, 1.5, 1.75 and 2.
    const double from = rendered_, slope = (static_cast<double>(target) - from) / static_cast<double>(frames);
    const double length = static_cast<double>(frames_);
    const std::size_t ch = static_cast<std::size_t>(channels_);
    double pos = position_;
    for (std::size_t i = 0; i < frames; ++i) {
        const auto a = static_cast<std::size_t>(pos);
        const std::size_t b = a + 1 < frames_ ? a + 1 : 0;  // the loop's end runs into its start
        const float t = static_cast<float>(pos - static_cast<double>(a));
        const float l0 = samples_[a * ch], l1 = samples_[b * ch];
        // With one channel ch - 1 is 0, so mono feeds both sides.
        const float r0 = samples_[a * ch + ch - 1], r1 = samples_[b * ch + ch - 1];
        out[2 * i] = static_cast<std::int16_t>(l0 + (l1 - l0) * t);
        out[2 * i + 1] = static_cast<std::int16_t>(r0 + (r1 - r0) * t);
        pos += rateRatio_ * (from + slope * static_cast<double>(i + 1));
        // fmod copes with a step longer than the whole clip: position 9.5 in 4 frames becomes 1.5.
        if (pos >= length) pos = std::fmod(pos, length);
    }
    position_ = pos;
    rendered_ = target;
}

}  // namespace hw
