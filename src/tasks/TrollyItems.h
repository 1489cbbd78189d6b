#pragma once
// The cargo kinds a delivery task loads, and the marker on each cargo model under the trolley.
//
// A TrollyItems marker does nothing by itself: the play-scene controller collects the markers
// that are active under the trolley model when the play scene starts and shows exactly those of
// the kind a delivery loads.
#include <cstdint>
#include <span>

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/NamedEnum.h"

namespace hw {

enum class Items : std::int32_t { Wood = 0, Crates = 1, Cylinders = 2, Drums = 3 };

template <>
inline std::span<const EnumName<Items>> EnumNames<Items>() {
    static const EnumName<Items> names[] = {
        {"Wood", Items::Wood}, {"Crates", Items::Crates}, {"Cylinders", Items::Cylinders}, {"Drums", Items::Drums}};
    return names;
}
template <>
struct FieldCodec<Items> : NamedEnumCodec<Items> {};

class TrollyItems final : public Behaviour {
public:
    Items _itemType = Items::Wood;  // the kind of this cargo model

    static void Describe(TypeBuilder<TrollyItems>& t);
};

}  // namespace hw
