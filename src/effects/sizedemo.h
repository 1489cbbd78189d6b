#pragma once
// A component that does nothing: scenes carry it with a list of trucks (`Cars`) that no code
// reads. It is known to the loader so that such scenes load.
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

namespace hw {

class sizedemo final : public Behaviour {
public:
    std::vector<Ref<GameObject>> Cars;

    static void Describe(TypeBuilder<sizedemo>& t);
};

}  // namespace hw
