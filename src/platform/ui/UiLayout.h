#pragma once
// UiLayout: where an interface element sits inside its parent's rect.
//
// Units are canvas units (the canvas's reference resolution, scaled to the screen), origin at
// the top-left, y down, like screen pixels. Anchors are fractions of the parent rect: (0, 0) its
// top-left corner, (1, 1) its bottom-right. With both anchors at one point the element has the
// size `sizeDelta` and its pivot sits `anchoredPosition` away from that point; with anchors
// apart the element stretches with the parent and `sizeDelta` is added to the anchored span
// (negative values make margins). The pivot is a fraction of the element's own rect.
//
// The object's transform scale (x, y) scales the element and its children about the pivot, so a
// scale tween works on interface elements too. Rotation is not applied to interface elements.
// An object under a canvas without a UiLayout fills its parent.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace hw {

template <class T>
class TypeBuilder;

class UiLayout final : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0.0f, 0.0f};
    Vec2 sizeDelta{100.0f, 100.0f};

    // Stretch over the whole parent rect.
    void SetFillParent() {
        anchorMin = {0, 0};
        anchorMax = {1, 1};
        sizeDelta = {0, 0};
        anchoredPosition = {0, 0};
    }

    struct Placed {
        Vec2 min, max;  // the element's rect in the parent's units
        Vec2 pivotPoint;
    };
    // The element's rect inside a parent rect [parentMin, parentMax]. Sizes below zero are 0.
    Placed Place(Vec2 parentMin, Vec2 parentMax) const;

    static void Describe(TypeBuilder<UiLayout>& t);
};

}  // namespace hw
