/*
 * Turns the hitches' own state into one answer for the coupling key and acts on it. Read measures
 * each candidate hitch against the active vehicle's tow bar, and Press switches on that result to
 * attach, detach or merely acknowledge. Nothing is stored here between calls: what one press
 * changes reaches the next through the TrailerHitch itself.
 */
#include "platform/vehicle/TrailerCoupling.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/vehicle/PlayerVehicle.h"
#include "platform/vehicle/TrailerHitch.h"

namespace hw::TrailerCoupling {

CouplingState Read(const World& world) {
    CouplingState s;
    PlayerVehicle* vehicle = PlayerVehicle::Active();
    if (!vehicle || &vehicle->world() != &world) return s;
    const Vec3 bar = vehicle->HitchPointWorld();
    float best = 0;
    TrailerHitch::ForEach(world, [&](TrailerHitch& h) {
        // ForEach cannot be stopped early, so once the coupled hitch is found the remaining ones
        // are passed over here.
        if (s.kind == CouplingKind::Coupled || !h.isActiveAndEnabled()) return;
        const float d = glm::length(h.transform().TransformPoint(h.hitchPoint) - bar);
        if (h.vehicle() == vehicle) {
            s.kind = CouplingKind::Coupled;
            s.trailer = &h;
            s.distance = d;
            s.justCoupled = h.touchCoupled() && Time::realtimeSinceStartup() - h.attachedAt() < kConfirmSeconds;
            return;
        }
        if (h.isAttached()) return;  // on another vehicle
        // `best` starts at 0, so the first candidate is taken by the null test; on equal distances
        // the earlier enabled one stays.
        if (!s.trailer || d < best) {
            s.trailer = &h;
            best = d;
        }
    });
    if (s.kind == CouplingKind::Coupled || !s.trailer) return s;
    s.distance = best;
    // The limit is exclusive: 3.9 m is InReach, 4.0 m is Uncoupled.
    s.kind = best < kReach ? CouplingKind::InReach : CouplingKind::Uncoupled;
    return s;
}

CouplingPress Press(const World& world) {
    PlayerVehicle* vehicle = PlayerVehicle::Active();
    if (!vehicle) return CouplingPress::NoVehicle;
    const CouplingState s = Read(world);
    switch (s.kind) {
        case CouplingKind::Coupled:
            if (s.justCoupled) {
                Log::Info("hitch: " + s.trailer->gameObject().Path() + " is coupled");
                // Without this, a second press inside kConfirmSeconds would read justCoupled again
                // and keep the trailer on.
                s.trailer->SetTouchCoupled(false);  // the next press uncouples
                return CouplingPress::KeptCoupled;
            }
            s.trailer->Detach();
            Log::Info("hitch: " + s.trailer->gameObject().Path() + " uncoupled");
            return CouplingPress::Uncoupled;
        case CouplingKind::InReach:
            if (s.trailer->AttachTo(*vehicle)) {
                Log::Info("hitch: " + s.trailer->gameObject().Path() + " coupled");
                return CouplingPress::Coupled;
            }
            // AttachTo has logged its own error by now, so the notice below is skipped.
            return CouplingPress::NothingInReach;
        case CouplingKind::Uncoupled:
        case CouplingKind::None: break;
    }
    Log::Notice("No trailer within reach of the tow bar: back up until its drawbar is close, then couple.");
    return CouplingPress::NothingInReach;
}

std::string_view Name(CouplingPress press) {
    switch (press) {
        case CouplingPress::Coupled: return "coupled";
        case CouplingPress::Uncoupled: return "uncoupled";
        case CouplingPress::KeptCoupled: return "kept coupled";
        case CouplingPress::NothingInReach: return "nothing in reach";
        case CouplingPress::NoVehicle: return "no vehicle";
    }
    return "?";
}

}  // namespace hw::TrailerCoupling
