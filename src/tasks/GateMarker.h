#pragma once
// How a gate of a task path looks: the gate to drive through next, one still to come, or one
// passed, each a look of its own (an object the scene fills with a banner in its colour). The
// looks also carry shape cues (a sign whose shape says the same without colour: an arrow for
// the next gate, a ring for a later one, a tick for a passed one); they show only while the
// stored int "GateShapeCues" is 1, the settings switch for players who tell colours apart badly.
//
// Sits on the gate's object beside its PathGate and follows the path's guidance: the gate the
// guidance arms next is the next gate, the ones before it are passed.
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

namespace hw {

class ArrowFollowTargetManager;
class PathGate;

class GateMarker final : public Behaviour {
public:
    enum class Look { Next, Later, Passed };

    Ref<PathGate> _gate;
    Ref<ArrowFollowTargetManager> _manager;
    Ref<GameObject> _armed;
    Ref<GameObject> _waiting;
    Ref<GameObject> _passed;
    std::vector<Ref<GameObject>> _shapeCues;

    static bool ShapeCuesOn();
    // The look the gate has now (Later when the gate is not on the manager's path).
    Look look() const;

    void OnEnable() override;
    void OnLateFrame() override;
    static void Describe(TypeBuilder<GateMarker>& t);

private:
    void Show();
};

}  // namespace hw
