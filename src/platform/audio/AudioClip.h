#pragma once
// A sound the game can play: PCM held in memory, or a file that the device decodes when played.
//
// Clips are immutable once made and shared (`ClipPtr`): a source, a playlist and a playing voice
// may all hold the same clip, and the samples live as long as the last holder.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace hw {

class AudioClip;
using ClipPtr = std::shared_ptr<const AudioClip>;

class AudioClip {
public:
    static constexpr int kSampleRate = 44100;

    // In-memory clip. `samples` are interleaved frames of `channels` (1 or 2) at `sampleRate`.
    // Throws std::invalid_argument on a bad layout: that is a bug in the caller.
    static ClipPtr FromSamples(std::string name, std::vector<std::int16_t> samples, int channels,
                               int sampleRate = kSampleRate);
    // A clip backed by a music file (OGG, MP3, FLAC). Nothing is read until a device plays it;
    // its length is unknown (0) until then.
    static ClipPtr FromFile(std::string name, std::filesystem::path file);

    // For radio tracks this is the title the play screen shows.
    const std::string& Name() const { return name_; }
    bool IsStreamed() const { return !file_.empty(); }
    const std::filesystem::path& File() const { return file_; }

    // Interleaved PCM; empty for a streamed clip.
    const std::vector<std::int16_t>& Samples() const { return samples_; }
    int Channels() const { return channels_; }
    int SampleRate() const { return sampleRate_; }
    std::size_t Frames() const { return channels_ > 0 ? samples_.size() / static_cast<std::size_t>(channels_) : 0; }
    // Seconds; 0 for a streamed clip (not decoded yet).
    double LengthSeconds() const;

    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

private:
    AudioClip() = default;

    std::string name_;
    std::filesystem::path file_;
    std::vector<std::int16_t> samples_;
    int channels_ = 2;
    int sampleRate_ = kSampleRate;
};

}  // namespace hw
