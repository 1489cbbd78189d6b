#include "platform/audio/AudioFields.h"

#include "platform/audio/AudioPlatform.h"
#include "platform/audio/BuiltInClips.h"

namespace hw {
namespace {

std::string BuiltInList() {
    std::string out;
    for (std::string_view n : BuiltInClips::Names()) out += (out.empty() ? "\"" : ", \"") + std::string(n) + "\"";
    return out;
}

}  // namespace

AudioMixer* MixerRef::Get() const { return name.empty() ? nullptr : &AudioPlatform::Current().mixer(); }

CheckResult FieldCodec<ClipPtr>::Check(const Json& v, const LoadContext&) {
    if (v.is_null()) return {};
    if (!v.is_string()) return Problem("expected a sound clip name or null, found " + JsonKindName(v));
    const std::string name = v.get<std::string>();
    if (!AudioPlatform::Current().HasClip(name))
        return Problem("no sound clip named \"" + name + "\"; the built-in clips are " + BuiltInList() +
                       ", and the titles of the player's own music files");
    return {};
}

void FieldCodec<ClipPtr>::Apply(ClipPtr& out, const Json& v, LoadContext&) {
    out = v.is_null() ? nullptr : AudioPlatform::Current().clips().Get(v.get<std::string>());
}

CheckResult FieldCodec<MixerRef>::Check(const Json& v, const LoadContext&) {
    if (v.is_null()) return {};
    if (!v.is_string()) return Problem("expected a mixer name or null, found " + JsonKindName(v));
    if (v.get<std::string>() != AudioPlatform::kMixerName)
        return Problem("no audio mixer named \"" + v.get<std::string>() + "\"; the game has one, \"" +
                       std::string(AudioPlatform::kMixerName) + "\"");
    return {};
}

void FieldCodec<MixerRef>::Apply(MixerRef& out, const Json& v, LoadContext&) {
    out.name = v.is_null() ? std::string() : v.get<std::string>();
}

}  // namespace hw
