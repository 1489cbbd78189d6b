#pragma once
// A raycast vehicle on a rigid body: wheels are rays with springs, pushing the chassis along.
// The driving logic (engine, gears, input) lives in the vehicle package; this is the physics
// part only. Wheel rays see solid colliders only, never triggers, and never the own chassis.
//
// The vehicle exists in the simulation while its chassis does: it is built at the first fixed
// step in which the chassis body is simulated and taken down (before the body) when the body
// leaves. Settings made in between are kept and applied when it is built.
#include <memory>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace hw {

template <class T>
class TypeBuilder;
class PhysicsWorld;
class Rigidbody;
namespace physics_detail {
struct VehicleRec;
struct Impl;
}

// One wheel's definition. In scene files (the record "WheelSetup") it gives the springs and grip
// that all wheels of a vehicle share; the position, radius and steering come with each wheel.
struct WheelSetup {
    static void Describe(TypeBuilder<WheelSetup>& t);
    Vec3 position{0};                  // top of the suspension, local to the chassis object
    float radius = 0.5f;
    float suspensionRestLength = 0.4f;  // the wheel centre hangs this far below `position` at rest
    float suspensionStiffness = 30.0f;  // spring rate per unit of chassis mass (1/s²)
    float dampingCompression = 4.0f;
    float dampingRelaxation = 5.0f;
    float frictionSlip = 2.0f;          // grip: the friction force limit over the wheel's load
    // Bullet's 6000 N default carries a car, not a truck; each wheel of a loaded truck takes tens
    // of kilonewtons.
    float maxSuspensionForce = 250000.0f;
    float maxSuspensionTravel = 0.3f;   // metres
    float rollInfluence = 0.1f;         // < 1 lowers the roll torque of side forces
    bool front = false;
};

struct WheelState {
    bool inContact = false;
    Vec3 contactPoint{0};
    Vec3 center{0};        // world
    Quat rotation{1, 0, 0, 0};  // world, including steering and spin
    float suspensionLength = 0;
    float skid = 1;        // 1 full grip, lower while sliding
};

class RaycastVehicle {
public:
    // The fastest a vehicle's body may move (m/s: 360 km/h, well beyond any truck's top speed
    // with nitro or a fall from the map's highest hill) and spin (rad/s: over two turns a
    // second). A step that leaves the chassis faster than that, or with a pose or velocity that
    // is not finite, is a fault of the simulation, not driving: the step's motion is cut back to
    // these bounds (a pose that is not finite goes back to the last one, at rest), and the first
    // time for each vehicle a warning says so. A player then sees a jolt, never a truck flying
    // off the map.
    static constexpr float kMaxSpeed = 100.0f;
    static constexpr float kMaxSpin = 15.0f;

    RaycastVehicle(Rigidbody& chassis, std::vector<WheelSetup> wheels);
    ~RaycastVehicle();
    RaycastVehicle(const RaycastVehicle&) = delete;
    RaycastVehicle& operator=(const RaycastVehicle&) = delete;

    bool IsReady() const;
    int wheelCount() const { return static_cast<int>(wheels_.size()); }
    const WheelSetup& setup(int wheel) const { return wheels_.at(static_cast<std::size_t>(wheel)); }

    // Forces are checked where they enter the physics: NaN or infinite values are logged and the
    // old value stays. Out-of-range wheel indices are logged and ignored.
    void SetEngineForce(int wheel, float newtons);
    // The most braking impulse the wheel may give per step (N·s). A very large value locks the
    // wheel: braking is then limited by the tyre's grip only, which keeps it stable.
    void SetBrake(int wheel, float impulse);
    void SetSteering(int wheel, float radians);  // positive turns right
    // The grip of tyres standing still (N, world): pushed through the chassis' centre of mass in
    // the next step after the wheels' own friction has stopped them, so a vehicle held on a
    // slope with this set against the slope's pull does not creep. Bullet's wheel friction only
    // cancels motion that has already happened; this takes the pull before it moves anything.
    // Kept until changed; zero for none.
    void SetHoldForce(Vec3 newtons);
    WheelState Wheel(int wheel) const;
    // Just the grip of a wheel as of the last step (WheelState::skid), 1 when it is off the
    // ground: cheaper than Wheel, for a reader every frame.
    float WheelGrip(int wheel) const;
    // Speed along the chassis' forward axis (m/s, negative backwards), as of the last step.
    float ForwardSpeed() const;

private:
    friend class PhysicsWorld;
    friend struct physics_detail::Impl;
    bool CheckWheel(int wheel, const char* what) const;
    Ref<Rigidbody> chassis_;
    std::vector<WheelSetup> wheels_;
    std::vector<float> engine_, brake_, steer_;
    Vec3 hold_{0};
    PhysicsWorld* physics_ = nullptr;
    physics_detail::VehicleRec* rec_ = nullptr;
};

}  // namespace hw
