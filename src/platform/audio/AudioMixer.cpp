/*
 * Keeps one decibel value per exposed name and turns it into the linear gain that sources are
 * scaled by. The name and value vectors are parallel, so an index found in one is valid in the
 * other. SetFloat stores a value and then tells the listener; GroupGain converts the stored value
 * at each call.
 */
#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"

namespace hw {

AudioMixer::AudioMixer(std::vector<std::string> exposed) : names_(std::move(exposed)), values_(names_.size(), 0.0f) {}

const float* AudioMixer::Find(std::string_view name) const {
    for (std::size_t i = 0; i < names_.size(); ++i)
        if (names_[i] == name) return &values_[i];
    return nullptr;
}

bool AudioMixer::Has(std::string_view name) const { return Find(name) != nullptr; }

bool AudioMixer::SetFloat(std::string_view name, float decibels) {
    const float* slot = Find(name);
    if (!slot) {
        Log::Warning("Audio mixer: no exposed parameter \"" + std::string(name) + "\"");
        return false;
    }
    if (std::isnan(decibels)) {
        Log::Warning("Audio mixer: \"" + std::string(name) + "\" set to NaN dB; keeping its value");
        return false;
    }
    // Find gives a pointer to const; its offset in values_ recovers the index, which reaches both
    // the writable value and the name.
    const auto index = static_cast<std::size_t>(slot - values_.data());
    values_[index] = decibels;
    // Called after the store, so a listener that asks for GroupGain gets the new value.
    if (listener_) listener_(names_[index]);
    return true;
}

bool AudioMixer::GetFloat(std::string_view name, float& decibels) const {
    const float* slot = Find(name);
    if (!slot) {
        Log::Warning("Audio mixer: no exposed parameter \"" + std::string(name) + "\"");
        return false;
    }
    decibels = *slot;
    return true;
}

float AudioMixer::GroupGain(std::string_view group) const {
    const float* slot = Find(group);
    return slot ? DecibelsToGain(*slot) : 1.0f;
}

float AudioMixer::DecibelsToGain(float decibels) {
    if (!(decibels > kSilenceDb)) return 0.0f;  // also NaN
    // -20 dB gives 0.1, 0 dB gives 1, and 40 dB is cut to 20 and gives 10.
    return std::pow(10.0f, std::min(decibels, kLoudestDb) / 20.0f);
}

}  // namespace hw
