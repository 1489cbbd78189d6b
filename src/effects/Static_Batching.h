#pragma once
// Prepares the children of its object for static batching before the first frame: each child
// and everything under it is marked static, which lets the renderer merge their meshes by
// material. Children added later are left alone.
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

namespace hw {

class Static_Batching final : public Behaviour {
public:
    void OnStart() override;

    static void Describe(TypeBuilder<Static_Batching>& t);
};

}  // namespace hw
