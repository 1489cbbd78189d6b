/*
 * Turns a target's world position into a place on a path and fires the gates lying between the
 * previous place and the new one. The last projection serves twice: its fraction is the start of
 * the crossing test, and its segment is the hint for the next search. hasPrevious_ says whether
 * that fraction may be compared at all, so the first projection after a reset only sets a starting
 * place.
 */
#include "platform/spline/PathProjector.h"

#include <algorithm>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/spline/PathGate.h"

namespace hw {

PathSpline* PathProjector::Path() const {
    if (PathSpline* s = spline.Get()) return s;
    return gameObject().GetComponentInParent<PathSpline>();
}

void PathProjector::SetTarget(GameObject* target) {
    target_ = target;
    hasPrevious_ = false;
    // Also puts the segment back to -1, so the search for the new target does not start from the
    // old one's piece.
    projection_ = {};
    Project();
}

void PathProjector::OnEnable() {
    hasPrevious_ = false;
    if (target_) Project();
}

void PathProjector::OnLateFrame() { Project(); }

void PathProjector::Project() {
    const PathSpline* path = Path();
    GameObject* target = target_.Get();
    if (!path || !target) {
        projection_.valid = false;
        hasPrevious_ = false;
        return;
    }
    const float before = projection_.fraction;
    const bool hadPrevious = hasPrevious_ && projection_.valid;
    projection_ = path->Project(target->transform().position(), projection_.segment);
    hasPrevious_ = projection_.valid;
    // The new projection is in place before any gate fires: handlers read it (the guidance
    // measures the truck's distance to the path).
    if (hadPrevious && projection_.valid) FireGates(*path, before, projection_.fraction);
}

void PathProjector::FireGates(const PathSpline& path, float from, float to) {
    float moved = to - from;
    if (path.closed) {
        // Across the start point: the shorter way round is the way it went.
        if (moved < -0.5f) moved += 1.0f;
        else if (moved > 0.5f) moved -= 1.0f;
    }
    if (moved <= 0.0f) return;
    struct Crossing {
        float along;  // how far past `from` the gate lies
        Ref<PathGate> gate;
        int index;
    };
    // Crossings are gathered before any handler runs, so a handler may edit the trigger groups;
    // each Ref is resolved again at firing time because an earlier handler may have removed the
    // gate.
    std::vector<Crossing> crossed;
    for (const PathTriggerGroup& group : path.triggerGroups)
        for (std::size_t i = 0; i < group.gates.size(); ++i) {
            const PathGate* gate = group.gates[i].Get();
            if (!gate) continue;
            float along = gate->position() - from;
            // From 0.95 with moved 0.1, a gate at 0.02 gives -0.93 + 1 = 0.07 and is crossed. A
            // gate exactly at `from` becomes 1 and does not fire twice.
            if (path.closed && along <= 0.0f) along += 1.0f;
            if (along > 0.0f && along <= moved) crossed.push_back({along, group.gates[i], static_cast<int>(i)});
        }
    if (crossed.empty()) return;
    std::stable_sort(crossed.begin(), crossed.end(), [](const Crossing& a, const Crossing& b) { return a.along < b.along; });
    for (const Crossing& c : crossed)
        if (PathGate* gate = c.gate.Get(); gate && gate->isActiveAndEnabled()) gate->onCross.Invoke(c.index);
}

void PathProjector::Describe(TypeBuilder<PathProjector>& t) {
    t.Field("spline", &PathProjector::spline);
    t.Field("target", &PathProjector::target_);
}

}  // namespace hw
