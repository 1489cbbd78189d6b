/*
 * Builds clips in three forms and answers questions about their length and samples. Each factory
 * checks its input, fills a fresh object and returns it as a pointer to const, so later changes
 * are confined to the mutable render cache. Sample reads go through Pcm, which picks the object
 * that really holds the data; length queries stay on the clip itself and never start a render.
 */
#include "platform/audio/AudioClip.h"

#include <stdexcept>

namespace hw {

ClipPtr AudioClip::FromSamples(std::string name, std::vector<std::int16_t> samples, int channels, int sampleRate) {
    if (channels != 1 && channels != 2)
        throw std::invalid_argument("AudioClip \"" + name + "\": channels must be 1 or 2, got " + std::to_string(channels));
    if (sampleRate <= 0)
        throw std::invalid_argument("AudioClip \"" + name + "\": sample rate must be positive");
    // Relies on the channel check above, since zero channels would divide by zero here. Five
    // samples in stereo leave a remainder of 1 and are refused.
    if (samples.size() % static_cast<std::size_t>(channels) != 0)
        throw std::invalid_argument("AudioClip \"" + name + "\": sample count is not a whole number of frames");
    // The constructor is private, so std::make_shared could not call it.
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name_ = std::move(name);
    clip->samples_ = std::move(samples);
    clip->channels_ = channels;
    clip->sampleRate_ = sampleRate;
    return clip;
}

ClipPtr AudioClip::FromFile(std::string name, std::filesystem::path file) {
    if (file.empty()) throw std::invalid_argument("AudioClip \"" + name + "\": empty file path");
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name_ = std::move(name);
    clip->file_ = std::move(file);
    return clip;
}

ClipPtr AudioClip::Deferred(std::string name, std::size_t frames, std::function<ClipPtr()> render) {
    if (!render) throw std::invalid_argument("AudioClip \"" + name + "\": deferred without a render");
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name_ = std::move(name);
    clip->declaredFrames_ = frames;
    clip->render_ = std::move(render);
    return clip;
}

const AudioClip& AudioClip::Pcm() const {
    if (!render_) return *this;
    if (ready_.load(std::memory_order_acquire)) return *rendered_;
    // If the render or a check below throws, call_once leaves the flag unset, so the next caller
    // runs the render again.
    std::call_once(once_, [this] {
        ClipPtr made = render_();
        // A render that fails or makes a streamed clip is a bug in the recipe; say which clip.
        if (!made || made->IsStreamed() || made->render_)
            throw std::logic_error("AudioClip \"" + name_ + "\": its render made no in-memory clip");
        // Its length was handed out before the render: a render that disagrees would end a voice
        // early or late, so it is refused.
        if (made->Frames() != declaredFrames_ || made->sampleRate_ != kSampleRate)
            throw std::logic_error("AudioClip \"" + name_ + "\": its render made " + std::to_string(made->Frames()) +
                                   " frames at " + std::to_string(made->sampleRate_) + " Hz where its recipe declares " +
                                   std::to_string(declaredFrames_) + " at " + std::to_string(kSampleRate) + " Hz");
        rendered_ = std::move(made);
        // Stored after rendered_, so a thread that sees true in the acquire load above also sees
        // the finished pointer.
        ready_.store(true, std::memory_order_release);
    });
    return *rendered_;
}

bool AudioClip::IsRendered() const {
    return !render_ || ready_.load(std::memory_order_acquire);
}

std::size_t AudioClip::Frames() const {
    if (render_) return declaredFrames_;
    // 88200 stereo samples give 44100 frames; a streamed clip has no samples and gives 0.
    return channels_ > 0 ? samples_.size() / static_cast<std::size_t>(channels_) : 0;
}

double AudioClip::LengthSeconds() const {
    if (render_) return static_cast<double>(declaredFrames_) / static_cast<double>(kSampleRate);
    return static_cast<double>(Frames()) / static_cast<double>(sampleRate_);
}

}  // namespace hw
