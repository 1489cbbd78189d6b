#pragma once
// A component that does nothing and has no fields; known to the loader so that scenes naming it
// load.
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

namespace hw {

class TestCompression final : public Behaviour {
public:
    static void Describe(TypeBuilder<TestCompression>& t);
};

}  // namespace hw
