#pragma once
// PathGate: a place along a path (a fraction of its length, 0..1) that fires onCross when a
// PathProjector's projection passes it moving forward while the gate is enabled and its object
// active. Gates belong to a path through its trigger groups (PathSpline::triggerGroups).
//
// onCross passes the gate's index in its trigger group; a scene binding with a constant "arg"
// passes that constant instead (a guidance path passes the control point to aim at next).
#include "platform/core/Component.h"
#include "platform/core/SceneEvent.h"

namespace hw {

template <class T>
class TypeBuilder;

class PathGate final : public Behaviour {
public:
    SceneEvent1<int> onCross;

    float position() const { return position_; }
    // Clamped to 0..1. A gate at 0 never fires: nothing passes it moving forward.
    void SetPosition(float fraction);

    static void Describe(TypeBuilder<PathGate>& t);

private:
    float position_ = 0.5f;
};

}  // namespace hw
