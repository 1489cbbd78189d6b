#pragma once
// The guidance of one task path: arms the path's gates one at a time, counts the gates passed
// on the play screen (checkpoint counter "n" next to "/N", or the parking fill n/N), plays the
// checkpoint sound at each, and turns the truck's arrow to the next control point of the path.
// After the last gate the path's complete point is shown.
//
// The gates are those of the path's first trigger group, in order; the scene starts with every
// gate but the first disabled and binds each gate's crossing to SetTarget with the control
// point to aim at next. A crossing counts only while the truck is less than 12 units from its
// projection onto the path: a truck driving beside the road past a gate does not pass it.
//
// Enabling the object starts the guidance afresh (gate 0 armed, counter 0); the task's start
// event enables it.
#include <cstdint>

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

namespace hw {

class ArrowFollowTarget;
class PathGate;
class PathProjector;
class PathSpline;

class ArrowFollowTargetManager final : public Behaviour {
public:
    bool _isCheckPoint = true;
    std::int32_t _startFollowPointNo = 0;  // control point the arrow aims at first
    Ref<PathProjector> _splineProjector;
    Ref<PathSpline> _splineComputer;
    Ref<GameObject> _CompletePoint;  // optional; shown after the last gate

    // A crossing this far or farther from the path is ignored.
    static constexpr float kMaxPathDistance = 12.0f;

    void OnEnable() override;
    void SetTargetStart(int pointNo);
    // A gate crossed: counts it and aims the arrow at control point `pointNo`. A scene binding's
    // constant and `_startFollowPointNo` are checked against the path when the file loads; a
    // number out of range that comes at run time (a script's call, the path changed by code,
    // 2147483647 or -1 alike) still counts the gate and aims at the nearest end point, which the
    // path logs: nothing breaks.
    void SetTarget(int pointNo);

    // ---- read by the missed-gate help
    // The gate to be crossed next, which is also the number of gates passed.
    std::int32_t nextGate() const { return tri; }
    std::int32_t gateCount() const;
    PathGate* Gate(int index) const;
    // The aim point the manager keeps the arrow on, and the arrow.
    GameObject* aimPoint() const { return _transformGameObject.Get(); }
    ArrowFollowTarget* arrow() const;

    static void Describe(TypeBuilder<ArrowFollowTargetManager>& t);

private:
    void AimAt(int pointNo);

    Ref<ArrowFollowTarget> _arrowTarget;
    Ref<GameObject> _transformGameObject;
    std::int32_t tri = 0;
};

}  // namespace hw
