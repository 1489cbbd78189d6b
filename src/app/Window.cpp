// The window front end.
#include "app/Session.h"

namespace hw {

int RunWindow(const AppOptions& options) {
    (void)options;
    throw std::runtime_error("the window front end is not built yet; use --headless");
}

}  // namespace hw
