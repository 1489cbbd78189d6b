/*
 * Keeps a rigid body's settings and gathers its pushes for the physics world to apply at the next
 * fixed step. Setters check and store a value, and those whose change the world must act on report
 * it through Changed. Velocities live in the Bullet body once rec_ has one and in the pending
 * fields until then; setters and getters choose between the two by the same test. OnEnable
 * supplies physics_, without which nothing is reported.
 */
#include "platform/physics/Rigidbody.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsWorld.h"

namespace hw {

using physics_detail::Finite;
using physics_detail::FromBt;
using physics_detail::ToBt;

namespace {

// Mass passes allowZero as false, because Bullet treats a mass of zero as a static body; drag
// passes true, as zero simply means none. NaN fails at isfinite.
bool CheckValue(const Rigidbody& rb, const char* what, float v, bool allowZero) {
    if (std::isfinite(v) && (v > 0 || (allowZero && v == 0))) return true;
    Log::Error("Rigidbody on " + rb.gameObject().Path() + ": " + what + " " + std::to_string(v) +
               (allowZero ? " must be finite and not negative" : " must be finite and above zero") +
               "; the old value stays");
    return false;
}

bool CheckVector(const Rigidbody& rb, const char* what, Vec3 v) {
    if (Finite(v)) return true;
    Log::Error("Rigidbody on " + rb.gameObject().Path() + ": " + what + " is not finite; it is ignored");
    return false;
}

}  // namespace

// Setters are registered, not fields, so values arriving this way meet the same checks as calls
// from game code.
void Rigidbody::Describe(TypeBuilder<Rigidbody>& t) {
    t.Property("mass", &Rigidbody::SetMass, &Rigidbody::mass);
    t.Property("drag", &Rigidbody::SetDrag);
    t.Property("angularDrag", &Rigidbody::SetAngularDrag);
    t.Property("isKinematic", &Rigidbody::SetKinematic);
    t.Property("useGravity", &Rigidbody::SetUseGravity);
    t.Property("centerOfMass", &Rigidbody::SetCenterOfMass);
    t.Property("freezeRotationX", &Rigidbody::SetFreezeRotationX);
    t.Property("freezeRotationY", &Rigidbody::SetFreezeRotationY);
    t.Property("freezeRotationZ", &Rigidbody::SetFreezeRotationZ);
    t.Property("freezePositionX", &Rigidbody::SetFreezePositionX);
    t.Property("freezePositionY", &Rigidbody::SetFreezePositionY);
    t.Property("freezePositionZ", &Rigidbody::SetFreezePositionZ);
    t.Property("velocity", &Rigidbody::SetVelocity);
}

void Rigidbody::SetMass(float mass) {
    if (!CheckValue(*this, "mass", mass, false)) return;
    mass_ = mass;
    Changed(PhysicsWorld::kMassChanged);
}

void Rigidbody::SetDrag(float drag) {
    // Unlike a new mass, a new drag is only stored and raises no Changed call.
    if (CheckValue(*this, "drag", drag, true)) drag_ = drag;
}

void Rigidbody::SetAngularDrag(float drag) {
    if (CheckValue(*this, "angular drag", drag, true)) angularDrag_ = drag;
}

void Rigidbody::SetKinematic(bool kinematic) {
    // Setting the value it already has reports nothing, so repeated calls cost the world no work.
    if (kinematic_ == kinematic) return;
    kinematic_ = kinematic;
    Changed(PhysicsWorld::kKinematicChanged);
}

void Rigidbody::SetUseGravity(bool use) {
    if (useGravity_ == use) return;
    useGravity_ = use;
    Changed(PhysicsWorld::kGravityChanged);
}

void Rigidbody::SetCenterOfMass(Vec3 local) {
    if (!CheckVector(*this, "the centre of mass", local)) return;
    centerOfMass_ = local;
    Changed(PhysicsWorld::kCenterChanged);
}

// The index is not checked: it must be 0, 1 or 2 for x, y or z, as the inline setters in the
// header pass it.
void Rigidbody::SetFreeze(bool (&axes)[3], int i, bool f) {
    axes[i] = f;
    Changed(PhysicsWorld::kConstraintsChanged);
}

void Rigidbody::Changed(int what) {
    // Without a record there is no simulated body to update, and the new value just waits in its
    // field.
    if (physics_ && rec_) physics_->BodyChanged(*this, what);
}

Vec3 Rigidbody::velocity() const {
    if (rec_ && rec_->body) return FromBt(rec_->body->getLinearVelocity());
    return hasPendingVelocity_ ? pendingVelocity_ : Vec3(0);
}

void Rigidbody::SetVelocity(Vec3 v) {
    if (!CheckVector(*this, "the velocity", v)) return;
    if (rec_ && rec_->body) {
        rec_->body->setLinearVelocity(ToBt(v));
        // Bullet does not wake a sleeping body when its velocity is set, so without this call the
        // body would stay put. A zero velocity gives no reason to wake it.
        if (v != Vec3(0)) rec_->body->activate(true);
    } else {
        // A second call before the body exists replaces the first; velocities do not add up as
        // pushes do.
        pendingVelocity_ = v;
        hasPendingVelocity_ = true;
    }
}

Vec3 Rigidbody::angularVelocity() const {
    if (rec_ && rec_->body) return FromBt(rec_->body->getAngularVelocity());
    return hasPendingAngular_ ? pendingAngular_ : Vec3(0);
}

void Rigidbody::SetAngularVelocity(Vec3 w) {
    if (!CheckVector(*this, "the angular velocity", w)) return;
    if (rec_ && rec_->body) {
        rec_->body->setAngularVelocity(ToBt(w));
        if (w != Vec3(0)) rec_->body->activate(true);
    } else {
        pendingAngular_ = w;
        hasPendingAngular_ = true;
    }
}

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
    if (!CheckVector(*this, "the force", force)) return;
    // Force and Acceleration are turned into one step's worth per call. If the step were 0.02 s,
    // 500 N would add 10 N·s, which is 0.01 m/s on 1000 kg. Several calls before the next step add
    // up, so a lasting force should be added once per fixed step.
    const float dt = Time::kFixedDelta;
    hasPush_ = true;
    switch (mode) {
        case ForceMode::Force: impulse_ += force * dt; break;
        case ForceMode::Acceleration: deltaV_ += force * dt; break;
        case ForceMode::Impulse: impulse_ += force; break;
        case ForceMode::VelocityChange: deltaV_ += force; break;
    }
}

void Rigidbody::AddTorque(Vec3 torque, ForceMode mode) {
    if (!CheckVector(*this, "the torque", torque)) return;
    const float dt = Time::kFixedDelta;
    hasPush_ = true;
    // The same split as in AddForce, for spin: with a 0.02 s step, an Acceleration of 5 rad/s²
    // would add 0.1 rad/s.
    switch (mode) {
        case ForceMode::Force: torqueImpulse_ += torque * dt; break;
        case ForceMode::Acceleration: deltaW_ += torque * dt; break;
        case ForceMode::Impulse: torqueImpulse_ += torque; break;
        case ForceMode::VelocityChange: deltaW_ += torque; break;
    }
}

void Rigidbody::AddForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode) {
    // Both vectors are checked before either push is added, so a bad point cannot leave the force
    // without its torque.
    if (!CheckVector(*this, "the force", force) || !CheckVector(*this, "the point", worldPoint)) return;
    AddForce(force, mode);
    // The lever arm starts at the centre of mass. A force of 10 along z, applied 2 along x from
    // it, gives a torque of -20 about y; a force through the centre gives none.
    const Vec3 com = rec_ && rec_->body ? FromBt(rec_->body->getCenterOfMassPosition())
                                        : transform().TransformPoint(centerOfMass_);
    AddTorque(glm::cross(worldPoint - com, force), mode);
}

Vec3 Rigidbody::position() const {
    if (!rec_ || !rec_->body) return transform().position();
    // Bullet places a body by its centre of mass, so the offset is taken back in the body's own
    // axes. With com at (0, -1, 0) and no rotation, a Bullet height of 4 means an object height of
    // 5.
    const btTransform pose = rec_->body->getWorldTransform() * btTransform(btQuaternion::getIdentity(), ToBt(-rec_->com));
    return FromBt(pose.getOrigin());
}

Quat Rigidbody::rotation() const {
    if (!rec_ || !rec_->body) return transform().rotation();
    // No correction is needed here, because the centre of mass offset is a pure shift.
    return FromBt(rec_->body->getWorldTransform().getRotation());
}

// A body not yet in Bullet counts as awake.
bool Rigidbody::IsSleeping() const { return rec_ && rec_->body && !rec_->body->isActive(); }

void Rigidbody::WakeUp() {
    if (rec_ && rec_->body) rec_->body->activate(true);
}

void Rigidbody::OnEnable() {
    physics_ = &PhysicsWorld::Of(world());
    physics_->AddBody(*this);
}

void Rigidbody::OnDisable() {
    if (physics_) physics_->RemoveBody(*this);
}

Rigidbody::~Rigidbody() {
    // Covers destruction while a record still stands; with no record there is nothing to take out.
    if (physics_ && rec_) physics_->RemoveBody(*this);
}

}  // namespace hw
