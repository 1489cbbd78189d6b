#pragma once
// A sound the game can play: PCM held in memory, PCM rendered by code on first use, or a file
// that the device decodes when played.
//
// Clips are immutable once made and shared (`ClipPtr`): a source, a playlist and a playing voice
// may all hold the same clip, and the samples live as long as the last holder.
#include <cstdint>
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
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
    // A clip whose PCM `render` makes on first need (Samples, Channels, SampleRate), once, on
    // whichever thread asks first; other threads asking meanwhile wait for it. Its length is
    // known beforehand: `frames` at kSampleRate, so Name, IsStreamed, Frames and LengthSeconds
    // cost nothing. `render` must return an in-memory clip of exactly that many frames at that
    // rate (anything else is a fault of the recipe, thrown as std::logic_error naming the clip);
    // what it returns is kept.
    static ClipPtr Deferred(std::string name, std::size_t frames, std::function<ClipPtr()> render);

    // For radio tracks this is the title the play screen shows.
    const std::string& Name() const { return name_; }
    bool IsStreamed() const { return !file_.empty(); }
    const std::filesystem::path& File() const { return file_; }

    // Interleaved PCM; empty for a streamed clip. Valid for the clip's life.
    const std::vector<std::int16_t>& Samples() const { return Pcm().samples_; }
    int Channels() const { return Pcm().channels_; }
    int SampleRate() const { return Pcm().sampleRate_; }
    // Never renders: a deferred clip knows its length before its samples.
    std::size_t Frames() const;
    // False for a deferred clip not rendered yet.
    bool IsRendered() const;
    // Seconds; 0 for a streamed clip (not decoded yet). Never renders.
    double LengthSeconds() const;

    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

private:
    AudioClip() = default;
    // This clip, or the one its deferred render made.
    const AudioClip& Pcm() const;

    std::string name_;
    std::filesystem::path file_;
    std::vector<std::int16_t> samples_;
    int channels_ = 2;
    int sampleRate_ = kSampleRate;
    // Deferred clips only: the frames the render will make, the render, run once under `once_`,
    // and what it made.
    std::size_t declaredFrames_ = 0;
    std::function<ClipPtr()> render_;
    mutable std::once_flag once_;
    mutable ClipPtr rendered_;
    mutable std::atomic<bool> ready_{false};
};

}  // namespace hw
