#pragma once
// The mixer: named parameters in decibels ("BG" for music, "SFX" for effects) that the settings
// panel drives. Every sound source is routed to one group, named like the parameter; its gain is
// the source's own volume times the group's linear gain.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace hw {

class AudioMixer {
public:
    // At or below this a group is silent (the settings panel's 0 maps to -100 dB).
    static constexpr float kSilenceDb = -80.0f;
    // Gains are capped here (x10), so a wild value cannot make a sound infinitely loud.
    static constexpr float kLoudestDb = 20.0f;

    // Every exposed parameter starts at 0 dB.
    explicit AudioMixer(std::vector<std::string> exposed = {"BG", "SFX"});
    // Move-only: a copy would carry the service's listener while changing nothing it plays.
    AudioMixer(AudioMixer&&) = default;
    AudioMixer& operator=(AudioMixer&&) = default;
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    // False, and a warning in the log, for a name that is not exposed or a value that is not a
    // number; the parameter keeps its value then. Values above 0 dB are kept (and amplify).
    bool SetFloat(std::string_view name, float decibels);
    // False, and a warning in the log, for a name that is not exposed; `decibels` is untouched.
    bool GetFloat(std::string_view name, float& decibels) const;
    bool Has(std::string_view name) const;
    const std::vector<std::string>& Names() const { return names_; }

    // The linear gain of a group: 10^(dB/20), 0 at or below kSilenceDb, capped at kLoudestDb. A
    // group that is not exposed (or the empty name) passes sound through unchanged.
    float GroupGain(std::string_view group) const;
    static float DecibelsToGain(float decibels);

    // Called after each change with the parameter's name. One listener: the audio service, which
    // re-applies the gains of the sounds that are playing.
    void SetChangeListener(std::function<void(const std::string&)> listener) { listener_ = std::move(listener); }

private:
    const float* Find(std::string_view name) const;

    std::vector<std::string> names_;
    std::vector<float> values_;
    std::function<void(const std::string&)> listener_;
};

}  // namespace hw
