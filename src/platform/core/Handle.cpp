/*
 * Hands out, retires and resolves weak handles through one process-wide slot table. The
 * EngineObject constructor registers and its destructor releases, so a slot is taken for the
 * object's lifetime, and Lookup compares generations to tell a current handle from a stale one.
 */
#include "platform/core/Handle.h"

#include <cassert>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <vector>

namespace hw {
namespace {

struct Slot {
    EngineObject* object = nullptr;
    std::uint32_t generation = 1;
};

struct Table {
    std::vector<Slot> slots{1};  // slot 0 is the null handle
    std::vector<std::uint32_t> free;
    std::size_t live = 0;
};

Table& TheTable() {
    static Table table;
    return table;
}

}  // namespace

HandleId HandleTable::Register(EngineObject* object) {
    Table& t = TheTable();
    std::uint32_t index;
    if (!t.free.empty()) {
        index = t.free.back();
        t.free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(t.slots.size());
        t.slots.emplace_back();
    }
    t.slots[index].object = object;
    ++t.live;
    return {index, t.slots[index].generation};
}

// The id must be current and released once: a second release would list the index as free twice,
// and two later objects would share the slot. Example: the first object gets {1, 1}; its release
// raises slot 1 to generation 2, the next Register returns {1, 2}, and Lookup of {1, 1} gives
// nullptr.
void HandleTable::Release(HandleId id) {
    Table& t = TheTable();
    assert(id.index != 0 && id.index < t.slots.size() && t.slots[id.index].generation == id.generation);
    Slot& s = t.slots[id.index];
    s.object = nullptr;
    // Generations wrap after 2^32 reuses of one slot; unsigned arithmetic keeps that defined and
    // skipping 0 keeps a default handle from ever matching.
    if (++s.generation == 0) s.generation = 1;
    t.free.push_back(id.index);
    --t.live;
}

EngineObject* HandleTable::Lookup(HandleId id) {
    const Table& t = TheTable();
    if (id.index == 0 || id.index >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[id.index];
    return s.generation == id.generation ? s.object : nullptr;
}

std::size_t HandleTable::LiveCount() { return TheTable().live; }

std::string DemangledTypeName(const char* mangled) {
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so it must be released with free.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string out = status == 0 && name ? name.get() : mangled;
    // Strips a leading qualifier only; one inside template arguments stays.
    if (out.rfind("hw::", 0) == 0) out.erase(0, 4);
    return out;
}

}  // namespace hw
