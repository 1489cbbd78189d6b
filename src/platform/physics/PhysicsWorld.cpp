// The physics world on Bullet: set-up, the service's public face and the engine side. The
// structure (PhysicsStructure.cpp), joints and vehicles (PhysicsJoints.cpp) and the step with its
// reports (PhysicsStep.cpp) have their own files.
//
// Sections: [set-up] [the service] [queries] [engine side]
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

// ---- [set-up]

bool Filter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    // A filter callback replaces Bullet's own group and mask test, so both directions are checked
    // here: a pair goes on only if each side's mask accepts the other side's group.
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) || !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
        return false;
    const SimObject* s0 = SimOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
    const SimObject* s1 = SimOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
    // An object without a SimObject belongs to no known body, so the groups alone decide for it.
    if (!s0 || !s1) return true;
    // The colliders of one body never meet each other (a trigger riding on the truck does not
    // report the truck).
    return !(s0->body && s0->body == s1->body);
}

// Bullet calls this inside its step, after the solver and before positions advance, so the damped
// velocity is the one that moves the body. Dividing by 1 + drag * dt can only shrink a velocity,
// never reverse it, however large the drag: drag 0.5 at dt 0.02 keeps 1 / 1.01, about 99%, while
// drag 100 keeps a third.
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
    // The pair cache keeps only this pointer, so the filter has to live as long as the world uses
    // it.
    dyn.getPairCache()->setOverlapFilterCallback(&filter);
    // Still objects stay out of the world's list (AddStill); of what is in it, only what is awake
    // gets its bounds recomputed each step.
    dyn.setForceUpdateAllAabbs(false);
}

// Vehicles and joints refer to bodies, so they are dropped while the bodies still exist. Collider
// objects and bodies then leave the Bullet world before their records are freed, so that it holds
// no pointer to a freed object.
Impl::~Impl() {
    for (auto& v : vehicles) DropVehicle(*v);
    for (auto& j : joints) DropJoint(*j);
    for (auto& c : colliders)
        if (c->object) RemoveObject(*c->object);
    for (auto& b : bodies)
        if (b->body && b->body->isInWorld()) dyn.removeRigidBody(b->body.get());
}

// A btTransform carries no scale. Scale changes are noticed separately, by comparing lossyScale
// with the builtScale of a collider's record.
btTransform Impl::ObjectPose(const GameObject& o) const {
    const Transform& t = o.transform();
    return btTransform(ToBt(t.rotation()), ToBt(t.position()));
}

// Bullet puts a body's origin at its centre of mass, so the object's pose is shifted by com,
// turned with the object but not scaled. An unrotated object at (10, 0, 0) with com (0, -0.5, 0)
// gives a body at (10, -0.5, 0). FixedStep undoes the shift when it writes poses back.
btTransform Impl::BodyPose(const BodyRec& b) const {
    btTransform pose = ObjectPose(b.rigidbody->gameObject());
    pose.setOrigin(pose * ToBt(b.com));
    return pose;
}

// Walks from the collider's own object up through its parents, so the nearest body wins. A body
// that is unregistered or still pending is passed over, and the search goes on above it; null
// means no ready body was found.
BodyRec* Impl::OwnerOf(const Collider& c) const {
    for (const GameObject* o = &c.gameObject(); o; o = o->parent())
        for (const auto& comp : o->components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->rec_ && !rb->rec_->pending) return rb->rec_;
    return nullptr;
}


// Brings the object of a collider without an owning body to where its GameObject now stands.
// FixedStep calls this before ResolveStructure, so a collider queued here for its scale is dealt
// with in the same step. Pending colliders are left alone because they are already in that queue.
void Impl::FollowStill(ColliderRec& rec) {
    if (rec.pending || !rec.object || rec.owner) return;
    const GameObject& o = *rec.host;
    if (!rec.watch.Changed(o, nullptr)) return;
    rec.watch.Take(o, nullptr, true);
    // A new pose cannot express a new scale, since the shape was made for builtScale. The collider
    // is queued instead of moved.
    if (o.transform().lossyScale() != rec.builtScale) {
        rec.pending = true;
        pendingColliders.push_back(&rec);
        structurePending = true;
        return;
    }
    // shapeOffset is the shape's pose within its object, so it is applied on the right, after the
    // object's world pose.
    const btTransform pose = ObjectPose(o) * rec.shapeOffset;
    if (!Finite(FromBt(pose.getOrigin())) || !Finite(FromBt(pose.getRotation()))) {
        if (!rec.badValueLogged)
            Log::Error(std::string(rec.collider->TypeName()) + " on " + o.Path() +
                       ": the object's pose is not finite; the collider stays where it was");
        rec.badValueLogged = true;
        return;
    }
    // Setting the transform does not touch the bounds held by the broadphase, and the world does
    // not refresh those of sleeping objects. Without the update that follows, pairs and queries
    // would still find the collider at its old place.
    rec.object->setWorldTransform(pose);
    UpdateStillBounds(*rec.object);
    // Awake for this step, so that sleeping bodies it left or reached are checked again.
    if (std::find(woken.begin(), woken.end(), &rec) == woken.end()) {
        // Each collider enters the woken list once, even if it moves again before the list is
        // cleared. FixedStep puts the listed ones back to sleep after comparing touches.
        rec.object->forceActivationState(ACTIVE_TAG);
        woken.push_back(&rec);
    }
}

}  // namespace hw::physics_detail

// ---- [the service]

namespace hw {

using namespace physics_detail;

PhysicsWorld::PhysicsWorld(World& world) : world_(world), impl_(std::make_unique<Impl>(world)) {
    world_.AddFixedStepSystem(this);
}

// Unregistering comes before impl_ is destroyed, so the World cannot step a half-destroyed
// service.
PhysicsWorld::~PhysicsWorld() { world_.RemoveFixedStepSystem(this); }

Vec3 PhysicsWorld::gravity() const { return FromBt(impl_->gravity); }

// Bullet's setGravity hands the new value only to bodies that are awake. Each built body is
// therefore also told through ApplyBodySettings, so sleeping ones are not missed. A value that is
// not finite changes nothing.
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

// Counts what exists in Bullet, not what is registered: a record still waiting to be built is left
// out, and so is a collider with no object of its own, such as one that is only part of a body's
// compound shape.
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
    s.stillPoseScans = impl_->stillPoseScans;
    s.steppedObjects = static_cast<std::size_t>(impl_->dyn.getNumCollisionObjects());
    return s;
}

// Runs one step in a fixed order: scene poses and pushes go in, Bullet steps once, poses come out,
// touches are compared, and reports go last. Handlers therefore see the scene as the finished step
// left it.
void PhysicsWorld::FixedStep(float dt) {
    Impl& m = *impl_;
    // 1. structure (shape changes arrive through ColliderChanged); 2. transforms in, for static
    // colliders and static triggers first: only those under an object whose watched pose changed
    // since last time (their objects and ancestors announce their changes to the world, see
    // PoseWatch::Take), so a step costs nothing for what stands still.
    m.world.TakeMovedWatched(m.moved);
    if (!m.moved.empty()) ++m.stillPoseScans;
    for (GameObject* top : m.moved) {
        // A moved parent carries its whole subtree along, so each descendant is visited, using a
        // reused stack instead of recursion. A collider below two moved objects is reached twice,
        // but its watch was already taken on the first visit.
        m.visit.assign(1, top);
        while (!m.visit.empty()) {
            const GameObject* o = m.visit.back();
            m.visit.pop_back();
            for (const GameObject* child : o->children()) m.visit.push_back(child);
            for (const auto& comp : o->components())
                if (auto* col = dynamic_cast<Collider*>(comp.get()); col && col->rec_) m.FollowStill(*col->rec_);
        }
    }
    // Queued changes, including the scale changes FollowStill just found, are settled before the
    // loop below reads bodies and their children.
    m.ResolveStructure();

    for (std::size_t i = 0; i < m.bodies.size(); ++i) {
        PrefetchAhead(m.bodies, i);
        BodyRec& b = *m.bodies[i];
        if (!b.body) continue;
        Rigidbody& rb = *b.rigidbody;
        GameObject& o = rb.gameObject();
        btRigidBody& body = *b.body;
        bool teleported = false;
        // Step 4 takes the watch right after writing a simulated pose, so a change seen here came
        // from outside the simulation.
        if (b.watch.Changed(o, nullptr)) {
            teleported = true;
            const btTransform pose = m.BodyPose(b);
            if (Finite(FromBt(pose.getOrigin())) && Finite(FromBt(pose.getRotation()))) {
                body.setWorldTransform(pose);
                // Bullet derives a kinematic body's velocity from the gap between its
                // interpolation transform and its world transform. Leaving the gap open lets a
                // platform moved 0.1 in a 0.02 step push others at speed 5; closing it for a
                // dynamic body keeps a teleport from looking like motion.
                if (!rb.kinematic_) body.setInterpolationWorldTransform(pose);  // a teleport, not a move
                // The forcing argument matters for kinematic bodies, which a plain activate()
                // would skip.
                body.activate(true);
                b.badValueLogged = false;
            } else if (!b.badValueLogged) {
                Log::Error("Rigidbody on " + o.Path() + ": the object's pose is not finite; the body stays where it was");
                b.badValueLogged = true;
            }
            b.watch.Take(o, nullptr);
            // Scaling the body's object or a parent scales its child colliders as well, so shapes
            // built for another scale are queued. The second ResolveStructure, after this loop,
            // picks them up before the step.
            for (ColliderRec* c : b.children)
                if (c->collider->gameObject().transform().lossyScale() != c->builtScale) {
                    c->pending = true;
                    m.pendingColliders.push_back(c);
                    m.structurePending = true;
                }
        }
        for (ColliderRec* c : b.children) {
            const GameObject& co = *c->host;
            // Child poses are watched relative to the body's object, so moving the whole body does
            // not count as a change. Only a collider shifted within the body makes the compound
            // dirty.
            if (&co == &o || !c->watch.Changed(co, &o)) continue;  // on the body's own object: fixed
            c->watch.Take(co, &o);
            // Expresses the shape in the body's centre of mass frame. With the body's object at
            // (10, 0, 0), com (0, -0.5, 0), a child at (11, 0, 0), no rotations and no offset,
            // local becomes (1, 0.5, 0).
            c->local = m.BodyPose(b).inverse() * m.ObjectPose(co) * c->shapeOffset;
            b.shapeDirty = true;
        }
        // Done once after the child loop, so several moved children cost a single rebuild.
        if (b.shapeDirty) m.RebuildCompound(b);
        if (rb.hasPush_) {
            if (!rb.kinematic_) {
                body.activate(true);
                // Setting a velocity bypasses the body's axis factors, so they are applied by
                // hand: with a linear factor of (1, 0, 1), a change of (2, 3, 0) adds (2, 0, 0).
                // The impulse calls below apply the factors themselves, along with mass and
                // inertia.
                body.setLinearVelocity(body.getLinearVelocity() + ToBt(rb.deltaV_) * body.getLinearFactor());
                body.setAngularVelocity(body.getAngularVelocity() + ToBt(rb.deltaW_) * body.getAngularFactor());
                body.applyCentralImpulse(ToBt(rb.impulse_));
                body.applyTorqueImpulse(ToBt(rb.torqueImpulse_));
            }
            // Cleared for kinematic bodies too, so that pushes they ignored do not pile up and go
            // off once they turn dynamic.
            rb.impulse_ = rb.torqueImpulse_ = rb.deltaV_ = rb.deltaW_ = Vec3(0);
            rb.hasPush_ = false;
        }
        if (body.isActive() || teleported) {
            // A sleeping body keeps its pose, and Bullet zeroed its velocity when it fell asleep.
            b.prev = body.getWorldTransform();
            // Read after the pushes and before the solver runs, so these are the velocities with
            // which the body enters the step.
            b.preVelocity = body.getLinearVelocity();
            b.preAngular = body.getAngularVelocity();
        }
        for (ColliderRec* c : b.riders) {
            const GameObject& co = *c->host;
            if (c->watch.Changed(co, &o)) {
                c->watch.Take(co, &o);
                c->local = m.BodyPose(b).inverse() * m.ObjectPose(co) * c->shapeOffset;
            }
            // Triggers riding on a body have their own Bullet objects, which do not follow it by
            // themselves. They are placed from the body's pose at the start of the step, the same
            // pose Bullet uses to look for overlaps.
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
        if (v->bullet) {
            // The wheel rays are prepared first because updateVehicle casts them and turns the
            // result into suspension impulses.
            m.PrepareWheelRays(*v);
            v->bullet->updateVehicle(dt);
            const Vec3 hold = v->vehicle->hold_;
            // hold_ acts as a force, so it is multiplied by dt to become an impulse: 1000 held
            // over 0.02 gives 20.
            if (hold != Vec3(0)) v->body->body->applyCentralImpulse(ToBt(hold * dt));
        }
    // Zero as the substep limit turns off Bullet's time accumulator. Each call then simulates
    // exactly dt, with no remainder carried over and no interpolated poses to read back.
    m.dyn.stepSimulation(dt, 0, dt);
    ++m.steps;
    for (auto& v : m.vehicles)
        if (v->bullet) m.BoundVehicle(*v, dt);

    // 4. transforms out (drag was applied inside the step, see DragWorld)
    for (auto& bp : m.bodies) {
        BodyRec& b = *bp;
        // A kinematic body takes its pose from its object, so writing it back would reverse that
        // flow. A sleeping body has not moved, and skipping it spares a needless scene change.
        if (!b.body || b.rigidbody->kinematic_ || !b.body->isActive()) continue;
        btRigidBody& body = *b.body;
        // The inverse of BodyPose: stepping back by com along the body's own axes turns the centre
        // of mass pose into the object's pose.
        const btTransform pose = body.getWorldTransform() * btTransform(btQuaternion::getIdentity(), ToBt(-b.com));
        Transform& t = b.rigidbody->gameObject().transform();
        t.SetPosition(FromBt(pose.getOrigin()));
        t.SetRotation(FromBt(pose.getRotation()));
        // Without this, the next step would take the simulation's own result for a teleport and
        // wake the body again, so nothing would ever come to rest.
        b.watch.Take(b.rigidbody->gameObject(), nullptr);
    }

    // 5. contacts
    m.CollectContacts();
    m.SweepFastBodies();
    m.DiffPairs();
    // Still colliders woken for this step (moved or resized) sleep again once their touches
    // were compared: a pair of sleepers is left as it was, so waking them only for the step
    // itself would keep a touch with a sleeping body they have left.
    for (ColliderRec* c : m.woken)
        if (c->object && !c->owner) c->object->forceActivationState(ISLAND_SLEEPING);
    m.woken.clear();

    // 6. reports
    m.delivering = true;
    // Reports queued earlier go out before those of this step, which keeps them in order of
    // occurrence.
    m.Deliver(m.queued);
    m.Deliver(m.reports);
    m.delivering = false;
}

namespace {
// Whether a ray or sweep under `filter` looks at what `proxy` stands for: its group is asked
// for, and it belongs to neither body the query leaves out.
bool QueryMeets(const QueryFilter& filter, const btBroadphaseProxy* proxy) {
    // Only the group is tested, not the object's mask, so a query finds what it asks for whatever
    // that object collides with.
    if (!(proxy->m_collisionFilterGroup & filter.groups)) return false;
    const SimObject* s = SimOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    // A collider that belongs to no body can never be one of the ignored bodies.
    if (!s || !s->body) return true;
    const Rigidbody* rb = s->body->rigidbody;
    return !((filter.ignoreBody && rb == filter.ignoreBody) || (filter.alsoIgnore && rb == filter.alsoIgnore));
}
}  // namespace

// The direction need not have unit length. Unusable input, such as a zero direction or a distance
// that is not positive, counts as a miss. Read hit only when the result is true.
bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit, const QueryFilter& filter) {
    if (!Finite(origin) || !Finite(direction) || !std::isfinite(maxDistance) || maxDistance <= 0 ||
        glm::length(direction) < 1e-9f)
        return false;
    // Colliders added or changed since the last step are still queued; settling them first lets
    // the ray meet them.
    impl_->ResolveStructure();
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + glm::normalize(direction) * maxDistance);
    struct Callback final : btCollisionWorld::ClosestRayResultCallback {
        Callback(const btVector3& f, const btVector3& t, const QueryFilter& q) : ClosestRayResultCallback(f, t), filter(q) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override { return QueryMeets(filter, proxy); }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            // For a compound shape Bullet reports the index of the child in this field. It offers
            // only hits nearer than the best so far, so the last index stored belongs to the hit
            // that is kept.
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
    // The fraction runs from 0 at the origin to 1 at maxDistance: 0.25 of a ray of 40 is 10.
    hit.distance = cb.m_closestHitFraction * maxDistance;
    // Only a body's index names one of its child colliders. On a static mesh the same field holds
    // a triangle number, so -1 is passed instead.
    hit.collider = impl_->ReportedCollider(s, s->kind == SimKind::Body ? cb.child : -1);
    hit.rigidbody = s->body ? s->body->rigidbody : nullptr;
    return hit.collider != nullptr;
}

bool PhysicsWorld::SphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance, RaycastHit& hit,
                              const QueryFilter& filter) {
    if (!Finite(origin) || !Finite(direction) || !std::isfinite(maxDistance) || maxDistance <= 0 ||
        !std::isfinite(radius) || radius <= 0 || glm::length(direction) < 1e-9f)
        return false;
    impl_->ResolveStructure();
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + glm::normalize(direction) * maxDistance);
    struct Callback final : btCollisionWorld::ClosestConvexResultCallback {
        Callback(const btVector3& f, const btVector3& t, const QueryFilter& q) : ClosestConvexResultCallback(f, t), filter(q) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override { return QueryMeets(filter, proxy); }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
            child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
        }
        const QueryFilter& filter;
        int child = -1;
    } cb(from, to, filter);
    btSphereShape sphere(radius);
    btTransform a, b;
    // Both ends keep the identity rotation, so the sweep is a pure translation.
    a.setIdentity();
    b.setIdentity();
    a.setOrigin(from);
    b.setOrigin(to);
    impl_->dyn.convexSweepTest(&sphere, a, b, cb);
    if (!cb.hasHit()) return false;
    SimObject* s = SimOf(cb.m_hitCollisionObject);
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
    // Adding a body twice has no effect. Here it only gets a record and a place in the queue; its
    // Bullet body comes later, when the structure is resolved.
    if (rb.rec_) return;
    auto rec = std::make_unique<BodyRec>();
    rec->rigidbody = &rb;
    rec->host = &rb.gameObject();
    // The index is the record's position in the list and has to be read before the record is
    // appended below.
    rec->index = impl_->bodies.size();
    rec->sim.kind = SimKind::Body;
    rec->sim.id = impl_->nextId++;
    rec->sim.body = rec.get();
    rb.rec_ = rec.get();
    rb.physics_ = this;
    rb.simulated_ = false;
    impl_->pendingBodies.push_back(rec.get());
    impl_->structurePending = true;
    // The list owns the record, while rec_, sim.body and the queue hold plain pointers to it.
    // Those stay valid as the list grows, because only the unique_ptr moves.
    impl_->bodies.push_back(std::move(rec));
}

void PhysicsWorld::RemoveBody(Rigidbody& rb) {
    BodyRec* b = rb.rec_;
    if (!b) return;
    // The Bullet side is taken down while the record is still intact. The record itself goes last,
    // once rb no longer points to it.
    impl_->DestroyBody(*b);
    rb.rec_ = nullptr;
    rb.simulated_ = false;
    SwapRemove(impl_->bodies, b);
}

void PhysicsWorld::BodyChanged(Rigidbody& rb, int what) {
    // A body not yet built has no Bullet object to change, so the call does nothing for it.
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
    // The queue holds plain pointers, so the record has to leave it before it is freed. It also
    // lets go of its owner and of its own Bullet object first.
    Erase(impl_->pendingColliders, rec);
    impl_->DetachFromOwner(*rec);
    impl_->DropOwnObject(*rec, nullptr);
    c.rec_ = nullptr;
    c.simulated_ = false;
    SwapRemove(impl_->colliders, rec);
}

void PhysicsWorld::ColliderChanged(Collider& c) {
    ColliderRec* rec = c.rec_;
    // The pending flag keeps the queue free of duplicates: ten changes between two steps leave one
    // entry.
    if (!rec || rec->pending) return;
    rec->pending = true;
    impl_->pendingColliders.push_back(rec);
    impl_->structurePending = true;
}

// Delivers at once the queued reports that name this collider on either side, in their original
// order. They are moved into a list of their own first, so handlers that cause new reports to be
// queued do not disturb the one being walked.
void PhysicsWorld::FlushReportsFor(Collider& c) {
    std::vector<Report> now;
    auto& q = impl_->queued;
    for (std::size_t i = 0; i < q.size();) {
        if (q[i].ca.Get() == &c || q[i].cb.Get() == &c) {
            now.push_back(std::move(q[i]));
            // Erasing shifts the next report into slot i, so i advances only when a report is
            // kept.
            q.erase(q.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    // The world's own teardown reports nothing: every other object is going too.
    if (!now.empty() && !world_.shuttingDown()) impl_->Deliver(now);
}

// Joints and vehicles share the same two helpers. The member pointer tells Enlist which field of
// the record refers back to the component, and Delist is given the same drop function that the
// Impl destructor uses.
void PhysicsWorld::AddJoint(ConfigurableJoint& j) { impl_->Enlist(impl_->joints, j, &JointRec::joint, this); }
void PhysicsWorld::RemoveJoint(ConfigurableJoint& j) { impl_->Delist(impl_->joints, j, &Impl::DropJoint); }
void PhysicsWorld::AddVehicle(RaycastVehicle& v) { impl_->Enlist(impl_->vehicles, v, &VehicleRec::vehicle, this); }
void PhysicsWorld::RemoveVehicle(RaycastVehicle& v) { impl_->Delist(impl_->vehicles, v, &Impl::DropVehicle); }

}  // namespace hw
