#include "platform/vehicle/TrailerHitch.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/PlayerVehicle.h"
#include "platform/vehicle/VehicleSound.h"

namespace hw {

void TrailerHitch::Describe(TypeBuilder<TrailerHitch>& t) {
    t.Field("hitchPoint", &TrailerHitch::hitchPoint);
    t.Field("maxYaw", &TrailerHitch::maxYaw);
    t.Field("maxPitch", &TrailerHitch::maxPitch);
    t.Field("maxRoll", &TrailerHitch::maxRoll);
    t.Field("wheels", &TrailerHitch::wheels);
    t.Field("suspensionRestLength", &TrailerHitch::suspensionRestLength);
    t.Field("suspensionStiffness", &TrailerHitch::suspensionStiffness);
    t.Field("brakeDeceleration", &TrailerHitch::brakeDeceleration);
    t.Field("rollingResistance", &TrailerHitch::rollingResistance);
    t.Method("AttachToActiveVehicle", &TrailerHitch::AttachToActiveVehicle);
    t.Method("Detach", &TrailerHitch::Detach);
}

void TrailerHitch::Clunk(PlayerVehicle& vehicle) {
    if (VehicleSound* sound = vehicle.gameObject().GetComponent<VehicleSound>()) sound->PlayCoupling();
}

std::vector<Ref<TrailerHitch>>& TrailerHitch::Enabled() {
    static std::vector<Ref<TrailerHitch>> list;
    return list;
}

// A joint this hitch built itself comes first; failing that, the scene's. Null tells AttachTo to
// build one.
ConfigurableJoint* TrailerHitch::FindJoint() const {
    if (ConfigurableJoint* own = ownJoint_.Get()) return own;
    return gameObject().GetComponentInParent<ConfigurableJoint>();
}

bool TrailerHitch::AttachTo(PlayerVehicle& vehicle) {
    if (vehicle_.Get() == &vehicle) return true;
    if (vehicle_) Detach();
    Rigidbody* own = gameObject().GetComponentInParent<Rigidbody>();
    Rigidbody* theirs = vehicle.body();
    if (!own || !theirs) {
        Log::Error("TrailerHitch on " + gameObject().Path() + ": " +
                   (own ? "the vehicle has no Rigidbody" : "the trailer has no Rigidbody") + "; nothing is attached");
        return false;
    }
    ConfigurableJoint* joint = FindJoint();
    if (!joint) {
        GameObject& holder = own->gameObject();
        joint = holder.AddComponent<ConfigurableJoint>();
        joint->anchor = holder.transform().InverseTransformPoint(transform().TransformPoint(hitchPoint));
        joint->autoConfigureConnectedAnchor = false;
        joint->connectedAnchor = vehicle.hitchPoint;
        // Joint X along up (yaw), Y along forward (roll), Z to the right (pitch).
        joint->axis = Vec3(0, 1, 0);
        joint->secondaryAxis = Vec3(0, 0, 1);
        joint->xMotion = joint->yMotion = joint->zMotion = JointMotion::Locked;
        joint->angularXMotion = JointMotion::Limited;
        joint->lowAngularXLimit = -maxYaw;
        joint->highAngularXLimit = maxYaw;
        joint->angularYMotion = JointMotion::Limited;
        joint->angularYLimit = maxRoll;
        joint->angularZMotion = JointMotion::Limited;
        joint->angularZLimit = maxPitch;
        ownJoint_ = Ref<ConfigurableJoint>(joint);
    }
    // The swing is counted from straight behind the vehicle, however the trailer stands when it
    // is coupled: counted from that stand instead, a trailer coupled at the stop could swing on to
    // twice the limit, into the vehicle's side, and the wheels of each would stand on the other.
    // A trailer standing beyond the swing (a scene's call bringing it from afar, say) is turned
    // straight behind as it is brought onto the tow bar, rather than snapped there by the joint.
    const Vec3 along = glm::inverse(vehicle.transform().rotation()) * own->gameObject().transform().forward();
    constexpr float kDegrees = 57.2957795f;
    const float yaw = std::atan2(along.x, along.z) * kDegrees;
    const float pitch = std::asin(std::clamp(along.y, -1.0f, 1.0f)) * kDegrees;
    constexpr float kSlack = 5.0f;  // degrees: a trailer left at the stop couples as it stands
    if (!std::isfinite(yaw) || !std::isfinite(pitch) || std::abs(yaw) > std::abs(maxYaw) + kSlack ||
        std::abs(pitch) > std::abs(maxPitch) + kSlack) {
        GameObject& turned = own->gameObject();
        const Quat straight = vehicle.transform().rotation();
        // Turn about the trailer's hitch point, which the gap below then brings onto the tow bar.
        const Vec3 pivot = transform().TransformPoint(hitchPoint);
        const Vec3 offset = glm::inverse(turned.transform().rotation()) * (turned.transform().position() - pivot);
        turned.transform().SetRotation(straight);
        turned.transform().SetPosition(pivot + straight * offset);
        own->SetAngularVelocity(Vec3(0));
    }
    joint->restAtAlignment = true;
    GameObject& jointObject = joint->gameObject();
    if (!joint->autoConfigureConnectedAnchor) {
        // Couple for real: bring the trailer's point onto the vehicle's before the joint holds.
        const Vec3 theirsWorld = vehicle.transform().TransformPoint(joint->connectedAnchor);
        const Vec3 mineWorld = jointObject.transform().TransformPoint(joint->anchor);
        const Vec3 gap = theirsWorld - mineWorld;
        if (glm::length(gap) > 0.01f) {
            GameObject& moved = own->gameObject();
            moved.transform().SetPosition(moved.transform().position() + gap);
        }
    }
    own->SetVelocity(theirs->velocity());
    joint->connectedBody = Ref<Rigidbody>(theirs);
    joint->SetEnabled(true);
    vehicle_ = Ref<PlayerVehicle>(&vehicle);
    vehicle.SetTrailer(own, rollingResistance);
    Clunk(vehicle);
    attachedAt_ = Time::realtimeSinceStartup();
    touchCoupled_ = false;
    return true;
}

void TrailerHitch::AttachToActiveVehicle() {
    if (PlayerVehicle* v = PlayerVehicle::Active())
        AttachTo(*v);
    else
        Log::Warning("TrailerHitch on " + gameObject().Path() + ": no player vehicle to attach to");
}

void TrailerHitch::Detach() {
    if (!vehicle_ && !vehicle_.Id().index) return;
    if (PlayerVehicle* v = vehicle_.Get()) v->SetTrailer(nullptr);
    if (PlayerVehicle* v = vehicle_.Get()) Clunk(*v);
    vehicle_.Reset();
    if (ConfigurableJoint* joint = FindJoint()) {
        joint->connectedBody.Reset();
        joint->SetEnabled(false);
    }
}

void TrailerHitch::OnEnable() {
    auto& list = Enabled();
    list.erase(std::remove_if(list.begin(), list.end(), [](const Ref<TrailerHitch>& r) { return !r; }), list.end());
    list.push_back(Ref<TrailerHitch>(this));
    // A trailer standing alone is free; only a coupling holds it.
    if (!vehicle_)
        if (ConfigurableJoint* joint = FindJoint()) joint->SetEnabled(false);
}

void TrailerHitch::OnDisable() {
    rolling_.reset();
    auto& list = Enabled();
    list.erase(std::remove(list.begin(), list.end(), Ref<TrailerHitch>(this)), list.end());
}

void TrailerHitch::OnPhysicsStep() {
    if (!rolling_ && !wheels.empty())
        if (Rigidbody* rb = gameObject().GetComponentInParent<Rigidbody>()) {
            std::vector<WheelSetup> setups;
            for (const VehicleWheel& w : wheels) {
                WheelSetup s;
                s.position = rb->gameObject().transform().InverseTransformPoint(transform().TransformPoint(w.position));
                s.radius = w.radius;
                s.suspensionRestLength = suspensionRestLength;
                s.suspensionStiffness = suspensionStiffness;
                setups.push_back(s);
            }
            rolling_ = std::make_unique<RaycastVehicle>(*rb, std::move(setups));
        }
    // The vehicle was destroyed while coupled: let go of the joint properly.
    if (!vehicle_ && vehicle_.Id().index) Detach();
    if (rolling_)
        if (Rigidbody* rb = gameObject().GetComponentInParent<Rigidbody>()) BrakeWheels(*rb);
}

void TrailerHitch::BrakeWheels(const Rigidbody& rb) {
    RaycastVehicle& v = *rolling_;
    const int n = v.wheelCount();
    if (n == 0) return;
    const float dt = Time::kFixedDelta;
    const float mass = rb.mass();
    int touching = 0;
    for (int i = 0; i < n; ++i) touching += v.Wheel(i).inContact ? 1 : 0;
    const PlayerVehicle* truck = vehicle_.Get();
    // Coupled: the truck's brake as it was in its last step; alone: the parking brake.
    const float brake = truck ? truck->brakeApplied() : 2.0f;
    const bool hold = truck ? truck->holding() : std::abs(v.ForwardSpeed()) * 3.6f < 3.0f;
    const float grip = v.setup(0).frictionSlip;
    const float lockImpulse = grip * mass * 9.81f / static_cast<float>(n) * dt;
    float impulse = brake > 1.0f ? lockImpulse : std::clamp(brake, 0.0f, 1.0f) * brakeDeceleration * mass / static_cast<float>(n) * dt;
    if (!truck)  // coupled, the truck takes the trailer's rolling resistance (PlayerVehicle::SetTrailer)
        impulse += rollingResistance * mass * 9.81f * static_cast<float>(touching) / static_cast<float>(n * n) * dt;
    if (hold && touching > 0)
        impulse = std::max(impulse, std::min(lockImpulse, 4.0f * mass / static_cast<float>(n) * dt));
    v.SetHoldForce(hold ? StandingGrip(rb, grip, touching, n) : Vec3(0));
    for (int i = 0; i < n; ++i) v.SetBrake(i, impulse);
}

}  // namespace hw
