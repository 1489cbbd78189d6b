#include "tasks/TrollyItems.h"

#include <algorithm>

#include "platform/core/GameObject.h"

namespace hw {

float CargoMass(Items kind) {
    switch (kind) {
        case Items::Wood: return 3200.0f;       // sawn logs
        case Items::Crates: return 2400.0f;     // packed crates
        case Items::Cylinders: return 4200.0f;  // steel gas cylinders
        case Items::Drums: return 3000.0f;      // full oil drums
    }
    return 0.0f;
}

void TrollyItems::Describe(TypeBuilder<TrollyItems>& t) { t.Field("_itemType", &TrollyItems::_itemType); }

void TrollyItems::OnEnable() {
    if (loaded_) return;
    Rigidbody* body = gameObject().GetComponentInParent<Rigidbody>();
    if (!body) return;
    // Several models may make up one load: they share its mass.
    int share = 0;
    for (const TrollyItems* load : body->gameObject().GetComponentsInChildren<TrollyItems>(true))
        share += load->_itemType == _itemType ? 1 : 0;
    added_ = CargoMass(_itemType) / static_cast<float>(std::max(share, 1));
    body->SetMass(body->mass() + added_);
    loaded_ = Ref<Rigidbody>(body);
}

void TrollyItems::OnDisable() {
    if (Rigidbody* body = loaded_.Get()) body->SetMass(std::max(body->mass() - added_, 1.0f));
    loaded_.Reset();
    added_ = 0;
}

}  // namespace hw
