/*
 * Computes an element's rect from its anchors, pivot, offset and size, and registers those fields
 * by name.
 */
#include "platform/ui/UiLayout.h"

#include <algorithm>

#include "platform/core/TypeRegistry.h"

namespace hw {

UiLayout::Placed UiLayout::Place(Vec2 parentMin, Vec2 parentMax) const {
    const Vec2 parentSize = parentMax - parentMin;
    const Vec2 aMin = parentMin + anchorMin * parentSize;
    const Vec2 aMax = parentMin + anchorMax * parentSize;
    const Vec2 size = glm::max(aMax - aMin + sizeDelta, Vec2(0.0f));
    // With a parent from 0 to 200, anchors 0 and 1, sizeDelta -20 and pivot 0.5, the size is 180,
    // the pivot lands at 100 and the rect spans 10 to 190.
    const Vec2 pivotPoint = aMin + (aMax - aMin) * pivot + anchoredPosition;
    const Vec2 min = pivotPoint - size * pivot;
    return {min, min + size, pivotPoint};
}

void UiLayout::Describe(TypeBuilder<UiLayout>& t) {
    t.Field("anchorMin", &UiLayout::anchorMin);
    t.Field("anchorMax", &UiLayout::anchorMax);
    t.Field("pivot", &UiLayout::pivot);
    t.Field("anchoredPosition", &UiLayout::anchoredPosition);
    t.Field("sizeDelta", &UiLayout::sizeDelta);
}

}  // namespace hw
