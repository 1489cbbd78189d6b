/*
 * Checks and applies the scene fields that name a clip or the mixer, against the current
 * AudioPlatform. Apply does not test the JSON kind again, so it needs a value that Check has
 * accepted. A clip is looked up when the field is applied, while a mixer field keeps just the name
 * and finds the mixer at each use.
 */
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

// Any non-empty name yields the one mixer; the name itself is compared in Check.
AudioMixer* MixerRef::Get() const { return name.empty() ? nullptr : &AudioPlatform::Current().mixer(); }

CheckResult FieldCodec<ClipPtr>::Check(const JsonValue& v, const LoadContext&) {
    if (v.IsNull()) return {};
    if (!v.IsString()) return Problem("expected a sound clip name or null, found " + JsonKindName(v));
    const std::string name = v.AsString();
    // HasClip goes by name alone, so checking a scene renders no clip.
    if (!AudioPlatform::Current().HasClip(name))
        return Problem("no sound clip named \"" + name + "\"; the built-in clips are " + BuiltInList() +
                       ", and the titles of the player's own music files");
    return {};
}

void FieldCodec<ClipPtr>::Apply(ClipPtr& out, const JsonValue& v, LoadContext&) {
    out = v.IsNull() ? nullptr : AudioPlatform::Current().clips().Get(v.AsString());
}

CheckResult FieldCodec<MixerRef>::Check(const JsonValue& v, const LoadContext&) {
    if (v.IsNull()) return {};
    if (!v.IsString()) return Problem("expected a mixer name or null, found " + JsonKindName(v));
    if (v.AsString() != AudioPlatform::kMixerName)
        return Problem("no audio mixer named \"" + v.AsString() + "\"; the game has one, \"" +
                       std::string(AudioPlatform::kMixerName) + "\"");
    return {};
}

void FieldCodec<MixerRef>::Apply(MixerRef& out, const JsonValue& v, LoadContext&) {
    out.name = v.IsNull() ? std::string() : v.AsString();
}

}  // namespace hw
