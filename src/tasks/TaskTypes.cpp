#include "tasks/TaskTypes.h"

#include "tasks/TrollyItems.h"

namespace hw {

void RegisterTaskTypes() {
    RegisterType<TrollyItems>("TrollyItems");
}

}  // namespace hw
