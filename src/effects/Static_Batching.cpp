#include "effects/Static_Batching.h"

namespace hw {

namespace {
void MarkStatic(GameObject& root) {
    root.isStatic = true;
    for (GameObject* child : root.children()) MarkStatic(*child);
}
}  // namespace

void Static_Batching::Describe(TypeBuilder<Static_Batching>&) {}

void Static_Batching::OnStart() {
    // By index against the live count, as children could change under a hook.
    for (std::size_t i = 0; i < gameObject().children().size(); ++i) MarkStatic(*gameObject().children()[i]);
}

}  // namespace hw
