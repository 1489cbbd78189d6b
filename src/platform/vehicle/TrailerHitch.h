#pragma once
// The coupling of a trailer (a trolley with a Rigidbody) to a player vehicle.
//
// AttachTo builds a joint between the hitch points: this object's ConfigurableJoint (its own or
// the nearest ancestor's, as the scene set it up) gets the vehicle's body as connected body; an
// object without one gets a ball-like hitch joint of its own (limited as a drawbar coupling is:
// `maxYaw` either way before the drawbar meets the truck, `maxPitch` over a crest or a dip,
// `maxRoll` on a camber) from `hitchPoint` to the vehicle's `hitchPoint`. With a connected anchor given (no
// auto-configure), the trailer is first moved so that the two points meet, as a coupling would.
//
// While not attached the joint is disabled, so a trailer standing alone is not pinned to the
// world. Attaching to the vehicle it is already attached to does nothing; attaching to another
// first detaches. Detach when not attached does nothing. Destroying either side while attached
// is safe: the joint's constraint goes with the body that leaves, and the hitch detaches at the
// next physics step. Coupling and uncoupling make the vehicle's coupling sound (VehicleSound).
//
// The trailer's wheels roll against `rollingResistance` of its weight (coupled, the truck takes
// it at its own wheels) and are braked: coupled,
// with the truck's brake (`brakeDeceleration` of its own mass at a full pedal, locked when the
// truck's wheels lock) and held with the truck by its hill hold; standing alone, the parking
// brake holds it. Like the truck's hold, a held trailer does not creep on a slope.
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/RaycastVehicle.h"
#include "platform/vehicle/PlayerVehicle.h"

namespace hw {

class ConfigurableJoint;

class TrailerHitch : public Behaviour {
public:
    static void Describe(TypeBuilder<TrailerHitch>& t);

    Vec3 hitchPoint{0, 0.4f, 3.0f};  // local to this object: the trailer's coupling
    float maxYaw = 50;               // degrees, for a joint the hitch makes itself
    float maxPitch = 15;
    float maxRoll = 8;
    float brakeDeceleration = 5.5f;  // m/s² of its own mass at a full brake pedal
    float rollingResistance = 0.02f;  // of its weight, while its wheels touch the ground
    // Free-rolling raycast wheels of the trailer (none: it slides on its colliders).
    std::vector<VehicleWheel> wheels;
    float suspensionRestLength = 0.4f;
    float suspensionStiffness = 40.0f;

    // False (and logged) when this object has no Rigidbody or the vehicle none.
    bool AttachTo(PlayerVehicle& vehicle);
    // Real time (Time::realtimeSinceStartup) of the last coupling.
    double attachedAt() const { return attachedAt_; }
    // This coupling came from touching the tow bar (the truck's coupling point, not a key or a
    // scene call) and the player has not pressed the coupling key since. Cleared by AttachTo.
    bool touchCoupled() const { return touchCoupled_; }
    void SetTouchCoupled(bool touch) { touchCoupled_ = touch; }
    // Every enabled hitch of `world`, in the order they were enabled (dead ones skipped).
    template <class F>
    static void ForEach(const World& world, F&& f) {
        for (const Ref<TrailerHitch>& r : Enabled())
            if (TrailerHitch* h = r.Get(); h && &h->world() == &world) f(*h);
    }
    // AttachTo the active player vehicle: the way in for scene bindings (a couple button, a
    // start-up call). Logged when there is none.
    void AttachToActiveVehicle();
    void Detach();
    bool isAttached() const { return static_cast<bool>(vehicle_); }
    PlayerVehicle* vehicle() const { return vehicle_.Get(); }

    void OnEnable() override;
    void OnDisable() override;
    void OnPhysicsStep() override;

private:
    static std::vector<Ref<TrailerHitch>>& Enabled();
    ConfigurableJoint* FindJoint() const;
    void BrakeWheels(const Rigidbody& body);
    // The coupling's sound, from the vehicle's VehicleSound if it has one.
    static void Clunk(PlayerVehicle& vehicle);
    double attachedAt_ = -1e9;
    bool touchCoupled_ = false;
    Ref<PlayerVehicle> vehicle_;
    Ref<ConfigurableJoint> ownJoint_;
    std::unique_ptr<RaycastVehicle> rolling_;
};

}  // namespace hw
