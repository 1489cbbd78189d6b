#pragma once
// UiCustomGraphic: a behaviour that paints its own picture into its element's rect, for what
// the widgets cannot show (a map, a graph). BuildDrawList asks it for commands in its turn among
// the element's components, so an Image before it on the same object is its background and the
// element's children are drawn over it.
#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/UiCommands.h"

namespace hw {

class UiCustomGraphic : public Behaviour {
public:
    // Appends this frame's commands, in screen pixels, for the element laid out at `rect`;
    // `pixelScale` is screen pixels per canvas unit (for line widths and icon sizes). Asked only
    // while the behaviour is enabled and its object is active under a drawing canvas. Every
    // PushClip it appends must be matched by a PopClip.
    virtual void AppendDrawCommands(const UiRect& rect, float pixelScale, std::vector<UiCommand>& out) const = 0;

protected:
    UiCustomGraphic() = default;
};

}  // namespace hw
