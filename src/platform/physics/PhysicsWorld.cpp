// The physics world on Bullet.
//
// Sections: [set-up] [structure] [shapes] [joints] [vehicles] [the step] [contacts] [reports]
// [queries] [the service]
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

namespace {

// A new touch between solid colliders counts from this distance on; Bullet keeps contact points
// up to a few centimetres apart, and a touch lasts while any is kept (no flicker at rest).
constexpr float kTouchSlop = 0.005f;

int MaskFor(int group) {
    using namespace PhysicsGroup;
    switch (group) {
        case kStatic: return kDynamic | kTriggerAttached;
        case kDynamic: return kStatic | kDynamic | kKinematic | kTriggers;
        case kKinematic: return kDynamic | kTriggers;
        case kTriggerStatic: return kDynamic | kKinematic | kTriggerAttached;
        case kTriggerAttached: return kStatic | kDynamic | kKinematic | kTriggers;
        default: return 0;
    }
}

SimObject* SimOf(const btCollisionObject* o) { return o ? static_cast<SimObject*>(o->getUserPointer()) : nullptr; }

std::uint64_t KeyOf(const SimObject* a, const SimObject* b) {
    return (static_cast<std::uint64_t>(a->id) << 32) | b->id;
}

template <class T>
void SwapRemove(std::vector<std::unique_ptr<T>>& list, T* rec) {
    const std::size_t i = rec->index;
    if (i + 1 != list.size()) {
        list[i] = std::move(list.back());
        list[i]->index = i;
    }
    list.pop_back();
}

template <class T>
void Erase(std::vector<T*>& list, T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

std::string Where(const Component& c) { return c.gameObject().Path(); }

}  // namespace

// ---- [set-up]

bool Filter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) || !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
        return false;
    const SimObject* s0 = SimOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
    const SimObject* s1 = SimOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
    if (!s0 || !s1) return true;
    // The colliders of one body never meet each other (a trigger riding on the truck does not
    // report the truck).
    return !(s0->body && s0->body == s1->body);
}

void DragWorld::integrateTransforms(btScalar dt) {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (body->isKinematicObject() || !body->isActive()) continue;
        const SimObject* s = SimOf(body);
        if (!s || !s->body) continue;
        const Rigidbody& rb = *s->body->rigidbody;
        if (rb.drag() > 0) body->setLinearVelocity(body->getLinearVelocity() * (1.0f / (1.0f + rb.drag() * dt)));
        if (rb.angularDrag() > 0)
            body->setAngularVelocity(body->getAngularVelocity() * (1.0f / (1.0f + rb.angularDrag() * dt)));
    }
    btDiscreteDynamicsWorld::integrateTransforms(dt);
}

Impl::Impl(World& w) : world(w) {
    dyn.setGravity(gravity);
    dyn.getPairCache()->setOverlapFilterCallback(&filter);
    // Static objects sleep; only what moves gets its bounds recomputed each step.
    dyn.setForceUpdateAllAabbs(false);
}

Impl::~Impl() {
    for (auto& v : vehicles) DropVehicle(*v);
    for (auto& j : joints) DropJoint(*j);
    for (auto& c : colliders)
        if (c->object) dyn.removeCollisionObject(c->object.get());
    for (auto& b : bodies)
        if (b->body && b->body->isInWorld()) dyn.removeRigidBody(b->body.get());
}

btTransform Impl::ObjectPose(const GameObject& o) const {
    const Transform& t = o.transform();
    return btTransform(ToBt(t.rotation()), ToBt(t.position()));
}

btTransform Impl::BodyPose(const BodyRec& b) const {
    btTransform pose = ObjectPose(b.rigidbody->gameObject());
    pose.setOrigin(pose * ToBt(b.com));
    return pose;
}

BodyRec* Impl::OwnerOf(const Collider& c) const {
    for (const GameObject* o = &c.gameObject(); o; o = o->parent())
        for (const auto& comp : o->components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->rec_ && !rb->rec_->pending) return rb->rec_;
    return nullptr;
}

// ---- [structure]

void Impl::ResolveStructure() {
    if (!structurePending) return;
    structurePending = false;
    // Bodies first, so that colliders find them.
    std::vector<BodyRec*> newBodies;
    newBodies.swap(pendingBodies);
    for (BodyRec* b : newBodies) BuildBody(*b);
    std::vector<ColliderRec*> batch;
    batch.swap(pendingColliders);
    for (ColliderRec* c : batch) HomeCollider(*c);
    for (auto& b : bodies)
        if (b->shapeDirty && b->body) RebuildCompound(*b);
}

void Impl::BuildBody(BodyRec& b) {
    Rigidbody& rb = *b.rigidbody;
    b.com = Finite(rb.centerOfMass_) ? rb.centerOfMass_ : Vec3(0);
    btTransform pose = BodyPose(b);
    if (!Finite(FromBt(pose.getOrigin())) || !Finite(FromBt(pose.getRotation()))) {
        Log::Error("Rigidbody on " + Where(rb) + ": the object's pose is not finite; the body starts at the origin");
        pose.setIdentity();
    }
    btRigidBody::btRigidBodyConstructionInfo info(rb.mass_, nullptr, &b.empty, btVector3(1, 1, 1));
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setWorldTransform(pose);
    b.body->setInterpolationWorldTransform(pose);
    b.body->setUserPointer(&b.sim);
    b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b.body->setDamping(0, 0);  // drag is ours, applied after the step
    b.body->setSleepingThresholds(0.2f, 0.2f);
    b.sim.object = b.body.get();
    b.pending = false;
    b.group = 0;  // ApplyBodySettings adds it to the world
    ApplyBodySettings(b, ~0);
    if (rb.hasPendingVelocity_) b.body->setLinearVelocity(ToBt(rb.pendingVelocity_));
    if (rb.hasPendingAngular_) b.body->setAngularVelocity(ToBt(rb.pendingAngular_));
    rb.hasPendingVelocity_ = rb.hasPendingAngular_ = false;
    b.watch.Take(rb.gameObject(), nullptr);
    b.shapeDirty = true;
    rb.simulated_ = true;
    // Colliders already simulated below this body now belong to it (a struck obstacle that gets
    // a Rigidbody at run time, say).
    std::vector<const GameObject*> stack{&rb.gameObject()};
    while (!stack.empty()) {
        const GameObject* o = stack.back();
        stack.pop_back();
        bool otherBody = false;
        for (const auto& comp : o->components()) {
            if (auto* other = dynamic_cast<Rigidbody*>(comp.get()); other && other != &rb && other->rec_) otherBody = true;
        }
        if (otherBody) continue;
        for (const auto& comp : o->components())
            if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->rec_ && !c->rec_->pending) {
                c->rec_->pending = true;
                pendingColliders.push_back(c->rec_);
            }
        for (const GameObject* child : o->children()) stack.push_back(child);
    }
}

void Impl::ApplyBodySettings(BodyRec& b, int what) {
    (void)what;  // everything is cheap enough to set again
    Rigidbody& rb = *b.rigidbody;
    btRigidBody& body = *b.body;
    const int group = rb.kinematic_ ? PhysicsGroup::kKinematic : PhysicsGroup::kDynamic;
    const bool inWorld = body.isInWorld();
    const bool readd = inWorld && group != b.group;
    if (readd) dyn.removeRigidBody(&body);

    if (Finite(rb.centerOfMass_) && rb.centerOfMass_ != b.com) {
        // The children are placed relative to the centre of mass: move them with it.
        const btTransform objectPose = body.getWorldTransform() * btTransform(btQuaternion::getIdentity(), ToBt(-b.com));
        b.com = rb.centerOfMass_;
        const btTransform pose = objectPose * btTransform(btQuaternion::getIdentity(), ToBt(b.com));
        body.setWorldTransform(pose);
        body.setInterpolationWorldTransform(pose);
        for (ColliderRec* c : b.children) c->pending = true, pendingColliders.push_back(c);
        for (ColliderRec* c : b.riders) c->pending = true, pendingColliders.push_back(c);
        structurePending = true;
    }

    const float mass = rb.kinematic_ ? 0.0f : rb.mass_;
    btVector3 inertia(0, 0, 0);
    if (!rb.kinematic_) {
        const bool solid = b.compound && b.compound->getNumChildShapes() > 0;
        if (solid) b.compound->calculateLocalInertia(mass, inertia);
        const bool usable = std::isfinite(inertia.x()) && std::isfinite(inertia.y()) && std::isfinite(inertia.z()) &&
                            inertia.x() > 0 && inertia.y() > 0 && inertia.z() > 0;
        // No solid shape (a body of triggers only): a half-metre ball's inertia.
        if (!usable) inertia = btVector3(1, 1, 1) * (0.1f * mass);
    }
    body.setMassProps(mass, inertia);
    body.updateInertiaTensor();
    int flags = body.getCollisionFlags();
    if (rb.kinematic_)
        flags = (flags & ~btCollisionObject::CF_STATIC_OBJECT) | btCollisionObject::CF_KINEMATIC_OBJECT;
    else
        flags &= ~btCollisionObject::CF_KINEMATIC_OBJECT;
    body.setCollisionFlags(flags);
    body.setGravity(rb.useGravity_ && !rb.kinematic_ ? gravity : btVector3(0, 0, 0));
    body.setLinearFactor(btVector3(rb.freezePos_[0] ? 0 : 1, rb.freezePos_[1] ? 0 : 1, rb.freezePos_[2] ? 0 : 1));
    body.setAngularFactor(btVector3(rb.freezeRot_[0] ? 0 : 1, rb.freezeRot_[1] ? 0 : 1, rb.freezeRot_[2] ? 0 : 1));
    b.group = group;
    if (!inWorld || readd) dyn.addRigidBody(&body, group, MaskFor(group));
    bool noSleep = rb.kinematic_;
    for (auto& v : vehicles)
        if (v->body == &b) noSleep = true;
    if (noSleep)
        body.forceActivationState(DISABLE_DEACTIVATION);
    else
        body.forceActivationState(ACTIVE_TAG);
    body.activate(true);
}

void Impl::HomeCollider(ColliderRec& c) {
    if (!c.pending) return;
    c.pending = false;
    Collider& col = *c.collider;
    const ColliderShape shape = col.Shape();
    const bool trigger = col.isTrigger();
    BodyRec* owner = OwnerOf(col);
    const bool terrain = shape.kind == ColliderShape::Kind::Plane || shape.kind == ColliderShape::Kind::Heightfield;
    const Vec3 scale = col.gameObject().transform().lossyScale();
    if (!c.shape || !shape.SameAs(c.built) || scale != c.builtScale) {
        DetachFromOwner(c);  // the compound may hold the old shape
        DropOwnObject(c, nullptr);
        if (!BuildShape(c)) {
            col.simulated_ = false;
            return;
        }
    }
    if (terrain && owner && !trigger) {
        if (!c.badValueLogged)
            Log::Error(std::string(col.TypeName()) + " on " + Where(col) +
                       ": ground shapes are static only and cannot move with a Rigidbody; it is left out");
        c.badValueLogged = true;
        DetachFromOwner(c);
        DropOwnObject(c, nullptr);
        col.simulated_ = false;
        return;
    }
    // Leave the old place when the kind or the owner changed.
    if (c.owner && (c.builtTrigger != trigger || c.owner != owner)) {
        if (c.builtTrigger)
            Erase(c.owner->riders, &c);
        else
            DetachFromOwner(c);
        c.owner = nullptr;
    }
    if (c.object && c.builtTrigger != trigger) DropOwnObject(c, nullptr);
    if (c.object && !trigger && owner) DropOwnObject(c, &owner->sim);  // the touches carry over to the body
    c.builtTrigger = trigger;

    const GameObject& o = col.gameObject();
    if (trigger) {
        if (owner) {
            c.local = BodyPose(*owner).inverse() * ObjectPose(o) * c.shapeOffset;
            if (std::find(owner->riders.begin(), owner->riders.end(), &c) == owner->riders.end())
                owner->riders.push_back(&c);
            c.watch.Take(o, &owner->rigidbody->gameObject());
        } else {
            c.watch.Take(o, nullptr);
        }
        const int group = owner ? PhysicsGroup::kTriggerAttached : PhysicsGroup::kTriggerStatic;
        if (c.object && c.object->getBroadphaseHandle() &&
            c.object->getBroadphaseHandle()->m_collisionFilterGroup != group) {
            dyn.removeCollisionObject(c.object.get());
            c.object.reset();
            c.sim.object = nullptr;
        }
        c.owner = owner;
        c.sim.body = owner;
        if (!c.object)
            AddTriggerObject(c);
        else
            c.object->setWorldTransform(owner ? owner->body->getWorldTransform() * c.local : ObjectPose(o) * c.shapeOffset);
        if (!owner) dyn.updateSingleAabb(c.object.get());
    } else if (owner) {
        c.local = BodyPose(*owner).inverse() * ObjectPose(o) * c.shapeOffset;
        if (std::find(owner->children.begin(), owner->children.end(), &c) == owner->children.end())
            owner->children.push_back(&c);
        owner->shapeDirty = true;
        c.owner = owner;
        c.watch.Take(o, &owner->rigidbody->gameObject());
    } else {
        c.watch.Take(o, nullptr);
        if (!c.object) {
            AddStaticObject(c);
        } else {
            c.object->setWorldTransform(ObjectPose(o) * c.shapeOffset);
            dyn.updateSingleAabb(c.object.get());
        }
    }
    col.simulated_ = true;
}

void Impl::AddStaticObject(ColliderRec& c) {
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, c.shape.get());
    auto body = std::make_unique<btRigidBody>(info);
    body->setWorldTransform(ObjectPose(c.collider->gameObject()) * c.shapeOffset);
    body->setUserPointer(&c.sim);
    c.sim.kind = SimKind::Static;
    c.sim.object = body.get();
    c.sim.collider = &c;
    c.sim.body = nullptr;
    dyn.addRigidBody(body.get(), PhysicsGroup::kStatic, MaskFor(PhysicsGroup::kStatic));
    c.object = std::move(body);
}

void Impl::AddTriggerObject(ColliderRec& c) {
    auto obj = std::make_unique<btCollisionObject>();
    obj->setCollisionShape(c.shape.get());
    const bool rides = c.owner != nullptr;
    obj->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                           (rides ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT));
    obj->setWorldTransform(rides ? c.owner->body->getWorldTransform() * c.local
                                 : ObjectPose(c.collider->gameObject()) * c.shapeOffset);
    obj->setUserPointer(&c.sim);
    c.sim.kind = SimKind::Trigger;
    c.sim.object = obj.get();
    c.sim.collider = &c;
    const int group = rides ? PhysicsGroup::kTriggerAttached : PhysicsGroup::kTriggerStatic;
    dyn.addCollisionObject(obj.get(), group, MaskFor(group));
    // A static trigger sleeps (Bullet then skips its bounds each step); a rider never does.
    obj->forceActivationState(rides ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    c.object = std::move(obj);
}

void Impl::DropOwnObject(ColliderRec& c, SimObject* successor) {
    if (!c.object) return;
    EndPairsOf(&c.sim, successor);
    dyn.removeCollisionObject(c.object.get());
    c.object.reset();
    c.sim.object = nullptr;
    Erase(woken, &c);
}

void Impl::DetachFromOwner(ColliderRec& c) {
    if (!c.owner) return;
    BodyRec& b = *c.owner;
    if (c.builtTrigger) {
        Erase(b.riders, &c);
    } else {
        Erase(b.children, &c);
        if (b.compound && c.shape) b.compound->removeChildShape(c.shape.get());
        b.shapeDirty = true;
        structurePending = true;
        // Touches reported with this collider end with it; the body may go on touching through
        // another collider, which then begins a new touch.
        for (std::size_t i = 0; i < pairs.size();) {
            Pair& p = pairs[i];
            if (p.ca.Get() == c.collider || p.cb.Get() == c.collider) {
                if (p.trigger) queued.push_back(MakeExit(p));
                pairs.erase(pairs.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                ++i;
            }
        }
    }
    c.owner = nullptr;
}

void Impl::DestroyBody(BodyRec& b) {
    Erase(pendingBodies, &b);
    for (auto& v : vehicles)
        if (v->body == &b) DropVehicle(*v);
    for (auto& j : joints)
        if (j->a == &b || j->b == &b) DropJoint(*j);
    if (b.body && b.body->isInWorld()) {
        EndPairsOf(&b.sim, nullptr);
        dyn.removeRigidBody(b.body.get());
    }
    for (ColliderRec* c : b.children) {
        c->owner = nullptr;
        c->pending = true;
        pendingColliders.push_back(c);
    }
    for (ColliderRec* c : b.riders) {
        c->owner = nullptr;
        c->sim.body = nullptr;
        c->pending = true;
        pendingColliders.push_back(c);
    }
    structurePending = true;
    b.children.clear();
    b.riders.clear();
}

// ---- [shapes]

bool Impl::BuildShape(ColliderRec& c) {
    Collider& col = *c.collider;
    const ColliderShape s = col.Shape();
    const Vec3 scaleSigned = col.gameObject().transform().lossyScale();
    const Vec3 scale = glm::abs(scaleSigned);
    auto bad = [&](const std::string& why) {
        Log::Error(std::string(col.TypeName()) + " on " + Where(col) + ": " + why + "; the collider is left out");
        c.shape.reset();
        c.built = s;
        c.builtScale = scaleSigned;
        return false;
    };
    if (!Finite(s.center) || !Finite(scale) || !std::isfinite(s.p[0]) || !std::isfinite(s.p[1]) ||
        !std::isfinite(s.p[2]) || !std::isfinite(s.p[3]))
        return bad("a size, centre or scale is not finite");
    const Vec3 center = s.center * scaleSigned;
    c.shapeOffset = btTransform(btQuaternion::getIdentity(), ToBt(center));
    constexpr float kMin = 0.001f;
    switch (s.kind) {
        case ColliderShape::Kind::Box: {
            const Vec3 half = glm::max(glm::abs(Vec3(s.p[0], s.p[1], s.p[2])) * scale * 0.5f, Vec3(kMin));
            c.shape = std::make_unique<btBoxShape>(ToBt(half));
            // Bullet keeps the margin inside a box; a box thinner than two margins needs less.
            c.shape->setMargin(std::min(0.04f, 0.5f * std::min({half.x, half.y, half.z})));
            break;
        }
        case ColliderShape::Kind::Sphere: {
            const float r = std::max(std::abs(s.p[0]) * std::max({scale.x, scale.y, scale.z}), kMin);
            c.shape = std::make_unique<btSphereShape>(r);
            break;
        }
        case ColliderShape::Kind::Capsule: {
            const int dir = std::clamp(static_cast<int>(s.p[2]), 0, 2);
            const float axisScale = scale[dir];
            const float radialScale = std::max(scale[(dir + 1) % 3], scale[(dir + 2) % 3]);
            const float r = std::max(std::abs(s.p[0]) * radialScale, kMin);
            const float h = std::max(std::abs(s.p[1]) * axisScale - 2 * r, 0.0f);
            if (dir == 0)
                c.shape = std::make_unique<btCapsuleShapeX>(r, h);
            else if (dir == 1)
                c.shape = std::make_unique<btCapsuleShape>(r, h);
            else
                c.shape = std::make_unique<btCapsuleShapeZ>(r, h);
            break;
        }
        case ColliderShape::Kind::Plane:
            c.shape = std::make_unique<btStaticPlaneShape>(btVector3(0, 1, 0), 0);
            break;
        case ColliderShape::Kind::Heightfield: {
            const int nx = static_cast<int>(s.p[2]);
            const int nz = static_cast<int>(s.p[3]);
            if (nx < 2 || nz < 2 || !s.heights || s.heights->size() != static_cast<std::size_t>(nx) * static_cast<std::size_t>(nz))
                return bad("the height field needs samplesX, samplesZ >= 2 and samplesX * samplesZ heights");
            c.heights = *s.heights;
            for (float h : c.heights)
                if (!std::isfinite(h)) return bad("a height is not finite");
            const auto [lo, hi] = std::minmax_element(c.heights.begin(), c.heights.end());
            const float minH = *lo, maxH = std::max(*hi, *lo + 0.001f);
            auto field = std::make_unique<btHeightfieldTerrainShape>(nx, nz, c.heights.data(), minH, maxH, 1, false);
            field->setLocalScaling(btVector3(s.p[0] * scale.x / static_cast<float>(nx - 1), scale.y,
                                             s.p[1] * scale.z / static_cast<float>(nz - 1)));
            // Bullet centres the field between its lowest and highest sample.
            c.shapeOffset.setOrigin(ToBt(center + Vec3(0, 0.5f * (minH + maxH) * scale.y, 0)));
            c.shape = std::move(field);
            break;
        }
    }
    c.built = s;
    c.builtScale = scaleSigned;
    return true;
}

void Impl::RebuildCompound(BodyRec& b) {
    b.shapeDirty = false;
    std::unique_ptr<btCompoundShape> compound;
    if (!b.children.empty()) {
        compound = std::make_unique<btCompoundShape>(b.children.size() > 8);
        for (ColliderRec* c : b.children) compound->addChildShape(c->local, c->shape.get());
    }
    btRigidBody& body = *b.body;
    body.setCollisionShape(compound ? static_cast<btCollisionShape*>(compound.get()) : &b.empty);
    if (body.getBroadphaseHandle()) {
        // Cached collision algorithms know the old shape.
        dyn.getPairCache()->cleanProxyFromPairs(body.getBroadphaseHandle(), &dispatcher);
        dyn.updateSingleAabb(&body);
    }
    b.compound = std::move(compound);
    ApplyBodySettings(b, PhysicsWorld::kMassChanged);
    b.sweepThreshold = 1e30f;
    auto consider = [&](const btCollisionShape* shape, const btTransform& t) {
        btVector3 lo, hi;
        shape->getAabb(t, lo, hi);
        const btVector3 ext = hi - lo;
        b.sweepThreshold = std::min(b.sweepThreshold, 0.5f * std::min({ext.x(), ext.y(), ext.z()}));
    };
    for (ColliderRec* c : b.children) consider(c->shape.get(), c->local);
    for (ColliderRec* c : b.riders) consider(c->shape.get(), c->local);
}

// ---- [joints]

namespace {

std::vector<float> JointFields(const ConfigurableJoint& j) {
    const HandleId id = j.connectedBody.Id();
    return {j.anchor.x, j.anchor.y, j.anchor.z, j.connectedAnchor.x, j.connectedAnchor.y, j.connectedAnchor.z,
            j.autoConfigureConnectedAnchor ? 1.0f : 0.0f, j.axis.x, j.axis.y, j.axis.z, j.secondaryAxis.x,
            j.secondaryAxis.y, j.secondaryAxis.z, static_cast<float>(j.xMotion), static_cast<float>(j.yMotion),
            static_cast<float>(j.zMotion), static_cast<float>(j.angularXMotion), static_cast<float>(j.angularYMotion),
            static_cast<float>(j.angularZMotion), j.linearLimit, j.lowAngularXLimit, j.highAngularXLimit,
            j.angularYLimit, j.angularZLimit, j.enableCollision ? 1.0f : 0.0f, static_cast<float>(id.index),
            static_cast<float>(id.generation)};
}

bool FiniteFields(const std::vector<float>& f) {
    return std::all_of(f.begin(), f.end(), [](float v) { return std::isfinite(v); });
}

btMatrix3x3 JointBasis(Vec3 axis, Vec3 secondary) {
    Vec3 x = glm::length(axis) > 1e-6f ? glm::normalize(axis) : Vec3(1, 0, 0);
    Vec3 y = secondary - x * glm::dot(secondary, x);
    if (glm::length(y) < 1e-6f) {
        const Vec3 pick = std::abs(x.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(0, 0, 1);
        y = pick - x * glm::dot(pick, x);
    }
    y = glm::normalize(y);
    const Vec3 z = glm::cross(x, y);
    return btMatrix3x3(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
}

}  // namespace

void Impl::DropJoint(JointRec& j) {
    if (!j.constraint) return;
    dyn.removeConstraint(j.constraint.get());
    if (j.a && j.a->body) j.a->body->activate(true);
    if (j.b && j.b->body) j.b->body->activate(true);
    j.constraint.reset();
    j.a = j.b = nullptr;
}

void Impl::ResolveJoints() {
    for (auto& rec : joints) {
        JointRec& j = *rec;
        ConfigurableJoint& joint = *j.joint;
        Rigidbody* own = joint.gameObject().GetComponent<Rigidbody>();
        BodyRec* a = own && own->IsSimulated() ? own->rec_ : nullptr;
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

void Impl::BuildJoint(JointRec& j) {
    ConfigurableJoint& joint = *j.joint;
    const std::vector<float> fields = JointFields(joint);
    if (!FiniteFields(fields)) {
        if (j.builtFields != fields)
            Log::Error("ConfigurableJoint on " + Where(joint) + ": a value is not finite; the joint stays inactive");
        j.builtFields = fields;
        j.a = j.b = nullptr;
        return;
    }
    const GameObject& objA = joint.gameObject();
    const Vec3 anchorWorld = objA.transform().TransformPoint(joint.anchor);
    const btMatrix3x3 basis = JointBasis(joint.axis, joint.secondaryAxis);
    const btTransform poseA = j.a->body->getWorldTransform();
    const btTransform frameA(basis, poseA.inverse() * ToBt(anchorWorld));
    const btMatrix3x3 worldBasis = poseA.getBasis() * basis;
    btTransform frameB;
    btRigidBody* bodyB = nullptr;
    if (j.b) {
        const GameObject& objB = j.b->rigidbody->gameObject();
        if (joint.autoConfigureConnectedAnchor) joint.connectedAnchor = objB.transform().InverseTransformPoint(anchorWorld);
        const btTransform poseB = j.b->body->getWorldTransform();
        const Vec3 connectedWorld = objB.transform().TransformPoint(joint.connectedAnchor);
        frameB = btTransform(poseB.getBasis().transpose() * worldBasis, poseB.inverse() * ToBt(connectedWorld));
        bodyB = j.b->body.get();
    } else {
        if (joint.autoConfigureConnectedAnchor) joint.connectedAnchor = anchorWorld;
        frameB = btTransform(worldBasis, ToBt(joint.connectedAnchor));
        bodyB = &btTypedConstraint::getFixedBody();
    }
    j.builtFields = JointFields(joint);  // after the write-back of the connected anchor
    auto c = std::make_unique<btGeneric6DofSpring2Constraint>(*j.a->body, *bodyB, frameA, frameB, RO_XYZ);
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
    const float los[3] = {joint.lowAngularXLimit, -yLimit, -std::abs(joint.angularZLimit)};
    const float his[3] = {joint.highAngularXLimit, yLimit, std::abs(joint.angularZLimit)};
    for (int i = 0; i < 3; ++i) {
        float lo = 0, hi = 0;
        JointMotion m = ang[i];
        if (i == 1 && m == JointMotion::Free) m = JointMotion::Limited;  // see above
        range(m, (i == 1 && ang[i] == JointMotion::Free ? -85.0f : los[i]) * kRad,
              (i == 1 && ang[i] == JointMotion::Free ? 85.0f : his[i]) * kRad, &lo, &hi);
        c->setLimit(3 + i, lo, hi);
    }
    // Stiff stops: a hitch should not stretch under a truck's pull.
    for (int i = 0; i < 6; ++i) c->setParam(BT_CONSTRAINT_STOP_ERP, 0.8f, i);
    dyn.addConstraint(c.get(), !joint.enableCollision);
    j.a->body->activate(true);
    if (j.b) j.b->body->activate(true);
    j.constraint = std::move(c);
}

// ---- [vehicles]

class VehicleRaycaster final : public btVehicleRaycaster {
public:
    VehicleRaycaster(btDiscreteDynamicsWorld& world, const BodyRec& chassis) : world_(world), chassis_(chassis) {}
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        struct Callback final : btCollisionWorld::ClosestRayResultCallback {
            Callback(const btVector3& f, const btVector3& t, const BodyRec& c) : ClosestRayResultCallback(f, t), chassis(c) {}
            bool needsCollision(btBroadphaseProxy* proxy) const override {
                if (!(proxy->m_collisionFilterGroup & PhysicsGroup::kSolid)) return false;
                const SimObject* s = SimOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
                return !(s && s->body == &chassis);
            }
            const BodyRec& chassis;
        } cb(from, to, chassis_);
        world_.rayTest(from, to, cb);
        if (!cb.hasHit()) return nullptr;
        const btRigidBody* body = btRigidBody::upcast(cb.m_collisionObject);
        if (!body || !body->hasContactResponse()) return nullptr;
        result.m_hitPointInWorld = cb.m_hitPointWorld;
        result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
        result.m_distFraction = cb.m_closestHitFraction;
        return const_cast<btRigidBody*>(body);
    }

private:
    btDiscreteDynamicsWorld& world_;
    const BodyRec& chassis_;
};

void Impl::DropVehicle(VehicleRec& v) {
    v.bullet.reset();
    v.raycaster.reset();
    v.body = nullptr;
}

void Impl::ResolveVehicles() {
    for (auto& rec : vehicles) {
        VehicleRec& v = *rec;
        RaycastVehicle& rv = *v.vehicle;
        Rigidbody* rb = rv.chassis_.Get();
        BodyRec* b = rb && rb->IsSimulated() ? rb->rec_ : nullptr;
        if (v.body != b) DropVehicle(v);
        if (!v.bullet && b) {
            v.body = b;
            v.raycaster = std::make_unique<VehicleRaycaster>(dyn, *b);
            btRaycastVehicle::btVehicleTuning tuning;
            v.bullet = std::make_unique<btRaycastVehicle>(tuning, b->body.get(), v.raycaster.get());
            v.bullet->setCoordinateSystem(0, 1, 2);
            for (const WheelSetup& w : rv.wheels_) {
                const btVector3 point = ToBt(w.position - b->com);
                btWheelInfo& info = v.bullet->addWheel(point, btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                                       w.suspensionRestLength, w.radius, tuning, w.front);
                info.m_suspensionStiffness = w.suspensionStiffness;
                info.m_wheelsDampingCompression = w.dampingCompression;
                info.m_wheelsDampingRelaxation = w.dampingRelaxation;
                info.m_frictionSlip = w.frictionSlip;
                info.m_maxSuspensionForce = w.maxSuspensionForce;
                info.m_maxSuspensionTravelCm = w.maxSuspensionTravel * 100.0f;
                info.m_rollInfluence = w.rollInfluence;
            }
            for (int i = 0; i < v.bullet->getNumWheels(); ++i) v.bullet->updateWheelTransform(i, false);
            b->body->forceActivationState(DISABLE_DEACTIVATION);
        }
        if (v.bullet) {
            for (int i = 0; i < v.bullet->getNumWheels(); ++i) {
                const auto k = static_cast<std::size_t>(i);
                v.bullet->applyEngineForce(rv.engine_[k], i);
                v.bullet->setBrake(rv.brake_[k], i);
                v.bullet->setSteeringValue(rv.steer_[k], i);
            }
        }
    }
}

// ---- [the step]

void Impl::EndPairsOf(SimObject* s, SimObject* successor) {
    bool renamed = false;
    for (std::size_t i = 0; i < pairs.size();) {
        Pair& p = pairs[i];
        if (p.a != s && p.b != s) {
            ++i;
            continue;
        }
        if (successor) {
            SimObject* other = p.a == s ? p.b : p.a;
            if (other == successor || (other->body && other->body == successor->body)) {
                pairs.erase(pairs.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            Ref<Collider> mine = p.a == s ? p.ca : p.cb;
            Ref<Collider> theirs = p.a == s ? p.cb : p.ca;
            const bool mineFirst = successor->id < other->id;
            p.a = mineFirst ? successor : other;
            p.b = mineFirst ? other : successor;
            p.ca = mineFirst ? mine : theirs;
            p.cb = mineFirst ? theirs : mine;
            p.key = KeyOf(p.a, p.b);
            renamed = true;
            ++i;
        } else {
            if (p.trigger) queued.push_back(MakeExit(p));
            pairs.erase(pairs.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    if (renamed) {
        std::stable_sort(pairs.begin(), pairs.end(), [](const Pair& x, const Pair& y) { return x.key < y.key; });
        pairs.erase(std::unique(pairs.begin(), pairs.end(), [](const Pair& x, const Pair& y) { return x.key == y.key; }),
                    pairs.end());
    }
}

void Impl::CollectContacts() {
    candidates.clear();
    const int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        // Bullet did not look at a pair with both sides asleep: it stands as it was (DiffPairs
        // keeps such pairs without a candidate).
        if (!m->getBody0()->isActive() && !m->getBody1()->isActive()) continue;
        SimObject* s0 = SimOf(m->getBody0());
        SimObject* s1 = SimOf(m->getBody1());
        if (!s0 || !s1 || s0 == s1) continue;
        int best = 0;
        float depth = m->getContactPoint(0).getDistance();
        for (int k = 1; k < points; ++k)
            if (m->getContactPoint(k).getDistance() < depth) depth = m->getContactPoint(k).getDistance(), best = k;
        const btManifoldPoint& pt = m->getContactPoint(best);
        const bool swap = s0->id > s1->id;
        Candidate c;
        c.a = swap ? s1 : s0;
        c.b = swap ? s0 : s1;
        c.key = KeyOf(c.a, c.b);
        c.depth = depth;
        // Child indices name the compound child of each side (Bullet keeps them per manifold body).
        c.childA = swap ? pt.m_index1 : pt.m_index0;
        c.childB = swap ? pt.m_index0 : pt.m_index1;
        c.manifold = m;
        candidates.push_back(c);
    }
}

namespace {

// Every trigger a shape passes on its way from one pose to the next.
struct SweepHits final : btCollisionWorld::ConvexResultCallback {
    SweepHits(SimObject* mover, int child, std::vector<Candidate>& out) : mover(mover), child(child), out(out) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!(proxy->m_collisionFilterGroup & m_collisionFilterMask)) return false;
        const SimObject* s = SimOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return s && s != mover && !(s->body && s->body == mover->body);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
        SimObject* s = SimOf(r.m_hitCollisionObject);
        if (!s) return 1;
        Candidate c;
        const bool swap = mover->id > s->id;
        c.a = swap ? s : mover;
        c.b = swap ? mover : s;
        c.key = KeyOf(c.a, c.b);
        c.depth = -1;  // it passed through: a touch
        (swap ? c.childB : c.childA) = child;
        out.push_back(c);
        return 1;  // keep m_closestHitFraction at 1: every hit is wanted, not only the first
    }
    SimObject* mover;
    int child;
    std::vector<Candidate>& out;
};

}  // namespace

void Impl::SweepFastBodies() {
    for (auto& rec : bodies) {
        BodyRec& b = *rec;
        if (!b.body || !b.body->isActive() || b.rigidbody->kinematic_) continue;
        const btTransform& now = b.body->getWorldTransform();
        if ((now.getOrigin() - b.prev.getOrigin()).length() <= b.sweepThreshold) continue;
        for (std::size_t i = 0; i < b.children.size(); ++i) {
            const ColliderRec& c = *b.children[i];
            if (!c.shape || !c.shape->isConvex()) continue;
            SweepHits hits(&b.sim, static_cast<int>(i), candidates);
            hits.m_collisionFilterGroup = b.group;
            hits.m_collisionFilterMask = PhysicsGroup::kTriggers;
            dyn.convexSweepTest(static_cast<const btConvexShape*>(c.shape.get()), b.prev * c.local, now * c.local, hits);
        }
        for (ColliderRec* c : b.riders) {
            if (!c->shape || !c->shape->isConvex() || !c->object) continue;
            SweepHits hits(&c->sim, -1, candidates);
            hits.m_collisionFilterGroup = PhysicsGroup::kTriggerAttached;
            hits.m_collisionFilterMask = MaskFor(PhysicsGroup::kTriggerAttached) & PhysicsGroup::kTriggers;
            dyn.convexSweepTest(static_cast<const btConvexShape*>(c->shape.get()), b.prev * c->local, now * c->local, hits);
        }
    }
}

// ---- [contacts]

Collider* Impl::ReportedCollider(SimObject* s, int child) const {
    if (s->kind != SimKind::Body) return s->collider ? s->collider->collider : nullptr;
    const auto& kids = s->body->children;
    if (kids.empty()) return nullptr;
    if (child >= 0 && static_cast<std::size_t>(child) < kids.size()) return kids[static_cast<std::size_t>(child)]->collider;
    return kids.front()->collider;
}

Report Impl::MakeExit(const Pair& p) const {
    Report r;
    r.kind = Report::Kind::TriggerExit;
    r.ca = p.ca;
    r.cb = p.cb;
    auto bodyOf = [](const SimObject* s) { return s->body ? Ref<Rigidbody>(s->body->rigidbody) : Ref<Rigidbody>(); };
    r.ba = bodyOf(p.a);
    r.bb = bodyOf(p.b);
    return r;
}

namespace {

Vec3 PointVelocity(const SimObject* s, const btVector3& point) {
    if (!s->body || !s->body->body) return Vec3(0);
    const BodyRec& b = *s->body;
    if (b.rigidbody->isKinematic()) return FromBt(b.body->getVelocityInLocalPoint(point - b.body->getCenterOfMassPosition()));
    const btVector3 r = point - b.prev.getOrigin();
    return FromBt(b.preVelocity + b.preAngular.cross(r));
}

}  // namespace

void Impl::DiffPairs() {
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& x, const Candidate& y) {
        return x.key != y.key ? x.key < y.key : x.depth < y.depth;
    });
    nextPairs.clear();
    std::size_t i = 0, j = 0;
    while (i < pairs.size() || j < candidates.size()) {
        if (j < candidates.size() && j > 0 && candidates[j].key == candidates[j - 1].key) {
            ++j;  // a further manifold of the same pair; the deepest came first
            continue;
        }
        if (j == candidates.size() || (i < pairs.size() && pairs[i].key < candidates[j].key)) {
            const Pair& p = pairs[i];
            if (!p.a->object->isActive() && !p.b->object->isActive())
                nextPairs.push_back(p);  // both asleep: unchanged, see CollectContacts
            else if (p.trigger)
                reports.push_back(MakeExit(p));
            ++i;
        } else if (i == pairs.size() || candidates[j].key < pairs[i].key) {
            const Candidate& c = candidates[j++];
            const bool trigger = c.a->kind == SimKind::Trigger || c.b->kind == SimKind::Trigger;
            if (c.depth >= (trigger ? 0.0f : kTouchSlop)) continue;
            Pair p;
            p.key = c.key;
            p.a = c.a;
            p.b = c.b;
            p.trigger = trigger;
            p.ca = ReportedCollider(c.a, c.childA);
            p.cb = ReportedCollider(c.b, c.childB);
            if (!p.ca || !p.cb) continue;
            nextPairs.push_back(p);
            Report r;
            r.kind = trigger ? Report::Kind::TriggerEnter : Report::Kind::CollisionEnter;
            r.ca = p.ca;
            r.cb = p.cb;
            r.ba = c.a->body ? Ref<Rigidbody>(c.a->body->rigidbody) : Ref<Rigidbody>();
            r.bb = c.b->body ? Ref<Rigidbody>(c.b->body->rigidbody) : Ref<Rigidbody>();
            if (!trigger && c.manifold) {
                const bool aFirst = SimOf(c.manifold->getBody0()) == c.a;
                for (int k = 0; k < c.manifold->getNumContacts(); ++k) {
                    const btManifoldPoint& pt = c.manifold->getContactPoint(k);
                    ContactPoint cp;
                    cp.point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
                    // Bullet's normal points from its body 1 towards its body 0.
                    cp.normal = FromBt(aFirst ? pt.m_normalWorldOnB : -pt.m_normalWorldOnB);
                    cp.separation = pt.getDistance();
                    r.contacts.push_back(cp);
                }
                const btVector3 at = c.manifold->getContactPoint(0).getPositionWorldOnB();
                r.velocityA = PointVelocity(c.a, at);
                r.velocityB = PointVelocity(c.b, at);
            }
            reports.push_back(std::move(r));
        } else {
            nextPairs.push_back(pairs[i]);
            ++i;
            ++j;
        }
    }
    pairs.swap(nextPairs);
}

// ---- [reports]

namespace {

void CallSide(GameObject& target, const std::function<void(Behaviour&)>& call) {
    // A handler may add components to the object: walk a copy.
    std::vector<Behaviour*> list;
    for (const auto& comp : target.components())
        if (auto* b = dynamic_cast<Behaviour*>(comp.get())) list.push_back(b);
    for (Behaviour* b : list)
        if (b->isActiveAndEnabled()) call(*b);
}

}  // namespace

void Impl::DeliverOne(const Report& r) {
    Collider* a = r.ca.Get();
    Collider* b = r.cb.Get();
    if (!a || !b) return;
    for (int side = 0; side < 2; ++side) {
        Collider* self = side == 0 ? a : b;
        Collider* other = side == 0 ? b : a;
        Rigidbody* selfBody = (side == 0 ? r.ba : r.bb).Get();
        Rigidbody* otherBody = (side == 0 ? r.bb : r.ba).Get();
        std::function<void(Behaviour&)> call;
        Collision collision;
        switch (r.kind) {
            case Report::Kind::TriggerEnter:
                call = [other](Behaviour& beh) {
                    World::Guard(beh, "OnTriggerEnter", [&] { beh.OnTriggerEnter(*other); });
                };
                break;
            case Report::Kind::TriggerExit:
                call = [other](Behaviour& beh) {
                    World::Guard(beh, "OnTriggerExit", [&] { beh.OnTriggerExit(*other); });
                };
                break;
            case Report::Kind::CollisionEnter:
                collision.collider = other;
                collision.rigidbody = otherBody;
                collision.gameObject = &other->gameObject();
                collision.relativeVelocity = side == 0 ? r.velocityA - r.velocityB : r.velocityB - r.velocityA;
                collision.contacts = r.contacts;
                if (side == 1)
                    for (ContactPoint& cp : collision.contacts) cp.normal = -cp.normal;
                call = [&collision](Behaviour& beh) {
                    World::Guard(beh, "OnCollisionEnter", [&] { beh.OnCollisionEnter(collision); });
                };
                break;
        }
        GameObject& own = self->gameObject();
        CallSide(own, call);
        if (selfBody && &selfBody->gameObject() != &own) CallSide(selfBody->gameObject(), call);
        // The first side's handler may have destroyed the second collider's object: it is still
        // alive until the end of the frame, but inactive, so it hears nothing.
    }
}

void Impl::Deliver(std::vector<Report>& list) {
    std::vector<Report> batch;
    batch.swap(list);
    for (const Report& r : batch) DeliverOne(r);
}

}  // namespace hw::physics_detail

// ---- [the service]

namespace hw {

using namespace physics_detail;

PhysicsWorld::PhysicsWorld(World& world) : world_(world), impl_(std::make_unique<Impl>(world)) {
    world_.AddFixedStepSystem(this);
}

PhysicsWorld::~PhysicsWorld() { world_.RemoveFixedStepSystem(this); }

Vec3 PhysicsWorld::gravity() const { return FromBt(impl_->gravity); }

void PhysicsWorld::SetGravity(Vec3 g) {
    if (!Finite(g)) {
        Log::Error("PhysicsWorld::SetGravity: the value is not finite; gravity stays as it was");
        return;
    }
    impl_->gravity = ToBt(g);
    impl_->dyn.setGravity(impl_->gravity);
    for (auto& b : impl_->bodies)
        if (b->body) impl_->ApplyBodySettings(*b, kGravityChanged);
}

PhysicsStats PhysicsWorld::Stats() const {
    PhysicsStats s;
    for (const auto& b : impl_->bodies) s.bodies += b->body ? 1 : 0;
    for (const auto& c : impl_->colliders) {
        if (!c->object) continue;
        if (c->sim.kind == SimKind::Trigger)
            ++s.triggers;
        else
            ++s.staticColliders;
    }
    for (const auto& j : impl_->joints) s.joints += j->constraint ? 1 : 0;
    s.touchingPairs = impl_->pairs.size();
    s.steps = impl_->steps;
    return s;
}

void PhysicsWorld::FixedStep(float dt) {
    Impl& m = *impl_;
    // 1. structure (shape changes arrive through ColliderChanged); 2. transforms in, for static
    // colliders and static triggers first.
    for (std::size_t i = 0; i < m.colliders.size(); ++i) {
        PrefetchAhead(m.colliders, i);
        ColliderRec& rec = *m.colliders[i];
        if (rec.pending || !rec.object || rec.owner) continue;
        const GameObject& o = *rec.host;
        if (!rec.watch.Changed(o, nullptr)) continue;
        rec.watch.Take(o, nullptr);
        if (o.transform().lossyScale() != rec.builtScale) {
            rec.pending = true;
            m.pendingColliders.push_back(&rec);
            m.structurePending = true;
            continue;
        }
        const btTransform pose = m.ObjectPose(o) * rec.shapeOffset;
        if (!Finite(FromBt(pose.getOrigin())) || !Finite(FromBt(pose.getRotation()))) {
            if (!rec.badValueLogged)
                Log::Error(std::string(rec.collider->TypeName()) + " on " + o.Path() +
                           ": the object's pose is not finite; the collider stays where it was");
            rec.badValueLogged = true;
            continue;
        }
        rec.object->setWorldTransform(pose);
        m.dyn.updateSingleAabb(rec.object.get());
        // Awake for this step, so that sleeping bodies it left or reached are checked again.
        rec.object->forceActivationState(ACTIVE_TAG);
        m.woken.push_back(&rec);
    }
    m.ResolveStructure();

    for (std::size_t i = 0; i < m.bodies.size(); ++i) {
        PrefetchAhead(m.bodies, i);
        BodyRec& b = *m.bodies[i];
        if (!b.body) continue;
        Rigidbody& rb = *b.rigidbody;
        GameObject& o = rb.gameObject();
        btRigidBody& body = *b.body;
        bool teleported = false;
        if (b.watch.Changed(o, nullptr)) {
            teleported = true;
            const btTransform pose = m.BodyPose(b);
            if (Finite(FromBt(pose.getOrigin())) && Finite(FromBt(pose.getRotation()))) {
                body.setWorldTransform(pose);
                if (!rb.kinematic_) body.setInterpolationWorldTransform(pose);  // a teleport, not a move
                body.activate(true);
                b.badValueLogged = false;
            } else if (!b.badValueLogged) {
                Log::Error("Rigidbody on " + o.Path() + ": the object's pose is not finite; the body stays where it was");
                b.badValueLogged = true;
            }
            b.watch.Take(o, nullptr);
            for (ColliderRec* c : b.children)
                if (c->collider->gameObject().transform().lossyScale() != c->builtScale) {
                    c->pending = true;
                    m.pendingColliders.push_back(c);
                    m.structurePending = true;
                }
        }
        for (ColliderRec* c : b.children) {
            const GameObject& co = *c->host;
            if (&co == &o || !c->watch.Changed(co, &o)) continue;  // on the body's own object: fixed
            c->watch.Take(co, &o);
            c->local = m.BodyPose(b).inverse() * m.ObjectPose(co) * c->shapeOffset;
            b.shapeDirty = true;
        }
        if (b.shapeDirty) m.RebuildCompound(b);
        if (rb.hasPush_) {
            if (!rb.kinematic_) {
                body.activate(true);
                body.setLinearVelocity(body.getLinearVelocity() + ToBt(rb.deltaV_) * body.getLinearFactor());
                body.setAngularVelocity(body.getAngularVelocity() + ToBt(rb.deltaW_) * body.getAngularFactor());
                body.applyCentralImpulse(ToBt(rb.impulse_));
                body.applyTorqueImpulse(ToBt(rb.torqueImpulse_));
            }
            rb.impulse_ = rb.torqueImpulse_ = rb.deltaV_ = rb.deltaW_ = Vec3(0);
            rb.hasPush_ = false;
        }
        if (body.isActive() || teleported) {
            // A sleeping body keeps its pose, and Bullet zeroed its velocity when it fell asleep.
            b.prev = body.getWorldTransform();
            b.preVelocity = body.getLinearVelocity();
            b.preAngular = body.getAngularVelocity();
        }
        for (ColliderRec* c : b.riders) {
            const GameObject& co = *c->host;
            if (c->watch.Changed(co, &o)) {
                c->watch.Take(co, &o);
                c->local = m.BodyPose(b).inverse() * m.ObjectPose(co) * c->shapeOffset;
            }
            if (c->object) c->object->setWorldTransform(b.prev * c->local);
        }
    }
    m.ResolveStructure();  // scale changes found above
    m.ResolveJoints();
    m.ResolveVehicles();

    // 3. the step: exactly one Bullet step of dt. Vehicles push first (Bullet would run them as
    // actions after the step), so that their spring impulses and gravity meet in the same step:
    // a truck at rest then reads zero velocity, not the springs' half of it.
    for (auto& v : m.vehicles)
        if (v->bullet) v->bullet->updateVehicle(dt);
    m.dyn.stepSimulation(dt, 0, dt);
    ++m.steps;
    for (ColliderRec* c : m.woken)
        if (c->object && !c->owner) c->object->forceActivationState(ISLAND_SLEEPING);
    m.woken.clear();

    // 4. transforms out (drag was applied inside the step, see DragWorld)
    for (auto& bp : m.bodies) {
        BodyRec& b = *bp;
        if (!b.body || b.rigidbody->kinematic_ || !b.body->isActive()) continue;
        btRigidBody& body = *b.body;
        const btTransform pose = body.getWorldTransform() * btTransform(btQuaternion::getIdentity(), ToBt(-b.com));
        Transform& t = b.rigidbody->gameObject().transform();
        t.SetPosition(FromBt(pose.getOrigin()));
        t.SetRotation(FromBt(pose.getRotation()));
        b.watch.Take(b.rigidbody->gameObject(), nullptr);
    }

    // 5. contacts
    m.CollectContacts();
    m.SweepFastBodies();
    m.DiffPairs();

    // 6. reports
    m.delivering = true;
    m.Deliver(m.queued);
    m.Deliver(m.reports);
    m.delivering = false;
}

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit, const QueryFilter& filter) {
    if (!Finite(origin) || !Finite(direction) || !std::isfinite(maxDistance) || maxDistance <= 0 ||
        glm::length(direction) < 1e-9f)
        return false;
    impl_->ResolveStructure();
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + glm::normalize(direction) * maxDistance);
    struct Callback final : btCollisionWorld::ClosestRayResultCallback {
        Callback(const btVector3& f, const btVector3& t, const QueryFilter& q) : ClosestRayResultCallback(f, t), filter(q) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            if (!(proxy->m_collisionFilterGroup & filter.groups)) return false;
            const SimObject* s = SimOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
            return !(filter.ignoreBody && s && s->body && s->body->rigidbody == filter.ignoreBody);
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
        }
        const QueryFilter& filter;
        int child = -1;
    } cb(from, to, filter);
    impl_->dyn.rayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    SimObject* s = SimOf(cb.m_collisionObject);
    if (!s) return false;
    hit.point = FromBt(cb.m_hitPointWorld);
    hit.normal = FromBt(cb.m_hitNormalWorld.normalized());
    hit.distance = cb.m_closestHitFraction * maxDistance;
    hit.collider = impl_->ReportedCollider(s, s->kind == SimKind::Body ? cb.child : -1);
    hit.rigidbody = s->body ? s->body->rigidbody : nullptr;
    return hit.collider != nullptr;
}

// ---- engine side

void PhysicsWorld::AddBody(Rigidbody& rb) {
    if (rb.rec_) return;
    auto rec = std::make_unique<BodyRec>();
    rec->rigidbody = &rb;
    rec->host = &rb.gameObject();
    rec->index = impl_->bodies.size();
    rec->sim.kind = SimKind::Body;
    rec->sim.id = impl_->nextId++;
    rec->sim.body = rec.get();
    rb.rec_ = rec.get();
    rb.physics_ = this;
    rb.simulated_ = false;
    impl_->pendingBodies.push_back(rec.get());
    impl_->structurePending = true;
    impl_->bodies.push_back(std::move(rec));
}

void PhysicsWorld::RemoveBody(Rigidbody& rb) {
    BodyRec* b = rb.rec_;
    if (!b) return;
    impl_->DestroyBody(*b);
    rb.rec_ = nullptr;
    rb.simulated_ = false;
    SwapRemove(impl_->bodies, b);
}

void PhysicsWorld::BodyChanged(Rigidbody& rb, int what) {
    if (rb.rec_ && rb.rec_->body) impl_->ApplyBodySettings(*rb.rec_, what);
}

void PhysicsWorld::AddCollider(Collider& c) {
    if (c.rec_) return;
    auto rec = std::make_unique<ColliderRec>();
    rec->collider = &c;
    rec->host = &c.gameObject();
    rec->index = impl_->colliders.size();
    rec->sim.id = impl_->nextId++;
    rec->sim.collider = rec.get();
    c.rec_ = rec.get();
    c.physics_ = this;
    c.simulated_ = false;
    impl_->pendingColliders.push_back(rec.get());
    impl_->structurePending = true;
    impl_->colliders.push_back(std::move(rec));
}

void PhysicsWorld::RemoveCollider(Collider& c) {
    ColliderRec* rec = c.rec_;
    if (!rec) return;
    Erase(impl_->pendingColliders, rec);
    impl_->DetachFromOwner(*rec);
    impl_->DropOwnObject(*rec, nullptr);
    c.rec_ = nullptr;
    c.simulated_ = false;
    SwapRemove(impl_->colliders, rec);
}

void PhysicsWorld::ColliderChanged(Collider& c) {
    ColliderRec* rec = c.rec_;
    if (!rec || rec->pending) return;
    rec->pending = true;
    impl_->pendingColliders.push_back(rec);
    impl_->structurePending = true;
}

void PhysicsWorld::FlushReportsFor(Collider& c) {
    std::vector<Report> now;
    auto& q = impl_->queued;
    for (std::size_t i = 0; i < q.size();) {
        if (q[i].ca.Get() == &c || q[i].cb.Get() == &c) {
            now.push_back(std::move(q[i]));
            q.erase(q.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    // The world's own teardown reports nothing: every other object is going too.
    if (!now.empty() && !world_.shuttingDown()) impl_->Deliver(now);
}

void PhysicsWorld::AddJoint(ConfigurableJoint& j) {
    if (j.rec_) return;
    auto rec = std::make_unique<JointRec>();
    rec->joint = &j;
    rec->index = impl_->joints.size();
    j.rec_ = rec.get();
    j.physics_ = this;
    impl_->joints.push_back(std::move(rec));
}

void PhysicsWorld::RemoveJoint(ConfigurableJoint& j) {
    JointRec* rec = j.rec_;
    if (!rec) return;
    impl_->DropJoint(*rec);
    j.rec_ = nullptr;
    SwapRemove(impl_->joints, rec);
}

void PhysicsWorld::AddVehicle(RaycastVehicle& v) {
    if (v.rec_) return;
    auto rec = std::make_unique<VehicleRec>();
    rec->vehicle = &v;
    rec->index = impl_->vehicles.size();
    v.rec_ = rec.get();
    v.physics_ = this;
    impl_->vehicles.push_back(std::move(rec));
}

void PhysicsWorld::RemoveVehicle(RaycastVehicle& v) {
    VehicleRec* rec = v.rec_;
    if (!rec) return;
    impl_->DropVehicle(*rec);
    v.rec_ = nullptr;
    SwapRemove(impl_->vehicles, rec);
}

}  // namespace hw
