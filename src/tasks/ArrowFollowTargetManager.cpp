/*
 * Guides the player's truck along a task path by keeping one gate armed and one aim object under
 * the truck's arrow. Enabling the object finds the arrow through the truck's TriggerManager, hands
 * the truck to the path projector, creates the aim object and resets the guidance. After that each
 * gate crossing calls SetTarget, which checks the truck's distance from the path, advances the
 * shared counter `tri`, switches gates, updates the play screen and moves the aim. Control point
 * numbers written in scene files are checked while loading, against the point count of the path
 * the same manager names.
 */
#include "tasks/ArrowFollowTargetManager.h"

#include <charconv>
#include <limits>
#include <optional>
#include <string>

#include "audio/SoundManager.h"
#include "gameplay/GameController.h"
#include "gameplay/TriggerManager.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/spline/PathGate.h"
#include "platform/spline/PathProjector.h"
#include "platform/spline/PathSpline.h"
#include "platform/tween/TweenAnimation.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tasks/ArrowFollowTarget.h"
#include "tasks/TaskPopup.h"

namespace hw {

namespace {

// The shortest text that reads back as the same 32-bit float: 3.25, 12, 0.1.
std::string FloatText(float v) {
    // 32 characters hold the shortest form of any float, the longest being about 15 characters, so
    // the error code of the result needs no test.
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    // to_chars writes no terminating zero, so the string is built from the range up to `r.ptr`.
    return std::string(buf, r.ptr);
}

// The control points of the path a manager's scene fields name in `_splineComputer`, as the
// file gives them; nothing when the file does not show that path (no reference, a path filled
// by code) or it has no points (the path's own check says so).
std::optional<std::int64_t> PathPointsNamed(const JsonValue& fields, const LoadContext& ctx) {
    const JsonValue ref = fields["_splineComputer"];
    if (!ref.IsObject() || !ref["ref"].IsString()) return std::nullopt;
    const auto path = ctx.FieldsOf(ref["ref"].AsString(), typeid(PathSpline));
    if (!path) return std::nullopt;
    const std::size_t n = PathSpline::ControlPointsGiven(path->fields);
    if (n == 0) return std::nullopt;
    return static_cast<std::int64_t>(n);
}

// A control point number `v` (an integer) of a path of `points` control points, or the problem.
CheckResult PointWithin(const JsonValue& v, std::optional<std::int64_t> points) {
    // The lower bound is tested even when the point count is unknown. With 5 points, 4 passes, 5
    // is reported against "0 to 4", and -1 is reported either way. PathPointsNamed never yields 0,
    // so the upper number in the message cannot become -1.
    const std::int64_t no = v.AsInt64();
    if (no < 0) return Problem("a control point number is 0 or more, found " + v.Dump());
    if (points && no >= *points)
        return Problem("the path has control points 0 to " + std::to_string(*points - 1) + ", found " + v.Dump());
    return std::nullopt;
}

}  // namespace

void ArrowFollowTargetManager::Describe(TypeBuilder<ArrowFollowTargetManager>& t) {
    t.Field("_isCheckPoint", &ArrowFollowTargetManager::_isCheckPoint);
    t.Field("_startFollowPointNo", &ArrowFollowTargetManager::_startFollowPointNo);
    // The first aim and every gate's next aim are control points of the manager's own path.
    t.Check([](const JsonValue& fields, const LoadContext& ctx) -> CheckResult {
        const JsonValue start = fields["_startFollowPointNo"];
        // A field that is left out or is not an integer is passed over here; only a given number
        // can be compared with the path.
        if (!start.IsInteger()) return std::nullopt;
        if (auto p = PointWithin(start, PathPointsNamed(fields, ctx))) {
            // Ties the problem to the field, since this check sees the whole set of fields.
            p->where = "/_startFollowPointNo";
            return p;
        }
        return std::nullopt;
    });
    t.Field("_splineProjector", &ArrowFollowTargetManager::_splineProjector);
    t.Field("_splineComputer", &ArrowFollowTargetManager::_splineComputer);
    t.Field("_CompletePoint", &ArrowFollowTargetManager::_CompletePoint);
    t.Method("SetTargetStart", &ArrowFollowTargetManager::SetTargetStart);
    t.Method("SetTarget", &ArrowFollowTargetManager::SetTarget)
        .ArgCheck([](const JsonValue& arg, const JsonValue& manager, const LoadContext& ctx) {
            // `manager` holds the fields of the manager the call is bound to, so the argument is
            // measured against that manager's own path.
            return PointWithin(arg, PathPointsNamed(manager, ctx));
        });
}

// Counts the first trigger group only, as Gate does, so the two agree on which indices exist. No
// path or no group counts as 0 gates.
std::int32_t ArrowFollowTargetManager::gateCount() const {
    const PathSpline* path = _splineComputer.Get();
    if (!path || path->triggerGroups.empty()) return 0;
    return static_cast<std::int32_t>(path->triggerGroups.front().gates.size());
}

// Gives null for an index outside the group as well as for an unset gate. SetTarget relies on
// this: on a path without gates it asks for gate n - 1, which is -1, and simply gets nothing to
// disable.
PathGate* ArrowFollowTargetManager::Gate(int index) const {
    const PathSpline* path = _splineComputer.Get();
    if (!path || path->triggerGroups.empty() || index < 0) return nullptr;
    const auto& gates = path->triggerGroups.front().gates;
    return static_cast<std::size_t>(index) < gates.size() ? gates[static_cast<std::size_t>(index)].Get() : nullptr;
}

// Resolves the arrow first and returns before changing anything if there is none. The rest runs in
// a needed order: the aim object must exist before SetTargetStart, because AimAt does nothing
// without it.
void ArrowFollowTargetManager::OnEnable() {
    TriggerManager* triggers = task::PlayerTriggers();
    GameObject* arrowObject = triggers ? triggers->_arrowIndicator.Get() : nullptr;
    ArrowFollowTarget* arrow = arrowObject ? arrowObject->GetComponent<ArrowFollowTarget>() : nullptr;
    if (!arrow) {
        Log::Error("ArrowFollowTargetManager on " + gameObject().Path() +
                   ": the player's truck has no guidance arrow (an ArrowFollowTarget on its TriggerManager's "
                   "_arrowIndicator), so the path cannot guide; enable the path once the truck is there");
        return;
    }
    _arrowTarget = arrow;
    arrowObject->SetActive(true);
    // The projector is given the object that carries the TriggerManager; SetTarget later reads the
    // same object back as the truck whose distance it measures.
    if (PathProjector* projector = _splineProjector.Get()) projector->SetTarget(&triggers->gameObject());
    // A fresh aim point on every enabling; the one of an earlier run goes, so that repeated
    // tasks do not pile up empty objects.
    if (GameObject* old = _transformGameObject.Get()) world().Destroy(*old);
    _transformGameObject = &world().CreateObject(gameObject().name + " aim point");
    SetTargetStart(_startFollowPointNo);
    // Hidden again on each enabling, because an earlier run that passed the last gate has left it
    // shown.
    task::Show(_CompletePoint.Get(), false);
}

// Moves the one aim object instead of giving the arrow a new target per point. The arrow's target
// is still set again each time, so an arrow that was pointed elsewhere in the meantime comes back
// to the guidance.
void ArrowFollowTargetManager::AimAt(int pointNo) {
    GameObject* aim = _transformGameObject.Get();
    const PathSpline* path = _splineComputer.Get();
    if (!aim || !path) return;
    aim->transform().SetPosition(path->GetControlPointWorldPosition(pointNo));
    if (ArrowFollowTarget* arrow = _arrowTarget.Get()) arrow->_target = aim;
}

// Puts the counter and the display of the task's kind back to the start, aims at `pointNo` and
// arms gate 0. It can also be bound as a scene event. Without a controller the display is skipped,
// but the gate is still armed.
void ArrowFollowTargetManager::SetTargetStart(int pointNo) {
    tri = 0;
    GameController* gc = task::Controller();
    if (!_isCheckPoint) {
        if (Image* filler = gc ? gc->_parkingFiller.Get() : nullptr) filler->SetFillAmount(0.0f);
    } else if (gc) {
        if (Text* total = gc->_totalCheckPointText.Get()) total->SetText("/" + std::to_string(gateCount()));
        if (Text* passed = gc->_remainingCheckPointText.Get()) passed->SetText("0");
    }
    AimAt(pointNo);
    if (PathGate* first = Gate(0)) first->SetEnabled(true);
}

// Handles one crossing. The tests for the truck and its distance come before any change, so a
// rejected crossing leaves the counter, the gates and the aim as they were and the same gate can
// be tried again.
void ArrowFollowTargetManager::SetTarget(int pointNo) {
    const PathProjector* projector = _splineProjector.Get();
    const GameObject* truck = projector ? projector->target() : nullptr;
    if (!truck) {
        Log::Error("ArrowFollowTargetManager on " + gameObject().Path() + ": a gate was crossed with no truck on the path");
        return;
    }
    // A full 3D distance, so a difference in height counts as well as one to the side. 11.9 units
    // is accepted; exactly 12 is not.
    const float d = glm::length(truck->transform().position() - projector->projectedPosition());
    Log::Info("SplineDistance " + FloatText(d));
    if (!(d < kMaxPathDistance)) return;  // NaN counts as off the path too

    const std::int32_t n = gateCount();
    // Stops at the largest value, because overflow of a signed integer is undefined behaviour.
    if (tri < std::numeric_limits<std::int32_t>::max()) ++tri;
    // `tri` is now the number of gates passed and also the index of the next one. With n = 3, the
    // first crossing makes it 1, arming gate 1 and disabling gate 0; the third makes it 3, which
    // is no gate, so the complete point is shown and gate 2 disabled.
    if (tri < n) {
        if (PathGate* next = Gate(tri)) next->SetEnabled(true);
        if (PathGate* crossed = Gate(tri - 1)) crossed->SetEnabled(false);
    } else {
        task::Show(_CompletePoint.Get(), true);
        if (PathGate* last = Gate(n - 1)) last->SetEnabled(false);
    }

    GameController* gc = task::Controller();
    if (_isCheckPoint) {
        if (Text* passed = gc ? gc->_remainingCheckPointText.Get() : nullptr) {
            if (TweenAnimation* tween = passed->gameObject().GetComponent<TweenAnimation>()) {
                // Rewound first so that the animation starts from its beginning at each gate, even
                // if the previous run has not finished.
                tween->Rewind();
                tween->Play();
            }
            passed->SetText(std::to_string(tri));
        }
    } else if (Image* filler = gc ? gc->_parkingFiller.Get() : nullptr) {
        // With 4 gates the first crossing fills 0.25 and the last 1.0. A path without gates shows
        // a full bar instead of dividing by zero.
        filler->SetFillAmount(n > 0 ? static_cast<float>(tri) / static_cast<float>(n) : 1.0f);
    }
    if (SoundManager* sound = SoundManager::Instance.Get()) sound->PlaySFXSound(sound->sound_CheckPointClip);
    AimAt(pointNo);
}

ArrowFollowTarget* ArrowFollowTargetManager::arrow() const { return _arrowTarget.Get(); }

}  // namespace hw
