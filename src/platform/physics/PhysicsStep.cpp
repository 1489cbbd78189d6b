// The physics world's step and what comes out of it: fast bodies swept, contact pairs compared
// with the last step's, and the trigger and collision reports delivered to behaviours.
//
// Sections: [the step] [contacts] [reports]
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

// ---- [the step]

void Impl::EndPairsOf(SimObject* s, SimObject* successor) {
    // With no successor the pairs of s end here: a trigger pair queues its exit, a solid pair goes
    // without a report. With a successor they are renamed to it instead, so that a touch which
    // goes on is not begun a second time.
    bool renamed = false;
    for (std::size_t i = 0; i < pairs.size();) {
        Pair& p = pairs[i];
        if (p.a != s && p.b != s) {
            ++i;
            continue;
        }
        if (successor) {
            SimObject* other = p.a == s ? p.b : p.a;
            // Renamed, this would be a pair of the successor with itself or with a part of its own
            // body. It is dropped without an exit.
            if (other == successor || (other->body && other->body == successor->body)) {
                pairs.erase(pairs.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            Ref<Collider> mine = p.a == s ? p.ca : p.cb;
            Ref<Collider> theirs = p.a == s ? p.cb : p.ca;
            // Side a holds the lower id, as in CollectContacts and SweepHits, or the same two
            // objects would get another key next step. The colliders change sides with the
            // objects: s with id 9 touching id 5 is the pair (5, 9), and a successor with id 3
            // makes it (3, 5), so mine goes from cb to ca.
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
    // DiffPairs needs pairs in rising key order without duplicates. Erasing keeps that order, new
    // keys do not. If the successor already touched the same object, two pairs now share a key:
    // the one that stood first in the list stays, the other goes silently.
    if (renamed) {
        std::stable_sort(pairs.begin(), pairs.end(), [](const Pair& x, const Pair& y) { return x.key < y.key; });
        pairs.erase(std::unique(pairs.begin(), pairs.end(), [](const Pair& x, const Pair& y) { return x.key == y.key; }),
                    pairs.end());
    }
}

void Impl::CollectContacts() {
    // The list is emptied here and SweepFastBodies appends to it, so this has to run before the
    // sweep, and both before DiffPairs.
    candidates.clear();
    const int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        // Bullet keeps a manifold while the bounds of two objects overlap, even when the shapes
        // themselves do not meet.
        if (points == 0) continue;
        // Bullet did not look at a pair with both sides asleep: it stands as it was (DiffPairs
        // keeps such pairs without a candidate).
        if (!m->getBody0()->isActive() && !m->getBody1()->isActive()) continue;
        SimObject* s0 = SimOf(m->getBody0());
        SimObject* s1 = SimOf(m->getBody1());
        if (!s0 || !s1 || s0 == s1) continue;
        // Distance is negative inside the other shape, so the smallest is the deepest: 0.01,
        // -0.03, -0.01 gives best = 1 and depth = -0.03. That point's child indices decide which
        // colliders the report names.
        int best = 0;
        float depth = m->getContactPoint(0).getDistance();
        for (int k = 1; k < points; ++k)
            if (m->getContactPoint(k).getDistance() < depth) depth = m->getContactPoint(k).getDistance(), best = k;
        const btManifoldPoint& pt = m->getContactPoint(best);
        // Bullet may list the two bodies in either order. Putting the lower id in a gives a pair
        // the same key in every step.
        const bool swap = s0->id > s1->id;
        Candidate c;
        c.a = swap ? s1 : s0;
        c.b = swap ? s0 : s1;
        c.key = KeyOf(c.a, c.b);
        c.depth = depth;
        // Child indices name the compound child of each side (Bullet keeps them per manifold body).
        c.childA = swap ? pt.m_index1 : pt.m_index0;
        c.childB = swap ? pt.m_index0 : pt.m_index1;
        // Borrowed from the dispatcher, which frees manifolds as pairs part. DiffPairs reads the
        // contact points through it, so nothing may touch Bullet's pairs in between.
        c.manifold = m;
        candidates.push_back(c);
    }
}

namespace {

// Every trigger a shape passes on its way from one pose to the next.
struct SweepHits final : btCollisionWorld::ConvexResultCallback {
    SweepHits(SimObject* mover, int child, std::vector<Candidate>& out) : mover(mover), child(child), out(out) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        // This replaces Bullet's two-way filter: the other object's group is held against the
        // sweep's mask, and its own mask is not asked.
        if (!(proxy->m_collisionFilterGroup & m_collisionFilterMask)) return false;
        const SimObject* s = SimOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        // A body's own triggers move with it and would be hit on every sweep, so whatever shares
        // the mover's body is passed over.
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
        // Well below zero, the limit for a trigger in DiffPairs, and sorted ahead of a shallower
        // contact with the same key.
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
        // Kinematic bodies are not swept; for them a trigger counts when the step itself finds an
        // overlap.
        if (!b.body || !b.body->isActive() || b.rigidbody->kinematic_) continue;
        const btTransform& now = b.body->getWorldTransform();
        // A body can stand before a thin trigger at one step and behind it at the next without
        // ever overlapping it. With a threshold of 0.25, a move of 0.6 is swept and one of 0.2 is
        // left to the ordinary contacts. Turning on the spot does not count.
        if ((now.getOrigin() - b.prev.getOrigin()).length() <= b.sweepThreshold) continue;
        // The index i is also the child's index in the compound, since RebuildCompound adds the
        // children in this order. ReportedCollider relies on that to find the collider again.
        for (std::size_t i = 0; i < b.children.size(); ++i) {
            const ColliderRec& c = *b.children[i];
            // Bullet sweeps convex shapes only, and the cast below depends on this test.
            if (!c.shape || !c.shape->isConvex()) continue;
            SweepHits hits(&b.sim, static_cast<int>(i), candidates);
            hits.m_collisionFilterGroup = b.group;
            hits.m_collisionFilterMask = PhysicsGroup::kTriggers;
            dyn.convexSweepTest(static_cast<const btConvexShape*>(c.shape.get()), b.prev * c.local, now * c.local, hits);
        }
        // Riders are triggers with objects of their own, so the mover is the rider's SimObject and
        // there is no child index to give.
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
    // Only a body can stand for several colliders; the other kinds name their own. For a body an
    // index of -1 or out of range falls back to the first child, and a body without children gives
    // null, which makes DiffPairs drop the pair.
    if (s->kind != SimKind::Body) return s->collider ? s->collider->collider : nullptr;
    const auto& kids = s->body->children;
    if (kids.empty()) return nullptr;
    if (child >= 0 && static_cast<std::size_t>(child) < kids.size()) return kids[static_cast<std::size_t>(child)]->collider;
    return kids.front()->collider;
}

Report Impl::MakeExit(const Pair& p) const {
    // Colliders and bodies are taken down as refs now, because the pair is erased or left behind
    // before the report is delivered.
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
    // By now the current velocity may already hold the bounce, so a dynamic body's stored one is
    // used: v + w x r, with r from the earlier centre of mass. At rest but turning at (0, 2, 0), a
    // point at r = (1, 0, 0) moves at (0, 0, -2).
    const btVector3 r = point - b.prev.getOrigin();
    return FromBt(b.preVelocity + b.preAngular.cross(r));
}

}  // namespace

void Impl::DiffPairs() {
    // Within a key the deepest candidate comes first, so the depth test below settles the whole
    // pair with one look.
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& x, const Candidate& y) {
        return x.key != y.key ? x.key < y.key : x.depth < y.depth;
    });
    nextPairs.clear();
    std::size_t i = 0, j = 0;
    // Two sorted lists are merged by key: found only in pairs, a touch has ended; only in
    // candidates, it may begin; in both, it goes on. Pairs 3, 7 against candidates 7, 9 end 3,
    // keep 7 and try 9.
    while (i < pairs.size() || j < candidates.size()) {
        if (j < candidates.size() && j > 0 && candidates[j].key == candidates[j - 1].key) {
            ++j;  // a further manifold of the same pair; the deepest came first
            continue;
        }
        if (j == candidates.size() || (i < pairs.size() && pairs[i].key < candidates[j].key)) {
            const Pair& p = pairs[i];
            // Both objects must still exist here, which is why EndPairsOf runs before an object is
            // dropped for good.
            if (!p.a->object->isActive() && !p.b->object->isActive())
                nextPairs.push_back(p);  // both asleep: unchanged, see CollectContacts
            else if (p.trigger)
                reports.push_back(MakeExit(p));
            ++i;
        } else if (i == pairs.size() || candidates[j].key < pairs[i].key) {
            const Candidate& c = candidates[j++];
            const bool trigger = c.a->kind == SimKind::Trigger || c.b->kind == SimKind::Trigger;
            // The limit applies to beginnings alone. A pair already in the list stays while a
            // manifold still has points, whatever their depth, so a touch hovering around the
            // limit does not begin again and again.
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
                // Ids, not Bullet's order, decided who is a. After the possible flip below the
                // normal points from b towards a.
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
                // Point 0 exists, since CollectContacts skipped empty manifolds. Both velocities
                // are taken at the same place, so their difference is the speed of the impact
                // there.
                const btVector3 at = c.manifold->getContactPoint(0).getPositionWorldOnB();
                r.velocityA = PointVelocity(c.a, at);
                r.velocityB = PointVelocity(c.b, at);
            }
            reports.push_back(std::move(r));
        } else {
            // The old record is kept, colliders included, so a later exit names the same colliders
            // as the enter did, even if another child is now the deepest.
            nextPairs.push_back(pairs[i]);
            ++i;
            ++j;
        }
    }
    // The merge wrote nextPairs in key order, so the list is ready for the next step's merge.
    pairs.swap(nextPairs);
}


// ---- [reports]

namespace {

void CallSide(GameObject& target, const std::function<void(Behaviour&)>& call) {
    // A handler may add components to the object: walk a copy.
    std::vector<Behaviour*> list;
    for (const auto& comp : target.components())
        if (auto* b = dynamic_cast<Behaviour*>(comp.get())) list.push_back(b);
    // Asked right before the call, because an earlier handler in the list may have switched this
    // behaviour off.
    for (Behaviour* b : list)
        if (b->isActiveAndEnabled()) call(*b);
}

}  // namespace

void Impl::DeliverOne(const Report& r) {
    Collider* a = r.ca.Get();
    Collider* b = r.cb.Get();
    // If either collider is gone the report is dropped for both sides, as handlers take the other
    // collider by reference.
    if (!a || !b) return;
    for (int side = 0; side < 2; ++side) {
        Collider* self = side == 0 ? a : b;
        Collider* other = side == 0 ? b : a;
        Rigidbody* selfBody = (side == 0 ? r.ba : r.bb).Get();
        Rigidbody* otherBody = (side == 0 ? r.bb : r.ba).Get();
        std::function<void(Behaviour&)> call;
        // Declared outside the switch because the lambda keeps a reference to it and is called
        // after the switch.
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
                // Own velocity minus the other's: if a falls at (0, -5, 0) onto a still b, a is
                // told (0, -5, 0) and b is told (0, 5, 0).
                collision.relativeVelocity = side == 0 ? r.velocityA - r.velocityB : r.velocityB - r.velocityA;
                collision.contacts = r.contacts;
                // Stored normals point towards a. Turned round for b, they point from the other
                // collider towards the one being told on both sides.
                if (side == 1)
                    for (ContactPoint& cp : collision.contacts) cp.normal = -cp.normal;
                call = [&collision](Behaviour& beh) {
                    World::Guard(beh, "OnCollisionEnter", [&] { beh.OnCollisionEnter(collision); });
                };
                break;
        }
        GameObject& own = self->gameObject();
        CallSide(own, call);
        // A collider on a child object also reports to the object carrying the Rigidbody. When
        // both are the same object it hears the report once.
        if (selfBody && &selfBody->gameObject() != &own) CallSide(selfBody->gameObject(), call);
        // The first side's handler may have destroyed the second collider's object: it is still
        // alive until the end of the frame, but inactive, so it hears nothing.
    }
}

void Impl::Deliver(std::vector<Report>& list) {
    std::vector<Report> batch;
    // Handlers can destroy or change things and so add reports to the same list. Those land in the
    // emptied list and wait for the next call, instead of growing the vector being walked.
    batch.swap(list);
    for (const Report& r : batch) DeliverOne(r);
}

}  // namespace hw::physics_detail
