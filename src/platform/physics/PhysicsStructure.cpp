// The physics world's structure: bodies and colliders homed, rebuilt and dropped as the scene
// changes, and the Bullet shapes made from colliders.
//
// Sections: [structure] [shapes]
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

// ---- [structure]

void Impl::ResolveStructure() {
    if (!structurePending) return;
    // Lowered before the work: DetachFromOwner and ApplyBodySettings may raise it again below, and
    // that request has to survive for the next call.
    structurePending = false;
    // Bodies first, so that colliders find them.
    std::vector<BodyRec*> newBodies;
    newBodies.swap(pendingBodies);
    for (BodyRec* b : newBodies) BuildBody(*b);
    std::vector<ColliderRec*> batch;
    // Taken after the bodies are built, because BuildBody queues the colliders it takes over and
    // they should be homed in this same pass.
    batch.swap(pendingColliders);
    for (ColliderRec* c : batch) HomeCollider(*c);
    // Compounds wait until the colliders are homed, so a body that gained ten of them is rebuilt
    // once. A body without colliders comes through here too, since BuildBody marks it dirty.
    for (auto& b : bodies)
        if (b->shapeDirty && b->body) RebuildCompound(*b);
}

void Impl::BuildBody(BodyRec& b) {
    Rigidbody& rb = *b.rigidbody;
    // Set before ApplyBodySettings, which then sees no change of the centre and has no pose to
    // correct. A centre that is not finite counts as zero.
    b.com = Finite(rb.centerOfMass_) ? rb.centerOfMass_ : Vec3(0);
    btTransform pose = BodyPose(b);
    if (!Finite(FromBt(pose.getOrigin())) || !Finite(FromBt(pose.getRotation()))) {
        Log::Error("Rigidbody on " + Where(rb) + ": the object's pose is not finite; the body starts at the origin");
        pose.setIdentity();
    }
    // There is no motion state, so poses are read from and written to the body directly. The empty
    // shape stands in until RebuildCompound, and the inertia of 1 until ApplyBodySettings.
    btRigidBody::btRigidBodyConstructionInfo info(rb.mass_, nullptr, &b.empty, btVector3(1, 1, 1));
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setWorldTransform(pose);
    // Bullet derives a kinematic body's velocity from the way between this pose and the current
    // one. Left at the origin, it would read as a huge jump in the first step.
    b.body->setInterpolationWorldTransform(pose);
    b.body->setUserPointer(&b.sim);
    // Without this flag addRigidBody would overwrite the body's gravity with the world's, and a
    // body with useGravity_ off would fall.
    b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b.body->setDamping(0, 0);  // drag is ours, applied after the step
    b.body->setSleepingThresholds(0.2f, 0.2f);
    b.sim.object = b.body.get();
    b.pending = false;
    b.group = 0;  // ApplyBodySettings adds it to the world
    ApplyBodySettings(b, ~0);
    // Velocities given before the Bullet body existed are handed over once, then forgotten.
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
        // A nearer Rigidbody that is already known keeps its colliders, so the walk does not go
        // below it.
        if (otherBody) continue;
        for (const auto& comp : o->components())
            if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->rec_ && !c->rec_->pending) {
                // The flag says that the collider is queued; one already pending is skipped above
                // and so not queued twice here.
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
    // Bullet fixes an object's filter group when it is added, so a body changing between kinematic
    // and dynamic has to leave and come back.
    if (readd) dyn.removeRigidBody(&body);

    // A Bullet body's origin is its centre of mass, so a new centre moves the body while the
    // object stays put. Unrotated, with the body at x = 5 and the centre at 1, the object is at 4;
    // a centre of 3 puts the body at 7 and leaves the object at 4.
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
    // Read after setMassProps, which marks a body of zero mass static. A kinematic body has zero
    // mass too, so that mark is taken off again below.
    int flags = body.getCollisionFlags();
    if (rb.kinematic_)
        flags = (flags & ~btCollisionObject::CF_STATIC_OBJECT) | btCollisionObject::CF_KINEMATIC_OBJECT;
    else
        flags &= ~btCollisionObject::CF_KINEMATIC_OBJECT;
    body.setCollisionFlags(flags);
    // Bullet turns the acceleration into a force with the mass it knows at this moment, so this
    // has to follow setMassProps.
    body.setGravity(rb.useGravity_ && !rb.kinematic_ ? gravity : btVector3(0, 0, 0));
    body.setLinearFactor(btVector3(rb.freezePos_[0] ? 0 : 1, rb.freezePos_[1] ? 0 : 1, rb.freezePos_[2] ? 0 : 1));
    body.setAngularFactor(btVector3(rb.freezeRot_[0] ? 0 : 1, rb.freezeRot_[1] ? 0 : 1, rb.freezeRot_[2] ? 0 : 1));
    b.group = group;
    // Added after mass and flags are set, because Bullet looks at them when it files the body
    // among the moving or the static ones.
    if (!inWorld || readd) dyn.addRigidBody(&body, group, MaskFor(group));
    bool noSleep = rb.kinematic_;
    for (auto& v : vehicles)
        if (v->body == &b) noSleep = true;
    // The forced call is needed: Bullet's plain setActivationState does not leave
    // DISABLE_DEACTIVATION, and a body that stops being kinematic could not sleep again.
    if (noSleep)
        body.forceActivationState(DISABLE_DEACTIVATION);
    else
        body.forceActivationState(ACTIVE_TAG);
    // Restarts the sleep timer, so every change of settings leaves the body awake for a while.
    body.activate(true);
}

void Impl::HomeCollider(ColliderRec& c) {
    if (!c.pending) return;
    c.pending = false;
    Collider& col = *c.collider;
    const ColliderShape shape = col.Shape();
    const bool sight = col.sightOnly();
    const bool trigger = col.isTrigger() && !sight;
    BodyRec* owner = OwnerOf(col);
    const bool terrain = shape.kind == ColliderShape::Kind::Plane || shape.kind == ColliderShape::Kind::Heightfield;
    // A shape that can only stand still, found under a Rigidbody: said once, and left out.
    auto leaveOutUnderBody = [&](const char* what) {
        if (!c.badValueLogged)
            Log::Error(std::string(col.TypeName()) + " on " + Where(col) + ": " + what +
                       " cannot move with a Rigidbody; it is left out");
        c.badValueLogged = true;
        DetachFromOwner(c);
        DropOwnObject(c, nullptr);
        col.simulated_ = false;
    };
    if (sight && owner) {
        leaveOutUnderBody("sight-only shapes stand still and");
        return;
    }
    const Vec3 scale = col.gameObject().transform().lossyScale();
    // A collider with an object of its own (a trigger, or a still solid) that stays what it was
    // and where it was, and only changes size or shape, keeps that object: the new shape goes
    // into it, so what touches it and still does is not ended and begun again.
    const bool sameRole = c.object && c.shape && c.builtTrigger == trigger && c.builtSight == sight && !terrain &&
                          (trigger ? c.owner == owner : owner == nullptr && c.owner == nullptr);
    if (sameRole && (!shape.SameAs(c.built) || scale != c.builtScale)) {
        std::unique_ptr<btCollisionShape> old = std::move(c.shape);  // the object points at it until swapped
        if (!BuildShape(c)) {
            DropOwnObject(c, nullptr);
            col.simulated_ = false;
            return;
        }
        // Bullet's cached pair work was made for the old shape; it is made again next step.
        if (btBroadphaseProxy* proxy = c.object->getBroadphaseHandle())
            dyn.getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(proxy, &dispatcher);
        c.object->setCollisionShape(c.shape.get());
        if (!owner) {
            // Awake for the next step, so that sleeping bodies it now reaches or left are checked.
            c.object->forceActivationState(ACTIVE_TAG);
            if (std::find(woken.begin(), woken.end(), &c) == woken.end()) woken.push_back(&c);
        }
    } else if (!c.shape || !shape.SameAs(c.built) || scale != c.builtScale) {
        DetachFromOwner(c);  // the compound may hold the old shape
        DropOwnObject(c, nullptr);
        if (!BuildShape(c)) {
            col.simulated_ = false;
            return;
        }
    }
    if (terrain && owner && !trigger) {
        leaveOutUnderBody("ground shapes are static only and");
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
    if (c.object && (c.builtTrigger != trigger || c.builtSight != sight)) DropOwnObject(c, nullptr);
    if (c.object && !trigger && owner) DropOwnObject(c, &owner->sim);  // the touches carry over to the body
    c.builtTrigger = trigger;
    c.builtSight = sight;

    const GameObject& o = col.gameObject();
    if (trigger) {
        if (owner) {
            c.local = BodyPose(*owner).inverse() * ObjectPose(o) * c.shapeOffset;
            if (std::find(owner->riders.begin(), owner->riders.end(), &c) == owner->riders.end())
                owner->riders.push_back(&c);
            c.watch.Take(o, &owner->rigidbody->gameObject());
        } else {
            c.watch.Take(o, nullptr, true);
        }
        const int group = owner ? PhysicsGroup::kTriggerAttached : PhysicsGroup::kTriggerStatic;
        if (c.object && c.object->getBroadphaseHandle() &&
            c.object->getBroadphaseHandle()->m_collisionFilterGroup != group) {
            RemoveObject(*c.object);
            c.object.reset();
            c.sim.object = nullptr;
        }
        c.owner = owner;
        c.sim.body = owner;
        if (!c.object)
            AddTriggerObject(c);
        else
            c.object->setWorldTransform(owner ? owner->body->getWorldTransform() * c.local : ObjectPose(o) * c.shapeOffset);
        if (!owner) UpdateStillBounds(*c.object);
    } else if (owner) {
        c.local = BodyPose(*owner).inverse() * ObjectPose(o) * c.shapeOffset;
        if (std::find(owner->children.begin(), owner->children.end(), &c) == owner->children.end())
            owner->children.push_back(&c);
        owner->shapeDirty = true;
        c.owner = owner;
        c.watch.Take(o, &owner->rigidbody->gameObject());
    } else {
        c.watch.Take(o, nullptr, true);
        if (!c.object) {
            AddStaticObject(c);
        } else {
            c.object->setWorldTransform(ObjectPose(o) * c.shapeOffset);
            UpdateStillBounds(*c.object);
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
    const int group = c.builtSight ? PhysicsGroup::kSight : PhysicsGroup::kStatic;
    body->setActivationState(ISLAND_SLEEPING);  // as Bullet's own addRigidBody does for a static body
    AddStill(*body, group);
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
    if (rides)
        dyn.addCollisionObject(obj.get(), group, MaskFor(group));
    else
        AddStill(*obj, group);
    // A static trigger sleeps (Bullet then skips its bounds each step); a rider never does.
    obj->forceActivationState(rides ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    c.object = std::move(obj);
}

// A still object (a static solid, a static trigger, a sight shape) joins the broadphase only, not
// the dynamics world's list of objects: Bullet's per-step passes over that list (bounds,
// activation, islands, kinematic state) then never visit it, and a step costs what moves. Pairs,
// contacts and queries come from the broadphase and work on it as on any object. This is what
// btCollisionWorld::addCollisionObject does, less the list.
void Impl::AddStill(btCollisionObject& o, int group) {
    btVector3 lo, hi;
    o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
    o.setBroadphaseHandle(broadphase.createProxy(lo, hi, o.getCollisionShape()->getShapeType(), &o, group,
                                                 MaskFor(group), &dispatcher));
    ++stillVersion;
}

void Impl::UpdateStillBounds(btCollisionObject& o) {
    dyn.updateSingleAabb(&o);
    ++stillVersion;
}

void Impl::RemoveObject(btCollisionObject& o) {
    if (o.getWorldArrayIndex() >= 0) {
        dyn.removeCollisionObject(&o);
        return;
    }
    if (btBroadphaseProxy* proxy = o.getBroadphaseHandle()) {
        broadphase.getOverlappingPairCache()->cleanProxyFromPairs(proxy, &dispatcher);
        broadphase.destroyProxy(proxy, &dispatcher);
        o.setBroadphaseHandle(nullptr);
        ++stillVersion;
    }
}

void Impl::DropOwnObject(ColliderRec& c, SimObject* successor) {
    if (!c.object) return;
    EndPairsOf(&c.sim, successor);
    RemoveObject(*c.object);
    c.object.reset();
    c.sim.object = nullptr;
    Erase(woken, &c);
}

void Impl::DetachFromOwner(ColliderRec& c) {
    if (!c.owner) return;
    BodyRec& b = *c.owner;
    // Goes by the role it was built with, not the one the collider asks for now. A trigger leaves
    // the list but keeps its object and its touches.
    if (c.builtTrigger) {
        Erase(b.riders, &c);
    } else {
        Erase(b.children, &c);
        // Taken out at once instead of at the rebuild, because the compound holds a bare pointer
        // and the caller may replace the shape next.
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
    // A body destroyed before it was built is still queued and must not reach BuildBody.
    Erase(pendingBodies, &b);
    // Vehicles and joints refer to the Bullet body, so they are dropped while it is still in the
    // world.
    for (auto& v : vehicles)
        if (v->body == &b) DropVehicle(*v);
    for (auto& j : joints)
        if (j->a == &b || j->b == &b) DropJoint(*j);
    if (b.body && b.body->isInWorld()) {
        EndPairsOf(&b.sim, nullptr);
        dyn.removeRigidBody(b.body.get());
    }
    // The colliders outlive the body. Queued again, each finds its next owner in HomeCollider: a
    // body further up, or none, in which case it stands still on its own. The owner is cleared so
    // that nothing reaches back into this record.
    for (ColliderRec* c : b.children) {
        c->owner = nullptr;
        c->pending = true;
        pendingColliders.push_back(c);
    }
    for (ColliderRec* c : b.riders) {
        c->owner = nullptr;
        // A rider keeps its object and pairs, and MakeExit would follow this pointer to the body.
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
    // The sign matters for the centre and not for sizes: with a scale of -2, a centre at 1 goes to
    // -2, while a box 3 wide gets a half width of 3 * 2 * 0.5 = 3.
    const Vec3 scaleSigned = col.gameObject().transform().lossyScale();
    const Vec3 scale = glm::abs(scaleSigned);
    auto bad = [&](const std::string& why) {
        Log::Error(std::string(col.TypeName()) + " on " + Where(col) + ": " + why + "; the collider is left out");
        // A null shape is the mark of failure: HomeCollider tries to build again whenever the
        // collider is homed, even if nothing changed.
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
            // A smallest half size of 0.02 gives a margin of 0.01; from 0.08 upwards the usual
            // 0.04 stays.
            c.shape = std::make_unique<btBoxShape>(ToBt(half));
            // Bullet keeps the margin inside a box; a box thinner than two margins needs less.
            c.shape->setMargin(std::min(0.04f, 0.5f * std::min({half.x, half.y, half.z})));
            break;
        }
        case ColliderShape::Kind::Sphere: {
            // A Bullet sphere cannot be stretched, so the largest axis counts: radius 0.5 at scale
            // (1, 2, 1) becomes 1.
            const float r = std::max(std::abs(s.p[0]) * std::max({scale.x, scale.y, scale.z}), kMin);
            c.shape = std::make_unique<btSphereShape>(r);
            break;
        }
        case ColliderShape::Kind::Capsule: {
            const int dir = std::clamp(static_cast<int>(s.p[2]), 0, 2);
            const float axisScale = scale[dir];
            // The remainder picks the two axes across the capsule: for dir = 1 they are 2 and 0.
            // The larger scale wins, as the section must stay round.
            const float radialScale = std::max(scale[(dir + 1) % 3], scale[(dir + 2) % 3]);
            const float r = std::max(std::abs(s.p[0]) * radialScale, kMin);
            // The given height includes both caps, while Bullet wants the length between their
            // centres. Height 2 with radius 0.5 gives 1; height 0.8 would give -0.2 and is held at
            // 0, which is a ball.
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
            // Faces up through the collider's own origin; size and scale play no part in the
            // shape.
            c.shape = std::make_unique<btStaticPlaneShape>(btVector3(0, 1, 0), 0);
            break;
        case ColliderShape::Kind::Heightfield: {
            const int nx = static_cast<int>(s.p[2]);
            const int nz = static_cast<int>(s.p[3]);
            // Fewer than two samples would leave no gap to divide the width by below, and Bullet
            // reads nx * nz heights without knowing the length of the array.
            if (nx < 2 || nz < 2 || !s.heights || s.heights->size() != static_cast<std::size_t>(nx) * static_cast<std::size_t>(nz))
                return bad("the height field needs samplesX, samplesZ >= 2 and samplesX * samplesZ heights");
            // Bullet keeps a pointer to the heights and does not copy them, so they live in the
            // record and must not change while the shape is in use. HomeCollider drops a terrain
            // object before building for this reason.
            c.heights = *s.heights;
            for (float h : c.heights)
                if (!std::isfinite(h)) return bad("a height is not finite");
            const auto [lo, hi] = std::minmax_element(c.heights.begin(), c.heights.end());
            // A flat field would have no height at all, so its range is opened by 0.001.
            const float minH = *lo, maxH = std::max(*hi, *lo + 0.001f);
            auto field = std::make_unique<btHeightfieldTerrainShape>(nx, nz, c.heights.data(), minH, maxH, 1, false);
            // Bullet puts samples one unit apart. A width of 100 with 51 samples has 50 gaps, so x
            // is scaled by 2.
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
        // The order must match b.children, because contact reports use the compound's child index
        // to look up the collider there.
        for (ColliderRec* c : b.children) compound->addChildShape(c->local, c->shape.get());
    }
    btRigidBody& body = *b.body;
    body.setCollisionShape(compound ? static_cast<btCollisionShape*>(compound.get()) : &b.empty);
    if (body.getBroadphaseHandle()) {
        // Cached collision algorithms know the old shape.
        dyn.getPairCache()->cleanProxyFromPairs(body.getBroadphaseHandle(), &dispatcher);
        dyn.updateSingleAabb(&body);
    }
    // The old compound is freed here, after the body has been pointed at the new one.
    b.compound = std::move(compound);
    // Follows the new compound because the inertia is worked out from it.
    ApplyBodySettings(b, PhysicsWorld::kMassChanged);
    // Half the smallest extent among solids and riders: a box of 2 x 1 x 0.5 gives 0.25. A body
    // with no shapes keeps the huge value and is not swept.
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

}  // namespace hw::physics_detail
