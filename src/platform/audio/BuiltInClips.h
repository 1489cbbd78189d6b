#pragma once
// Clips made by code rather than read from disk: the game registers a recipe per name at start-up
// (the synthesiser in Synth.h renders them), and the platform finds them by name.
//
// Generate() renders from scratch every time (tens of milliseconds for a song); the game gets its
// clips through ClipLibrary, which hands out one deferred clip per name and renders it once, on
// first need. Each recipe declares the length it makes (a song's tempo and bars say it), so a
// clip's length is known without rendering it.
//
// Register every recipe on the main thread before the first clip is asked for; after that the
// table is only read, from any thread.
#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace hw {

// What a recipe is for: it decides where Names() and RadioTracks() list it.
enum class ClipRole { Effect, Theme, Radio };

class BuiltInClips {
public:
    using Recipe = ClipPtr (*)();

    // Adds `name` (a literal: the table keeps the view) made by `make`, which makes `frames`
    // stereo frames at AudioClip::kSampleRate. A name already registered keeps its first recipe,
    // so registering twice is harmless.
    static void Register(std::string_view name, ClipRole role, Recipe make, std::size_t frames);

    // Every registered name: effects, themes, then the radio tracks, each in registration order.
    // Valid until the next Register.
    static const std::vector<std::string_view>& Names();
    // Radio track titles in playlist order; the first is what gameplay starts with.
    static const std::vector<std::string_view>& RadioTracks();
    static bool Has(std::string_view name);
    // A freshly rendered clip, or nullptr for a name that is not registered.
    static ClipPtr Generate(std::string_view name);
    // The frames its recipe declares; 0 for a name that is not registered.
    static std::size_t DeclaredFrames(std::string_view name);
};

}  // namespace hw
