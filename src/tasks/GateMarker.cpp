/*
 * Finds this object's gate on the guidance path by pointer, turns its index into one of three
 * looks, and switches the look objects and shape cues to suit. The pass runs on enable and again
 * each late frame. It keeps no result, so a new next gate or a changed setting shows on the
 * following pass.
 */
#include "tasks/GateMarker.h"

#include "platform/spline/PathGate.h"
#include "platform/store/KeyValueStore.h"
#include "state/PersistedKeys.h"
#include "tasks/ArrowFollowTarget.h"
#include "tasks/ArrowFollowTargetManager.h"

namespace hw {

void GateMarker::Describe(TypeBuilder<GateMarker>& t) {
    t.Field("_gate", &GateMarker::_gate);
    t.Field("_manager", &GateMarker::_manager);
    t.Field("_armed", &GateMarker::_armed);
    t.Field("_waiting", &GateMarker::_waiting);
    t.Field("_passed", &GateMarker::_passed);
    t.Field("_shapeCues", &GateMarker::_shapeCues);
}

bool GateMarker::ShapeCuesOn() { return KeyValueStore::Current().GetInt(keys::GateShapeCues, 0) == 1; }

GateMarker::Look GateMarker::look() const {
    const ArrowFollowTargetManager* guide = _manager.Get();
    const PathGate* gate = _gate.Get();
    if (!guide || !gate) return Look::Later;
    const int next = guide->nextGate();
    for (int i = 0; i < guide->gateCount(); ++i) {
        if (guide->Gate(i) != gate) continue;
        // With nextGate() at 2, index 1 is Passed, 2 is Next and 3 is Later.
        return i < next ? Look::Passed : i == next ? Look::Next : Look::Later;
    }
    return Look::Later;
}

void GateMarker::OnEnable() { Show(); }

void GateMarker::OnLateFrame() { Show(); }

void GateMarker::Show() {
    const Look now = look();
    const auto set = [](const Ref<GameObject>& o, bool on) {
        // Writing only on a difference keeps the per-frame pass from setting objects that already
        // stand right.
        if (GameObject* g = o.Get(); g && g->activeSelf() != on) g->SetActive(on);
    };
    set(_armed, now == Look::Next);
    set(_waiting, now == Look::Later);
    set(_passed, now == Look::Passed);
    const bool cues = ShapeCuesOn();
    for (const Ref<GameObject>& cue : _shapeCues) set(cue, cues);
}

}  // namespace hw
