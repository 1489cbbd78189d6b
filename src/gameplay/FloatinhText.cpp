/*
 * Registers OnEnd by name so that an event can destroy the object carrying the text.
 */
#include "gameplay/FloatinhText.h"

#include "platform/core/World.h"

namespace hw {

void FloatinhText::Describe(TypeBuilder<FloatinhText>& t) {
    t.Field("DestoryTime", &FloatinhText::DestoryTime);
    t.Method("OnEnd", &FloatinhText::OnEnd);
}

void FloatinhText::OnEnd() { world().Destroy(gameObject()); }

}  // namespace hw
