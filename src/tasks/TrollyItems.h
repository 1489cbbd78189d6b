#pragma once
// The cargo kinds a delivery task loads, and the marker on each cargo model under the trolley.
//
// The play-scene controller collects the markers that are active under the trolley model when
// the play scene starts and shows exactly those of the kind a delivery loads. A shown marker's
// load weighs on the trolley: while it is active, its kind's mass (CargoMass) is added to the
// Rigidbody it stands on, and taken off again when it is hidden, so a loaded trolley is as heavy
// as its cargo and an empty one is light.
#include <cstdint>
#include <span>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/physics/Rigidbody.h"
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

// Kilograms of one load of each kind (a trolley deck's worth).
float CargoMass(Items kind);  // several models of one kind under a trolley share it

class TrollyItems final : public Behaviour {
public:
    Items _itemType = Items::Wood;  // the kind of this cargo model

    void OnEnable() override;
    void OnDisable() override;

    static void Describe(TypeBuilder<TrollyItems>& t);

private:
    Ref<Rigidbody> loaded_;  // the body carrying this load's mass, while it does
    float added_ = 0;
};

}  // namespace hw
