#pragma once
// The route ahead drawn on the road while a task runs: a lit band along the task's path from
// the truck's place on it over the next `aheadMetres` (to the route's end at most), so the way
// through the next corner and gate shows on the road itself.
//
// Sits on an object at the world origin with a ribbon MeshRenderer, whose points it rewrites as
// the truck moves on (each time it has gone `stepMetres` or a gate was passed); hidden while no
// task runs. Reads the guidance of the play screen's GuidanceDisplay.
#include <cstdint>

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

namespace hw {

class GuidanceDisplay;

class RouteRibbon final : public Behaviour {
public:
    Ref<GuidanceDisplay> guidance;
    float aheadMetres = 90.0f;
    float behindMetres = 4.0f;
    float stepMetres = 2.0f;
    // Down from the path's own height (its points ride a little above the road).
    float drop = 0.16f;

    bool showing() const { return showing_; }

    void OnEnable() override;
    void OnLateFrame() override;
    static void Describe(TypeBuilder<RouteRibbon>& t);

private:
    void Hide();
    bool showing_ = false;
    float drawnFrom_ = -1.0f;
    std::int32_t drawnGate_ = -1;
    const void* drawnPath_ = nullptr;
};

}  // namespace hw
