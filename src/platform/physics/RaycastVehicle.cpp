/*
 * Holds a wheeled vehicle's controls between fixed steps and reads its wheels back from Bullet.
 * The setters check a value and store it in a per-wheel array or in hold_; none of them touches
 * Bullet, which is left to the physics world the vehicle registers with for its lifetime. The
 * wheel readers go through rec_ and give defaults until it holds a Bullet vehicle, so they may be
 * called before the first step.
 */
#include "platform/physics/RaycastVehicle.h"

#include <cmath>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace hw {

using physics_detail::FromBt;

void WheelSetup::Describe(TypeBuilder<WheelSetup>& t) {
    t.Field("suspensionRestLength", &WheelSetup::suspensionRestLength);
    t.Field("suspensionStiffness", &WheelSetup::suspensionStiffness);
    t.Field("dampingCompression", &WheelSetup::dampingCompression);
    t.Field("dampingRelaxation", &WheelSetup::dampingRelaxation);
    t.Field("frictionSlip", &WheelSetup::frictionSlip);
    t.Field("maxSuspensionForce", &WheelSetup::maxSuspensionForce);
    t.Field("maxSuspensionTravel", &WheelSetup::maxSuspensionTravel);
    t.Field("rollInfluence", &WheelSetup::rollInfluence);
}

RaycastVehicle::RaycastVehicle(Rigidbody& chassis, std::vector<WheelSetup> wheels)
    : chassis_(&chassis), wheels_(std::move(wheels)) {
    // One zero per wheel in each array lets CheckWheel test an index against wheels_ alone.
    // Registration comes last, so the world is handed a vehicle whose arrays already match.
    engine_.assign(wheels_.size(), 0.0f);
    brake_.assign(wheels_.size(), 0.0f);
    steer_.assign(wheels_.size(), 0.0f);
    physics_ = &PhysicsWorld::Of(chassis.world());
    physics_->AddVehicle(*this);
}

RaycastVehicle::~RaycastVehicle() {
    if (physics_) physics_->RemoveVehicle(*this);
}

// A record alone is not enough: the wheel readers dereference its Bullet vehicle.
bool RaycastVehicle::IsReady() const { return rec_ && rec_->bullet; }

// With six wheels, 0 to 5 pass; -1 and 6 are logged and refused.
bool RaycastVehicle::CheckWheel(int wheel, const char* what) const {
    if (wheel >= 0 && static_cast<std::size_t>(wheel) < wheels_.size()) return true;
    Log::Error(std::string("RaycastVehicle::") + what + ": no wheel " + std::to_string(wheel));
    return false;
}

namespace {
bool CheckFinite(float v, const char* what) {
    if (std::isfinite(v)) return true;
    Log::Error(std::string("RaycastVehicle::") + what + ": the value is not finite; the old value stays");
    return false;
}
}  // namespace

void RaycastVehicle::SetEngineForce(int wheel, float newtons) {
    if (CheckWheel(wheel, "SetEngineForce") && CheckFinite(newtons, "SetEngineForce"))
        engine_[static_cast<std::size_t>(wheel)] = newtons;
}

void RaycastVehicle::SetBrake(int wheel, float impulse) {
    // The sign is dropped, so -50 brakes exactly like 50.
    if (CheckWheel(wheel, "SetBrake") && CheckFinite(impulse, "SetBrake"))
        brake_[static_cast<std::size_t>(wheel)] = std::abs(impulse);
}

void RaycastVehicle::SetHoldForce(Vec3 newtons) {
    // All three parts are checked before the assignment, so hold_ is never half updated.
    if (CheckFinite(newtons.x, "SetHoldForce") && CheckFinite(newtons.y, "SetHoldForce") && CheckFinite(newtons.z, "SetHoldForce"))
        hold_ = newtons;
}

void RaycastVehicle::SetSteering(int wheel, float radians) {
    if (CheckWheel(wheel, "SetSteering") && CheckFinite(radians, "SetSteering"))
        steer_[static_cast<std::size_t>(wheel)] = radians;
}

WheelState RaycastVehicle::Wheel(int wheel) const {
    WheelState s;
    if (!CheckWheel(wheel, "Wheel") || !IsReady()) return s;
    btRaycastVehicle& v = *rec_->bullet;
    btWheelInfo& info = v.getWheelInfo(wheel);
    // Updating the wheel's transform clears Bullet's contact flag: it is put back, so that
    // reading a wheel (the truck's sound does, after the step) changes nothing that the next
    // reader (the truck's own rolling resistance, before the step) sees.
    s.inContact = info.m_raycastInfo.m_isInContact;
    s.contactPoint = FromBt(info.m_raycastInfo.m_contactPointWS);
    // False takes the chassis body's own pose, not the interpolated one of its motion state. The
    // call writes into Bullet's wheel even though this method is const.
    v.updateWheelTransform(wheel, false);
    info.m_raycastInfo.m_isInContact = s.inContact;
    s.center = FromBt(info.m_worldTransform.getOrigin());
    s.rotation = FromBt(info.m_worldTransform.getRotation());
    s.suspensionLength = info.m_raycastInfo.m_suspensionLength;
    s.skid = info.m_skidInfo;
    return s;
}

float RaycastVehicle::WheelGrip(int wheel) const {
    if (!CheckWheel(wheel, "WheelGrip") || !IsReady()) return 1.0f;
    const btWheelInfo& info = rec_->bullet->getWheelInfo(wheel);
    // Nothing in Bullet is updated here, so no contact flag needs restoring.
    return info.m_raycastInfo.m_isInContact ? info.m_skidInfo : 1.0f;
}

float RaycastVehicle::ForwardSpeed() const {
    // No IsReady check is needed, since the body answers with its pending velocity before it is
    // simulated. Moving at 10 m/s, 60 degrees off the forward axis, gives 5.
    const Rigidbody* rb = chassis_.Get();
    if (!rb) return 0;
    return glm::dot(rb->velocity(), rb->transform().forward());
}

}  // namespace hw
