#pragma once
// Scene fields of the audio area.
//
//   clips: a clip by name, "click" or "Open Road" (a built-in clip) or the title of one of the
//          player's tracks; null for none. An unknown name is a load error.
//   mixer: "Master", the game's one mixer (AudioPlatform::kMixerName); null for none.
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/TypeRegistry.h"

namespace hw {

// The process-wide mixer as a scene names it. Resolved at each use, so it always means the
// mixer of the current AudioPlatform.
struct MixerRef {
    std::string name;  // "" = none

    // The mixer, or null when the field names none.
    AudioMixer* Get() const;
    explicit operator bool() const { return !name.empty(); }
};

template <>
struct FieldCodec<ClipPtr> {
    static CheckResult Check(const JsonValue& v, const LoadContext&);
    // Hands out the built-in clip deferred: it renders when first played (see ClipLibrary).
    static void Apply(ClipPtr& out, const JsonValue& v, LoadContext&);
};

// Read back as the clip's name, or "null".
template <>
struct FieldReader<ClipPtr> {
    static constexpr std::optional<FieldValue::Kind> kind = FieldValue::Kind::Text;
    static std::optional<FieldValue> Read(const ClipPtr& v) { return FieldValue::Text(v ? v->Name() : "null"); }
};

template <>
struct FieldCodec<MixerRef> {
    static CheckResult Check(const JsonValue& v, const LoadContext&);
    static void Apply(MixerRef& out, const JsonValue& v, LoadContext&);
};

}  // namespace hw
