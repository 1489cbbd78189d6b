/*
 * Builds the three kinds of clip and resolves a deferred one to its PCM. The factories check their
 * arguments, then fill a fresh object that is handed out as a pointer to const, so its fields are
 * set before anyone else sees it. The length queries go through Pcm, which returns the clip itself
 * or the one its render made, so asking a deferred clip for its length renders it.
 */
#include "platform/audio/AudioClip.h"

#include <stdexcept>

namespace hw {

ClipPtr AudioClip::FromSamples(std::string name, std::vector<std::int16_t> samples, int channels, int sampleRate) {
    if (channels != 1 && channels != 2)
        throw std::invalid_argument("AudioClip \"" + name + "\": channels must be 1 or 2, got " + std::to_string(channels));
    if (sampleRate <= 0)
        throw std::invalid_argument("AudioClip \"" + name + "\": sample rate must be positive");
    // Stereo with 5 samples leaves a remainder of 1 and throws; an empty vector passes as zero
    // frames.
    if (samples.size() % static_cast<std::size_t>(channels) != 0)
        throw std::invalid_argument("AudioClip \"" + name + "\": sample count is not a whole number of frames");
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

ClipPtr AudioClip::Deferred(std::string name, std::function<ClipPtr()> render) {
    if (!render) throw std::invalid_argument("AudioClip \"" + name + "\": deferred without a render");
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name_ = std::move(name);
    clip->render_ = std::move(render);
    return clip;
}

const AudioClip& AudioClip::Pcm() const {
    if (!render_) return *this;
    if (ready_.load(std::memory_order_acquire)) return *rendered_;
    // If the render or the check below throws, call_once leaves the flag unset: the caller gets
    // the exception and the next request renders again.
    std::call_once(once_, [this] {
        ClipPtr made = render_();
        // A render that fails or makes a streamed clip is a bug in the recipe; say which clip.
        if (!made || made->IsStreamed() || made->render_)
            throw std::logic_error("AudioClip \"" + name_ + "\": its render made no in-memory clip");
        rendered_ = std::move(made);
        // Stored after rendered_ is set, and paired with the acquire load above, so a thread that
        // sees true also sees the finished pointer.
        ready_.store(true, std::memory_order_release);
    });
    return *rendered_;
}

bool AudioClip::IsRendered() const {
    return !render_ || ready_.load(std::memory_order_acquire);
}

std::size_t AudioClip::Frames() const {
    const AudioClip& pcm = Pcm();
    return pcm.channels_ > 0 ? pcm.samples_.size() / static_cast<std::size_t>(pcm.channels_) : 0;
}

double AudioClip::LengthSeconds() const {
    const AudioClip& pcm = Pcm();
    // A streamed clip has no samples and keeps the default rate, so this gives 0; 88200 frames at
    // 44100 give 2.0.
    return static_cast<double>(pcm.Frames()) / static_cast<double>(pcm.sampleRate_);
}

}  // namespace hw
