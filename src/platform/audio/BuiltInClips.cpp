/*
 * Holds a process-wide table of clip recipes and looks them up by name. Register fills the table
 * and rebuilds two ordered name lists from it; the other calls only read, and Generate runs the
 * recipe found.
 */
#include "platform/audio/BuiltInClips.h"

#include <algorithm>

namespace hw {
namespace {

struct Entry {
    std::string_view name;
    ClipRole role;
    BuiltInClips::Recipe make;
    std::size_t frames;
};

struct Table {
    std::vector<Entry> entries;  // in registration order
    std::vector<std::string_view> names;
    std::vector<std::string_view> radio;
};

// A function-local static is built on first use, so Register works even when called while other
// globals are being initialised.
Table& TheTable() {
    static Table table;
    return table;
}

// The pointer is good only until the next Register, which may reallocate the entries.
const Entry* Find(std::string_view name) {
    for (const Entry& e : TheTable().entries)
        if (e.name == name) return &e;
    return nullptr;
}

}  // namespace

void BuiltInClips::Register(std::string_view name, ClipRole role, Recipe make, std::size_t frames) {
    if (!make || Find(name)) return;
    Table& t = TheTable();
    t.entries.push_back({name, role, make, frames});
    t.names.clear();
    t.radio.clear();
    // One pass per role groups the names. Registering radio A, effect B, then theme C lists B, C,
    // A.
    for (ClipRole r : {ClipRole::Effect, ClipRole::Theme, ClipRole::Radio})
        for (const Entry& e : t.entries)
            if (e.role == r) t.names.push_back(e.name);
    for (const Entry& e : t.entries)
        if (e.role == ClipRole::Radio) t.radio.push_back(e.name);
}

const std::vector<std::string_view>& BuiltInClips::Names() { return TheTable().names; }

const std::vector<std::string_view>& BuiltInClips::RadioTracks() { return TheTable().radio; }

bool BuiltInClips::Has(std::string_view name) { return Find(name) != nullptr; }

ClipPtr BuiltInClips::Generate(std::string_view name) {
    const Entry* e = Find(name);
    return e ? e->make() : nullptr;
}

std::size_t BuiltInClips::DeclaredFrames(std::string_view name) {
    const Entry* e = Find(name);
    return e ? e->frames : 0;
}

}  // namespace hw
