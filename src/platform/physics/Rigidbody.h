#pragma once
// A rigid body: the object (and the colliders on it and on its children) moved by the physics.
//
// Drag has the usual game-engine meaning: each fixed step the velocity is multiplied by
// 1 / (1 + drag * dt). Drag 500 holds a truck in place even under full throttle, 2 makes it
// coast to a stop within a few seconds, 0.01 lets it roll on. Angular drag does the same to the
// spin.
//
// The object's transform and the body are kept in step each fixed step: a transform changed by
// game code teleports the body (its velocity is kept); afterwards the body's pose is written
// back. Transforms hold the pose of the last fixed step (no interpolation).
//
// Every value is checked where it enters the physics: a NaN or infinite value, or a negative
// mass or drag, is logged as an error and the old value stays.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/PhysicsTypes.h"

namespace hw {

class PhysicsWorld;
namespace physics_detail {
struct BodyRec;
struct Impl;
}

class Rigidbody : public Behaviour {
public:
    static void Describe(TypeBuilder<Rigidbody>& t);

    float mass() const { return mass_; }
    void SetMass(float mass);
    float drag() const { return drag_; }
    void SetDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);
    bool isKinematic() const { return kinematic_; }
    void SetKinematic(bool kinematic);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool use);
    // Local offset of the centre of mass from the object's origin (a truck keeps it low).
    Vec3 centerOfMass() const { return centerOfMass_; }
    void SetCenterOfMass(Vec3 local);

    // Constraints, per world axis.
    bool freezeRotationX() const { return freezeRot_[0]; }
    bool freezeRotationY() const { return freezeRot_[1]; }
    bool freezeRotationZ() const { return freezeRot_[2]; }
    void SetFreezeRotationX(bool f) { SetFreeze(freezeRot_, 0, f); }
    void SetFreezeRotationY(bool f) { SetFreeze(freezeRot_, 1, f); }
    void SetFreezeRotationZ(bool f) { SetFreeze(freezeRot_, 2, f); }
    bool freezePositionX() const { return freezePos_[0]; }
    bool freezePositionY() const { return freezePos_[1]; }
    bool freezePositionZ() const { return freezePos_[2]; }
    void SetFreezePositionX(bool f) { SetFreeze(freezePos_, 0, f); }
    void SetFreezePositionY(bool f) { SetFreeze(freezePos_, 1, f); }
    void SetFreezePositionZ(bool f) { SetFreeze(freezePos_, 2, f); }

    // World-space velocities. Set on a body not yet in the simulation, they are used when it
    // joins (at the next fixed step).
    Vec3 velocity() const;
    void SetVelocity(Vec3 v);
    Vec3 angularVelocity() const;  // radians per second
    void SetAngularVelocity(Vec3 w);
    // Accumulated and applied at the start of the next fixed step; see ForceMode.
    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);

    // The simulated pose (the centre of the object, not of mass), as of the last step.
    Vec3 position() const;
    Quat rotation() const;
    bool IsSleeping() const;
    void WakeUp();
    // True once the body takes part in the simulation (from the fixed step after it was enabled).
    bool IsSimulated() const { return rec_ != nullptr && simulated_; }

    void OnEnable() override;
    void OnDisable() override;
    ~Rigidbody() override;

private:
    friend class PhysicsWorld;
    friend struct physics_detail::Impl;
    void SetFreeze(bool (&axes)[3], int i, bool f);
    void Changed(int what);

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool kinematic_ = false;
    bool useGravity_ = true;
    Vec3 centerOfMass_{0};
    bool freezeRot_[3] = {false, false, false};
    bool freezePos_[3] = {false, false, false};

    // Pending until the next step: velocity set before the body exists, accumulated pushes.
    bool hasPush_ = false;  // something below is not zero
    bool hasPendingVelocity_ = false;
    bool hasPendingAngular_ = false;
    Vec3 pendingVelocity_{0};
    Vec3 pendingAngular_{0};
    Vec3 impulse_{0};         // N·s, through the centre of mass
    Vec3 torqueImpulse_{0};   // N·m·s
    Vec3 deltaV_{0};          // m/s, ignoring mass
    Vec3 deltaW_{0};          // rad/s, ignoring inertia

    PhysicsWorld* physics_ = nullptr;
    physics_detail::BodyRec* rec_ = nullptr;
    bool simulated_ = false;
};

}  // namespace hw
