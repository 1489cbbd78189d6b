/*
 * Measures each late frame how far along the path the truck is beyond the armed gate, and hands
 * the result to SetMissed. The start of a miss shows the notice and its timer; while the miss
 * lasts, the arrow aims at a helper object placed on the gate; its end gives the arrow back.
 * Disabling the behaviour ends a miss the same way.
 */
#include "tasks/MissedGateHelp.h"

#include "platform/core/World.h"
#include "platform/spline/PathGate.h"
#include "platform/spline/PathProjector.h"
#include "platform/spline/PathSpline.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Text.h"
#include "state/PersistedKeys.h"
#include "tasks/ArrowFollowTarget.h"
#include "tasks/ArrowFollowTargetManager.h"

namespace hw {

void MissedGateHelp::Describe(TypeBuilder<MissedGateHelp>& t) {
    t.Field("_notice", &MissedGateHelp::_notice);
    t.Field("_noticeText", &MissedGateHelp::_noticeText);
    t.Field("message", &MissedGateHelp::message);
    t.Field("noticeSeconds", &MissedGateHelp::noticeSeconds);
    t.Field("pastMetres", &MissedGateHelp::pastMetres);
}

bool MissedGateHelp::SwitchedOn() { return KeyValueStore::Current().GetInt(keys::MissedGateHelp, 1) != 0; }

void MissedGateHelp::OnDisable() {
    SetMissed(false, Vec3(0));
    if (GameObject* n = _notice.Get()) n->SetActive(false);
}

void MissedGateHelp::OnLateFrame() {
    const ArrowFollowTargetManager* guide = gameObject().GetComponent<ArrowFollowTargetManager>();
    const PathProjector* projector = guide ? guide->_splineProjector.Get() : nullptr;
    const PathSpline* path = guide ? guide->_splineComputer.Get() : nullptr;
    const PathGate* gate = guide ? guide->Gate(guide->nextGate()) : nullptr;
    bool past = false;
    Vec3 gateAt(0);
    if (SwitchedOn() && projector && path && gate && gate->enabled() && projector->target() && projector->projection().valid) {
        // A difference of path fractions times the length gives metres: gate at 0.50 and truck at
        // 0.52 on a 200 m path is 4 m beyond, more than the default 2.
        const float beyond = (projector->projection().fraction - gate->position()) * path->Length();
        past = beyond > pastMetres;
        gateAt = path->EvaluatePosition(gate->position());
    }
    SetMissed(past, gateAt);
}

void MissedGateHelp::SetMissed(bool missed, Vec3 gatePosition) {
    ArrowFollowTargetManager* guide = gameObject().GetComponent<ArrowFollowTargetManager>();
    ArrowFollowTarget* arrow = guide ? guide->arrow() : nullptr;
    if (missed && !missed_) {
        // Created at the first miss and reused later; the aiming below relies on it existing
        // whenever missed is true.
        if (!helpAim_) helpAim_ = &world().CreateObject(gameObject().name + " missed gate");
        if (GameObject* n = _notice.Get()) n->SetActive(true);
        if (Text* t = _noticeText.Get()) t->SetText(message);
        StartRoutine(HideNoticeLater(++serial_));
    }
    if (missed) {
        helpAim_->transform().SetPosition(gatePosition);
        if (arrow) arrow->_target = helpAim_.Get();
    } else if (missed_ && arrow && arrow->_target.Get() == helpAim_.Get()) {
        // Reached only if the arrow still aims at the helper, so a target set elsewhere in the
        // meantime is kept.
        arrow->_target = guide->aimPoint();
    }
    missed_ = missed;
}

TimedRoutine MissedGateHelp::HideNoticeLater(int serial) {
    co_await WaitRealSeconds{noticeSeconds};
    // A second miss during the wait raises serial_ from 1 to 2, so the first timer wakes holding 1
    // and leaves the newer notice up.
    if (serial == serial_)
        if (GameObject* n = _notice.Get()) n->SetActive(false);
}

}  // namespace hw
