#include "menus/PickedTruckStand.h"

#include "state/PersistedKeys.h"

namespace hw {

void PickedTruckStand::Describe(TypeBuilder<PickedTruckStand>& t) { t.Field("models", &PickedTruckStand::models); }

void PickedTruckStand::OnStart() {
    const std::int32_t picked = Selections::TruckSelected;
    // A pick outside the list leaves the stand as the scene made it.
    if (picked < 0 || static_cast<std::size_t>(picked) >= models.size() || !models[static_cast<std::size_t>(picked)]) return;
    for (std::size_t k = 0; k < models.size(); ++k)
        if (GameObject* model = models[k].Get()) model->SetActive(k == static_cast<std::size_t>(picked));
}

}  // namespace hw
