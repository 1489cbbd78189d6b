/*
 * Exposes the label's fields and text setter by name.
 */
#include "platform/ui/Text.h"

namespace hw {

void Text::Describe(TypeBuilder<Text>& t) {
    t.Field("text", &Text::text);
    t.Field("fontSize", &Text::fontSize);
    // Inherited member: its pointer has the base class's type, so the field type is spelled out.
    t.Field<Color>("colour", &Text::colour);
    t.Field("bold", &Text::bold);
    t.Field("alignment", &Text::alignment);
    t.Field("verticalAlignment", &Text::verticalAlignment);
    t.Field("wrap", &Text::wrap);
    t.Field<bool>("raycastTarget", &Text::raycastTarget);
    t.Method("SetText", &Text::SetText);
}

}  // namespace hw
