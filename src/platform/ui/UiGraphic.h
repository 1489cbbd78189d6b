#pragma once
// UiGraphic: what Text and Image share: a colour and whether the element takes the pointer.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace hw {

class UiGraphic : public Behaviour {
public:
    Color colour = Color::White();
    // A raycast target takes the pointer: it is hit, and it covers what lies under it.
    bool raycastTarget = true;

protected:
    UiGraphic() = default;
};

}  // namespace hw
