#include "platform/audio/AudioClip.h"

#include <stdexcept>

namespace hw {

ClipPtr AudioClip::FromSamples(std::string name, std::vector<std::int16_t> samples, int channels, int sampleRate) {
    if (channels != 1 && channels != 2)
        throw std::invalid_argument("AudioClip \"" + name + "\": channels must be 1 or 2, got " + std::to_string(channels));
    if (sampleRate <= 0)
        throw std::invalid_argument("AudioClip \"" + name + "\": sample rate must be positive");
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

double AudioClip::LengthSeconds() const {
    return static_cast<double>(Frames()) / static_cast<double>(sampleRate_);
}

}  // namespace hw
