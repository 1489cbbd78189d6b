/*
 * Decides afresh each late frame whether to draw the trolley's predicted path. The hitch leads to
 * the truck, the truck's motion says whether it is reversing, and ReadTowState feeds
 * PredictReversingTrolley, whose points replace the line's. showing_ remembers that the line is
 * up, so idle frames don't disable it again.
 */
#include "tasks/ReversingAid.h"

#include "gameplay/GameController.h"
#include "platform/physics/RaycastVehicle.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/KeyValueStore.h"
#include "platform/vehicle/PlayerVehicle.h"
#include "platform/vehicle/TrailerHitch.h"
#include "state/PersistedKeys.h"
#include "tasks/TaskPopup.h"
#include "tasks/TrailerPrediction.h"

namespace hw {

void ReversingAid::Describe(TypeBuilder<ReversingAid>& t) {
    t.Field("trolley", &ReversingAid::trolley);
    t.Field("lengthMetres", &ReversingAid::lengthMetres);
    t.Field("groundOffset", &ReversingAid::groundOffset);
}

bool ReversingAid::SwitchedOn() { return KeyValueStore::Current().GetInt(keys::ReversingAid, 1) != 0; }

void ReversingAid::OnEnable() { Hide(); }

void ReversingAid::Hide() {
    showing_ = false;
    if (MeshRenderer* line = gameObject().GetComponent<MeshRenderer>()) line->SetEnabled(false);
}

void ReversingAid::OnLateFrame() {
    TrailerHitch* hitch = trolley.Get();
    if (!hitch)
        if (GameController* gc = task::Controller())
            if (GameObject* model = gc->_trollyModel.Get()) hitch = model->GetComponent<TrailerHitch>();
    PlayerVehicle* truck = hitch ? hitch->vehicle() : nullptr;
    // Rolling back faster than 0.3 m/s is enough by itself. Backward throttle also counts below
    // 0.5 m/s, so the line can appear before the truck moves, unless the pedal is braking.
    const bool reversing =
        truck && (truck->forwardSpeed() < kReverseSpeed || (truck->input().throttle < -0.05f && truck->forwardSpeed() < 0.5f && !truck->pedalBraking()));
    TowState state;
    // reversing implies a non-null truck and hitch, so it must be tested before either is
    // dereferenced.
    if (!reversing || !SwitchedOn() || !hitch->gameObject().activeInHierarchy() || !ReadTowState(*truck, *hitch, state)) {
        if (showing_) Hide();
        return;
    }
    MeshRenderer* line = gameObject().GetComponent<MeshRenderer>();
    if (!line) return;
    // The ground under the trolley: below its origin by the reach of its wheels.
    const float ground = hitch->transform().position().y - 0.85f;
    line->points.clear();
    // p.y is world z. At 10 m and the default 0.5 m spacing this gives at most 21 points, the
    // start included.
    for (const Vec2& p : PredictReversingTrolley(state, lengthMetres)) line->points.emplace_back(p.x, ground + groundOffset, p.y);
    if (line->points.size() < 2) {
        Hide();
        return;
    }
    line->MeshChanged();
    line->SetEnabled(true);
    showing_ = true;
}

}  // namespace hw
