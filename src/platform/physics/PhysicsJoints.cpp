// The physics world's joints and vehicles: Bullet constraints and raycast vehicles built from
// the components, and rebuilt when what they join changes.
//
// Sections: [joints] [vehicles]
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/RaycastVehicle.h"
#include "platform/physics/Rigidbody.h"

namespace hw::physics_detail {

// ---- [joints]

namespace {

// Flattens the settings a constraint is built from into one list, so that ResolveJoints finds a
// change with a single vector compare. The connected body's handle index and generation are part
// of it, so pointing the joint at another body counts as a change too. A setting left out of this
// list could be edited without the joint being rebuilt.
std::vector<float> JointFields(const ConfigurableJoint& j) {
    const HandleId id = j.connectedBody.Id();
    return {j.anchor.x, j.anchor.y, j.anchor.z, j.connectedAnchor.x, j.connectedAnchor.y, j.connectedAnchor.z,
            j.autoConfigureConnectedAnchor ? 1.0f : 0.0f, j.axis.x, j.axis.y, j.axis.z, j.secondaryAxis.x,
            j.secondaryAxis.y, j.secondaryAxis.z, static_cast<float>(j.xMotion), static_cast<float>(j.yMotion),
            static_cast<float>(j.zMotion), static_cast<float>(j.angularXMotion), static_cast<float>(j.angularYMotion),
            static_cast<float>(j.angularZMotion), j.linearLimit, j.lowAngularXLimit, j.highAngularXLimit,
            j.angularYLimit, j.angularZLimit, j.enableCollision ? 1.0f : 0.0f, j.restAtAlignment ? 1.0f : 0.0f,
            static_cast<float>(id.index),
            static_cast<float>(id.generation)};
}

bool FiniteFields(const std::vector<float>& f) {
    return std::all_of(f.begin(), f.end(), [](float v) { return std::isfinite(v); });
}

// Makes an orthonormal frame by taking from secondary its part along axis. A zero axis becomes X.
// When secondary is zero or parallel to the axis, Y replaces it, or Z if the axis already lies
// near Y: axis (0,1,0) with secondary (0,1,0) leaves nothing, so Z is picked, giving y = (0,0,1)
// and z = (1,0,0).
btMatrix3x3 JointBasis(Vec3 axis, Vec3 secondary) {
    Vec3 x = glm::length(axis) > 1e-6f ? glm::normalize(axis) : Vec3(1, 0, 0);
    Vec3 y = secondary - x * glm::dot(secondary, x);
    if (glm::length(y) < 1e-6f) {
        const Vec3 pick = std::abs(x.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(0, 0, 1);
        y = pick - x * glm::dot(pick, x);
    }
    y = glm::normalize(y);
    const Vec3 z = glm::cross(x, y);
    // btMatrix3x3 takes its values row by row, so the three axes end up as columns and the matrix
    // maps joint space to body space.
    return btMatrix3x3(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
}

}  // namespace

// Unregisters the constraint before freeing it, since the dynamics world holds only a raw pointer.
// Both bodies are woken because one that fell asleep held by the joint would otherwise hang where
// it is. Without a constraint nothing is touched, so a second call does no harm.
void Impl::DropJoint(JointRec& j) {
    if (!j.constraint) return;
    dyn.removeConstraint(j.constraint.get());
    if (j.a && j.a->body) j.a->body->activate(true);
    if (j.b && j.b->body) j.b->body->activate(true);
    j.constraint.reset();
    j.a = j.b = nullptr;
}

// Works out afresh which bodies each joint should hold and compares that with what was built. A
// joint whose ends or fields differ is dropped and, if it can be, rebuilt in the same pass; one
// that lacks a simulated body waits without a constraint until a later call finds one.
void Impl::ResolveJoints() {
    for (auto& rec : joints) {
        JointRec& j = *rec;
        ConfigurableJoint& joint = *j.joint;
        Rigidbody* own = joint.gameObject().GetComponent<Rigidbody>();
        BodyRec* a = own && own->IsSimulated() ? own->rec_ : nullptr;
        // An empty handle means the joint is tied to the world. A handle that is set but yields no
        // simulated body leaves toWorld false and b null, so the joint is not built, rather than
        // being pinned to the world by mistake.
        const bool toWorld = joint.connectedBody.Id() == HandleId{};
        Rigidbody* other = joint.connectedBody.Get();
        BodyRec* b = other && other->IsSimulated() ? other->rec_ : nullptr;
        const bool buildable = a && (toWorld || b) && a != b;
        if (j.constraint && (!buildable || j.a != a || j.b != b || JointFields(joint) != j.builtFields)) DropJoint(j);
        if (!j.constraint && buildable) {
            j.a = a;
            j.b = b;
            BuildJoint(j);
        }
    }
}

// Expects j.a to be set with a live Bullet body, and j.b to be null for a joint to the world;
// ResolveJoints sees to both.
void Impl::BuildJoint(JointRec& j) {
    ConfigurableJoint& joint = *j.joint;
    const std::vector<float> fields = JointFields(joint);
    if (!FiniteFields(fields)) {
        if (j.builtFields != fields)
            Log::Error("ConfigurableJoint on " + Where(joint) + ": a value is not finite; the joint stays inactive");
        j.builtFields = fields;
        // DropJoint returns early when there is no constraint, so the ends are cleared here.
        j.a = j.b = nullptr;
        return;
    }
    const GameObject& objA = joint.gameObject();
    const Vec3 anchorWorld = objA.transform().TransformPoint(joint.anchor);
    const btMatrix3x3 basis = JointBasis(joint.axis, joint.secondaryAxis);
    const btTransform poseA = j.a->body->getWorldTransform();
    // A Bullet body's pose sits at its centre of mass, not at the object's origin, so the anchor
    // goes through world space to become an offset from that centre. The basis needs no such step,
    // as the axes are already given in the body's own directions.
    const btTransform frameA(basis, poseA.inverse() * ToBt(anchorWorld));
    const btMatrix3x3 worldBasis = poseA.getBasis() * basis;
    btTransform frameB;
    btRigidBody* bodyB = nullptr;
    if (j.b) {
        const GameObject& objB = j.b->rigidbody->gameObject();
        // Places the connected anchor on the joint's own anchor as the objects stand now, so the
        // joint starts with no linear error. The result is written back into the component.
        if (joint.autoConfigureConnectedAnchor) joint.connectedAnchor = objB.transform().InverseTransformPoint(anchorWorld);
        const btTransform poseB = j.b->body->getWorldTransform();
        const Vec3 connectedWorld = objB.transform().TransformPoint(joint.connectedAnchor);
        // Chooses where the joint's angles read zero. With restAtAlignment both frames share one
        // basis, so zero is when the two bodies point the same way; otherwise frame B is turned to
        // match frame A's present direction. A trailer attached at 30 degrees thus starts at a 30
        // degree offset in the first case and at zero in the second.
        frameB = btTransform(joint.restAtAlignment ? basis : poseB.getBasis().transpose() * worldBasis,
                             poseB.inverse() * ToBt(connectedWorld));
        bodyB = j.b->body.get();
    } else {
        if (joint.autoConfigureConnectedAnchor) joint.connectedAnchor = anchorWorld;
        // With no second body the connected anchor is a world position, and the body's present
        // orientation becomes the zero of the angles.
        frameB = btTransform(worldBasis, ToBt(joint.connectedAnchor));
        bodyB = &btTypedConstraint::getFixedBody();
    }
    // Taken before that write-back, the record would differ from the component at the next
    // ResolveJoints, and the joint would be torn down and built again.
    j.builtFields = JointFields(joint);  // after the write-back of the connected anchor
    auto c = std::make_unique<btGeneric6DofSpring2Constraint>(*j.a->body, *bodyB, frameA, frameB, RO_XYZ);
    // Turns a motion mode into Bullet's pair of limits: equal ends lock the axis, and a lower end
    // above the upper one frees it. Limited therefore sorts its ends, or a swapped pair such as 20
    // and -20 would read as free.
    auto range = [](JointMotion m, float lo, float hi, float* outLo, float* outHi) {
        switch (m) {
            case JointMotion::Locked: *outLo = *outHi = 0; break;
            case JointMotion::Limited: *outLo = std::min(lo, hi), *outHi = std::max(lo, hi); break;
            case JointMotion::Free: *outLo = 1, *outHi = -1; break;  // lower above upper: free
        }
    };
    const JointMotion lin[3] = {joint.xMotion, joint.yMotion, joint.zMotion};
    const float limit = std::abs(joint.linearLimit);
    for (int i = 0; i < 3; ++i) {
        float lo = 0, hi = 0;
        range(lin[i], -limit, limit, &lo, &hi);
        c->setLimit(i, lo, hi);
    }
    constexpr float kRad = 3.14159265f / 180.0f;
    // The middle axis of the XYZ order cannot reach ±90°.
    const float yLimit = std::min(std::abs(joint.angularYLimit), 85.0f);
    const JointMotion ang[3] = {joint.angularXMotion, joint.angularYMotion, joint.angularZMotion};
    // Only X has separate low and high ends; Y and Z are symmetric, so the sign of their limits
    // does not matter. These are still degrees: an angularYLimit of 120 gives -85 to 85 here and
    // about ±1.48 radians when set.
    const float los[3] = {joint.lowAngularXLimit, -yLimit, -std::abs(joint.angularZLimit)};
    const float his[3] = {joint.highAngularXLimit, yLimit, std::abs(joint.angularZLimit)};
    for (int i = 0; i < 3; ++i) {
        float lo = 0, hi = 0;
        JointMotion m = ang[i];
        // A free Y axis is turned into a limited one of ±85 degrees, whatever angularYLimit says.
        if (i == 1 && m == JointMotion::Free) m = JointMotion::Limited;  // see above
        range(m, (i == 1 && ang[i] == JointMotion::Free ? -85.0f : los[i]) * kRad,
              (i == 1 && ang[i] == JointMotion::Free ? 85.0f : his[i]) * kRad, &lo, &hi);
        c->setLimit(3 + i, lo, hi);
    }
    // Stiff stops: a hitch should not stretch under a truck's pull.
    for (int i = 0; i < 6; ++i) c->setParam(BT_CONSTRAINT_STOP_ERP, 0.8f, i);
    // Bullet's flag asks whether to disable collisions between the linked bodies, hence the
    // negation.
    dyn.addConstraint(c.get(), !joint.enableCollision);
    j.a->body->activate(true);
    if (j.b) j.b->body->activate(true);
    j.constraint = std::move(c);
}


// ---- [vehicles]

// The wheel rays of one vehicle look only at what is near it. Once a step, before the vehicle's
// update, Prepare lists the moving objects (those in the dynamics world's list: bodies, riding
// triggers) whose bounds meet the ball the wheels can reach; the still objects near it come from
// a list kept across steps, made again by one broadphase query when the chassis has left the
// middle of the region it was made for, or a still object was added, moved or removed. Each ray
// tests those bounds exactly as Bullet's broadphase tests its leaves and casts against what it
// crosses: the same hits as a query of the whole world, at a cost that does not grow with the map.
class VehicleRaycaster final : public btVehicleRaycaster {
public:
    VehicleRaycaster(Impl& impl, const BodyRec& chassis) : impl_(impl), chassis_(chassis) {}

    // Has to run before the vehicle's rays are cast, because castRay looks at nothing but the two
    // lists filled here.
    void Prepare(const btRaycastVehicle& vehicle) {
        const btVector3 centre = vehicle.getRigidBody()->getCenterOfMassPosition();
        btScalar reach = 0;
        for (int i = 0; i < vehicle.getNumWheels(); ++i) {
            const btWheelInfo& w = vehicle.getWheelInfo(i);
            // The farthest a wheel's ray can end from the centre of mass: a connection point 2
            // away with rest length 0.3 and radius 0.5 gives 2.8, and 3.3 with the allowance
            // below.
            reach = std::max(reach, w.m_chassisConnectionPointCS.length() + w.getSuspensionRestLength() + w.m_wheelsRadius);
        }
        reach += btScalar(0.5);  // rounding, and a wheel turned by its steering
        const btVector3 off = (centre - nearCentre_).absolute();
        // The kept list holds while the box the wheels can reach still lies inside the listed
        // region. With a reach of 3.3 the region extends 15.3 each way, so the chassis can move 12
        // along an axis first. The version check also discards pointers to still objects that have
        // since been removed, as RemoveObject raises stillVersion.
        if (impl_.stillVersion != nearVersion_ || std::max({off.x(), off.y(), off.z()}) + reach > nearHalf_) {
            nearCentre_ = centre;
            nearHalf_ = reach + kMargin;
            nearVersion_ = impl_.stillVersion;
            nearStill_.clear();
            struct Collect final : btBroadphaseAabbCallback {
                explicit Collect(VehicleRaycaster& r) : r(r) {}
                bool process(const btBroadphaseProxy* proxy) override {
                    auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
                    // Still objects join the broadphase without entering the dynamics world's
                    // list, so a negative array index tells them apart. The others are gathered
                    // separately below, and would be cast against twice if taken here.
                    if (o->getWorldArrayIndex() < 0 && r.Wanted(*proxy)) r.nearStill_.push_back(o);
                    return true;
                }
                VehicleRaycaster& r;
            } collect(*this);
            const btVector3 half(nearHalf_, nearHalf_, nearHalf_);
            impl_.broadphase.aabbTest(centre - half, centre + half, collect);
        }
        nearMoving_.clear();
        const btVector3 lo = centre - btVector3(reach, reach, reach), hi = centre + btVector3(reach, reach, reach);
        const btCollisionObjectArray& moving = impl_.dyn.getCollisionObjectArray();
        for (int i = 0; i < moving.size(); ++i) {
            const btBroadphaseProxy* proxy = moving[i]->getBroadphaseHandle();
            if (proxy && Wanted(*proxy) && TestAabbAgainstAabb2(proxy->m_aabbMin, proxy->m_aabbMax, lo, hi))
                nearMoving_.push_back(moving[i]);
        }
    }

    // Finds the nearest hit over both lists. A null return tells the vehicle that this wheel has
    // no ground under it.
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        struct Callback final : btCollisionWorld::ClosestRayResultCallback {
            Callback(const btVector3& f, const btVector3& t, const VehicleRaycaster& r) : ClosestRayResultCallback(f, t), r(r) {}
            bool needsCollision(btBroadphaseProxy* proxy) const override { return r.Wanted(*proxy); }
            const VehicleRaycaster& r;
        } cb(from, to, *this);
        // As btCollisionWorld::rayTest prepares its ray and its broadphase walk tests each leaf.
        btVector3 dir = to - from;
        dir.normalize();
        btVector3 inverse;
        unsigned int signs[3];
        for (int k = 0; k < 3; ++k) {
            // An axis the ray does not move along gets a huge inverse instead of a division by
            // zero.
            inverse[k] = dir[k] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[k];
            signs[k] = inverse[k] < btScalar(0);
        }
        // As dir has unit length, this is the length of the ray. From (0,1,0) to (0,-1,0), dir is
        // (0,-1,0), only signs[1] is set and lambdaMax is 2.
        const btScalar lambdaMax = dir.dot(to - from);
        btTransform fromT, toT;
        fromT.setIdentity();
        fromT.setOrigin(from);
        toT.setIdentity();
        toT.setOrigin(to);
        auto cast = [&](btCollisionObject* o) {
            // A hit at the very start of the ray cannot be beaten, so the remaining objects are
            // skipped.
            if (cb.m_closestHitFraction == btScalar(0)) return;
            const btBroadphaseProxy* proxy = o->getBroadphaseHandle();
            btVector3 bounds[2] = {proxy->m_aabbMin, proxy->m_aabbMax};
            btScalar tmin = 1;
            if (!btRayAabb2(from, inverse, signs, bounds, tmin, 0, lambdaMax)) return;
            btCollisionWorld::rayTestSingle(fromT, toT, o, o->getCollisionShape(), o->getWorldTransform(), cb);
        };
        for (btCollisionObject* o : nearMoving_) cast(o);
        for (btCollisionObject* o : nearStill_) cast(o);
        if (!cb.hasHit()) return nullptr;
        const btRigidBody* body = btRigidBody::upcast(cb.m_collisionObject);
        // Only the nearest hit counts: if it is not a rigid body, or has no contact response, the
        // wheel gets no ground even when something solid lies behind it.
        if (!body || !body->hasContactResponse()) return nullptr;
        result.m_hitPointInWorld = cb.m_hitPointWorld;
        result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
        result.m_distFraction = cb.m_closestHitFraction;
        return const_cast<btRigidBody*>(body);
    }

private:
    // How far the chassis may move before the still objects near it are listed again.
    static constexpr btScalar kMargin = 12;

    // Leaves out whatever belongs to the chassis itself, since the wheel rays start at the vehicle
    // and could otherwise hit its own shapes. An object without a SimObject is kept.
    bool Wanted(const btBroadphaseProxy& proxy) const {
        if (!(proxy.m_collisionFilterGroup & PhysicsGroup::kSolid)) return false;
        const SimObject* s = SimOf(static_cast<const btCollisionObject*>(proxy.m_clientObject));
        return !(s && s->body == &chassis_);
    }

    Impl& impl_;
    const BodyRec& chassis_;
    // The centre, half size and version describe the region nearStill_ was listed for, and change
    // together with it.
    btVector3 nearCentre_{0, 0, 0};
    btScalar nearHalf_ = -1;  // nothing listed yet
    std::uint64_t nearVersion_ = 0;
    std::vector<btCollisionObject*> nearStill_, nearMoving_;
};

// Needs a built vehicle: raycaster and bullet are both null after DropVehicle.
void Impl::PrepareWheelRays(VehicleRec& v) { v.raycaster->Prepare(*v.bullet); }

// Keeps a step's result within the speed and spin bounds, working from the pose the step left and
// the earlier one in prev. Within the bounds nothing is written; a value that is not finite puts
// the body back at prev, at rest. Kinematic bodies are left alone.
void Impl::BoundVehicle(VehicleRec& v, float dt) {
    if (!v.body || !v.body->body || v.body->rigidbody->kinematic_) return;
    btRigidBody& body = *v.body->body;
    const btTransform& prev = v.body->prev;
    btTransform pose = body.getWorldTransform();
    btVector3 linear = body.getLinearVelocity();
    btVector3 angular = body.getAngularVelocity();
    btScalar speed = 0, spin = 0;
    bool finite = Finite(FromBt(pose.getOrigin())) && Finite(FromBt(pose.getRotation())) && Finite(FromBt(linear)) &&
                  Finite(FromBt(angular));
    if (finite) {
        speed = linear.length();
        spin = angular.length();
        // Components can be finite while their length is not: 1e20 squared already overflows a
        // float.
        finite = std::isfinite(speed) && std::isfinite(spin);  // a length beyond the float range
    }
    const btScalar maxSpeed = RaycastVehicle::kMaxSpeed, maxSpin = RaycastVehicle::kMaxSpin;
    if (finite && speed <= maxSpeed && spin <= maxSpin) return;
    if (!finite) {
        pose = prev;
        linear = angular = btVector3(0, 0, 0);
    } else {
        if (speed > maxSpeed) {
            linear *= maxSpeed / speed;
            // The step moved the body at the speed it had gained: no farther than the bound allows.
            btVector3 moved = pose.getOrigin() - prev.getOrigin();
            // Velocity and displacement are cut separately. If the bound were 100 m/s and dt 0.02,
            // a body that moved 5 would be brought back to 2 from its earlier position, along the
            // same line.
            const btScalar reach = maxSpeed * dt;
            if (moved.length() > reach) moved *= reach / moved.length();
            pose.setOrigin(prev.getOrigin() + moved);
        }
        if (spin > maxSpin) {
            angular *= maxSpin / spin;
            // The turn made in this step is undone entirely, not scaled down as the movement is.
            pose.setBasis(prev.getBasis());
        }
    }
    body.setWorldTransform(pose);
    // Bullet keeps separate interpolation copies of pose and velocity; unless they are set as
    // well, the excessive values would live on in them.
    body.setInterpolationWorldTransform(pose);
    body.setLinearVelocity(linear);
    body.setAngularVelocity(angular);
    body.setInterpolationLinearVelocity(linear);
    body.setInterpolationAngularVelocity(angular);
    if (!v.boundLogged) {
        const GameObject& o = v.body->rigidbody->gameObject();
        Log::Warning("RaycastVehicle on " + o.Path() + ": a physics step left the body " +
                     (finite ? "at " + std::to_string(std::lround(speed * 3.6f)) + " km/h, spinning at " +
                                   std::to_string(std::lround(spin)) + " rad/s; cut back to " +
                                   std::to_string(std::lround(maxSpeed * 3.6f)) + " km/h and " +
                                   std::to_string(std::lround(maxSpin)) + " rad/s"
                             : std::string("with a pose or velocity that is not finite; put back where it was, at rest")) +
                     " (written once per vehicle)");
        v.boundLogged = true;
    }
}

// The Bullet vehicle goes first because it holds raw pointers to the raycaster and the chassis
// body. With body cleared, ResolveVehicles can build the vehicle again once a simulated chassis is
// found.
void Impl::DropVehicle(VehicleRec& v) {
    v.bullet.reset();
    v.raycaster.reset();
    v.body = nullptr;
}

// Rebuilds a vehicle when its chassis body changes, then passes on the driving inputs. Wheel
// setups are read only while building, whereas engine, brake and steering are sent on each call,
// so a rebuilt vehicle has its inputs at once.
void Impl::ResolveVehicles() {
    for (auto& rec : vehicles) {
        VehicleRec& v = *rec;
        RaycastVehicle& rv = *v.vehicle;
        Rigidbody* rb = rv.chassis_.Get();
        BodyRec* b = rb && rb->IsSimulated() ? rb->rec_ : nullptr;
        if (v.body != b) DropVehicle(v);
        if (!v.bullet && b) {
            v.body = b;
            v.raycaster = std::make_unique<VehicleRaycaster>(*this, *b);
            btRaycastVehicle::btVehicleTuning tuning;
            v.bullet = std::make_unique<btRaycastVehicle>(tuning, b->body.get(), v.raycaster.get());
            // The axis indices are right, up and forward: X, Y and Z.
            v.bullet->setCoordinateSystem(0, 1, 2);
            for (const WheelSetup& w : rv.wheels_) {
                // Bullet measures wheel positions from the centre of mass: a wheel at (0.8, 0.3,
                // 1.5) with the centre at (0, 0.5, 0) is added at (0.8, -0.2, 1.5).
                const btVector3 point = ToBt(w.position - b->com);
                btWheelInfo& info = v.bullet->addWheel(point, btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                                       w.suspensionRestLength, w.radius, tuning, w.front);
                // The reference points into Bullet's own wheel array, which the next addWheel may
                // reallocate, so it must not outlive this pass of the loop.
                info.m_suspensionStiffness = w.suspensionStiffness;
                info.m_wheelsDampingCompression = w.dampingCompression;
                info.m_wheelsDampingRelaxation = w.dampingRelaxation;
                info.m_frictionSlip = w.frictionSlip;
                info.m_maxSuspensionForce = w.maxSuspensionForce;
                // Bullet takes this one length in centimetres: a travel of 0.3 becomes 30.
                info.m_maxSuspensionTravelCm = w.maxSuspensionTravel * 100.0f;
                info.m_rollInfluence = w.rollInfluence;
            }
            for (int i = 0; i < v.bullet->getNumWheels(); ++i) v.bullet->updateWheelTransform(i, false);
            // ApplyBodySettings keeps a chassis awake only if the vehicle already points at it, so
            // a vehicle built afterwards has to do it here.
            b->body->forceActivationState(DISABLE_DEACTIVATION);
        }
        if (v.bullet) {
            for (int i = 0; i < v.bullet->getNumWheels(); ++i) {
                // Wheels were added in the order of wheels_, so one index serves Bullet and the
                // input arrays, which need an entry for each wheel.
                const auto k = static_cast<std::size_t>(i);
                v.bullet->applyEngineForce(rv.engine_[k], i);
                v.bullet->setBrake(rv.brake_[k], i);
                v.bullet->setSteeringValue(rv.steer_[k], i);
            }
        }
    }
}


// Defined here, with the destructor, because VehicleRaycaster is a complete type only in this file
// and its owning pointer needs that to delete it.
VehicleRec::VehicleRec() = default;
VehicleRec::~VehicleRec() = default;

}  // namespace hw::physics_detail
