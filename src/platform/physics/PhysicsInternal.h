#pragma once
// Inside the physics world: the records behind each component and the Bullet objects they own.
// Only the physics and vehicle sources include this (it pulls in Bullet).
//
// Sections: [poses] [records] [contacts] [the world's state]
#include <btBulletDynamicsCommon.h>
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsTypes.h"

namespace hw {
class ConfigurableJoint;
class RaycastVehicle;
class Rigidbody;
class World;
}

namespace hw::physics_detail {

// ---- [poses]

inline btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion ToBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quat FromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline bool Finite(Quat q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }

// The local values of an object and its ancestors up to (not including) `stop`, to notice
// cheaply that game code moved something: comparing a few floats per level beats recomputing
// world matrices for hundreds of static triggers every step.
struct PoseWatch {
    // One level's local values, compared bitwise: cheaper than float compares, and a NaN a game
    // wrote once does not count as a change every step.
    struct Level {
        const GameObject* object;
        float values[10];
    };
    static void Read(const Transform& t, float (&out)[10]) {
        const Vec3 p = t.localPosition(), s = t.localScale();
        const Quat r = t.localRotation();
        const float v[10] = {p.x, p.y, p.z, r.w, r.x, r.y, r.z, s.x, s.y, s.z};
        std::memcpy(out, v, sizeof v);
    }
    // Most objects sit one to three levels deep: those levels live inline, deeper ones spill.
    static constexpr std::size_t kInline = 3;
    Level inline_[kInline];
    std::vector<Level> more;
    std::size_t count = 0;

    const Level& At(std::size_t i) const { return i < kInline ? inline_[i] : more[i - kInline]; }
    // `announce`: the levels are to count their changes in the world (Transform::Watch), so that
    // a step in which none of them moved need not look at this watch at all.
    void Take(const GameObject& from, const GameObject* stop, bool announce = false) {
        count = 0;
        more.clear();
        for (const GameObject* g = &from; g && g != stop; g = g->parent()) {
            if (announce) g->transform().Watch();
            Level l;
            l.object = g;
            Read(g->transform(), l.values);
            if (count < kInline)
                inline_[count] = l;
            else
                more.push_back(l);
            ++count;
        }
    }
    bool Changed(const GameObject& from, const GameObject* stop) const {
        std::size_t i = 0;
        float now[10];
        for (const GameObject* g = &from; g && g != stop; g = g->parent(), ++i) {
            if (i >= count) return true;
            const Level& l = At(i);
            if (l.object != g) return true;
            Read(g->transform(), now);
            if (std::memcmp(now, l.values, sizeof now) != 0) return true;
        }
        return i != count;
    }
};

// The per-step walks visit hundreds of records, each pointing at a component and an object
// elsewhere on the heap; asking for those a few records ahead hides most of the memory wait.
template <class Rec>
inline void PrefetchAhead(const std::vector<std::unique_ptr<Rec>>& list, std::size_t i) {
    constexpr std::size_t kAhead = 4;
    if (i + kAhead < list.size()) {
        const char* h = reinterpret_cast<const char*>(&list[i + kAhead]->host->transform());
        __builtin_prefetch(h);
        __builtin_prefetch(h + 32);
    }
    if (i + 2 * kAhead < list.size()) {
        const char* r = reinterpret_cast<const char*>(list[i + 2 * kAhead].get());
        __builtin_prefetch(r);
        __builtin_prefetch(r + 64);
        __builtin_prefetch(r + 128);
    }
}

// ---- [records]

struct BodyRec;
struct ColliderRec;

enum class SimKind : std::uint8_t { Body, Static, Trigger };

// One Bullet collision object of ours, reachable through its user pointer.
struct SimObject {
    SimKind kind = SimKind::Static;
    std::uint32_t id = 0;
    btCollisionObject* object = nullptr;
    ColliderRec* collider = nullptr;  // Static, Trigger
    BodyRec* body = nullptr;          // Body: its own; Trigger: the body it rides on, if any
};

struct ColliderRec {
    // Hot: what the per-step walk reads, first and together.
    Collider* collider = nullptr;
    const GameObject* host = nullptr;  // the collider's object, cached for the per-step walk
    BodyRec* owner = nullptr;          // compound child or trigger rider
    std::unique_ptr<btCollisionObject> object;  // own object: static (a btRigidBody) or trigger
    bool pending = true;               // to be homed at the next structure pass
    bool builtTrigger = false;
    bool builtSight = false;  // built as a sight-only shape (PhysicsGroup::kSight)
    bool badValueLogged = false;
    ColliderShape built;
    PoseWatch watch;
    // Cold.
    std::size_t index = 0;  // in Impl::colliders
    Vec3 builtScale{1};
    std::unique_ptr<btCollisionShape> shape;  // null when the shape could not be built
    std::vector<float> heights;               // the height field reads these in place
    btTransform shapeOffset = btTransform::getIdentity();  // object (unscaled) -> shape
    SimObject sim;
    btTransform local = btTransform::getIdentity();  // in the owner's centre-of-mass frame
};

struct BodyRec {
    // Hot: what the per-step walk reads, first and together.
    Rigidbody* rigidbody = nullptr;
    const GameObject* host = nullptr;  // the body's object, cached for the per-step walk
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderRec*> children;  // in compound order
    std::vector<ColliderRec*> riders;    // triggers riding on the body
    bool pending = true;
    bool shapeDirty = true;
    bool badValueLogged = false;
    PoseWatch watch;
    // Cold.
    std::size_t index = 0;  // in Impl::bodies
    std::unique_ptr<btCompoundShape> compound;
    btEmptyShape empty;
    SimObject sim;
    Vec3 com{0};
    int group = PhysicsGroup::kDynamic;
    float sweepThreshold = 0;  // moves longer than this per step are swept against triggers
    btTransform prev = btTransform::getIdentity();
    btVector3 preVelocity{0, 0, 0};
    btVector3 preAngular{0, 0, 0};
};

struct JointRec {
    ConfigurableJoint* joint = nullptr;
    std::size_t index = 0;
    std::unique_ptr<btGeneric6DofSpring2Constraint> constraint;
    BodyRec* a = nullptr;
    BodyRec* b = nullptr;  // null: the world
    std::vector<float> builtFields;
};

class VehicleRaycaster;
struct VehicleRec {
    RaycastVehicle* vehicle = nullptr;
    std::size_t index = 0;
    BodyRec* body = nullptr;
    std::unique_ptr<VehicleRaycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> bullet;
    bool boundLogged = false;  // the warning of a step cut back to the bounds was written
    VehicleRec();  // both in PhysicsJoints.cpp, where the raycaster is complete
    ~VehicleRec();
};

// ---- [helpers] shared by the physics world's files

// A new touch between solid colliders counts from this distance on; Bullet keeps contact points
// up to a few centimetres apart, and a touch lasts while any is kept (no flicker at rest).
inline constexpr float kTouchSlop = 0.005f;

inline int MaskFor(int group) {
    using namespace PhysicsGroup;
    switch (group) {
        case kStatic: return kDynamic | kTriggerAttached;
        case kDynamic: return kStatic | kDynamic | kKinematic | kTriggers;
        case kKinematic: return kDynamic | kTriggers;
        case kTriggerStatic: return kDynamic | kKinematic | kTriggerAttached;
        case kTriggerAttached: return kStatic | kDynamic | kKinematic | kTriggers;
        default: return 0;  // kSight meets nothing in the simulation
    }
}

inline SimObject* SimOf(const btCollisionObject* o) { return o ? static_cast<SimObject*>(o->getUserPointer()) : nullptr; }

inline std::uint64_t KeyOf(const SimObject* a, const SimObject* b) {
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

inline std::string Where(const Component& c) { return c.gameObject().Path(); }

// ---- [contacts]

struct Pair {
    std::uint64_t key = 0;  // lower id << 32 | higher id
    SimObject* a = nullptr;  // the lower id
    SimObject* b = nullptr;
    bool trigger = false;
    Ref<Collider> ca, cb;  // the colliders named in the reports, fixed at the begin
};

struct Candidate {
    std::uint64_t key = 0;
    SimObject* a = nullptr;
    SimObject* b = nullptr;
    float depth = 0;  // smallest distance of the touch (negative: penetrating)
    int childA = -1, childB = -1;
    const btPersistentManifold* manifold = nullptr;  // the deepest one; null for a sweep
};

struct Report {
    enum class Kind : std::uint8_t { TriggerEnter, TriggerExit, CollisionEnter };
    Kind kind = Kind::TriggerEnter;
    Ref<Collider> ca, cb;
    Ref<Rigidbody> ba, bb;
    Vec3 velocityA{0}, velocityB{0};
    std::vector<ContactPoint> contacts;  // normals from b towards a
};

// ---- [the world's state]

class Filter final : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

// Bullet's world with drag applied where a game engine applies it: to the velocity the step
// ends with (forces, springs and contacts included), before positions are integrated from it.
class DragWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

protected:
    void integrateTransforms(btScalar timeStep) override;
};

struct Impl {
    explicit Impl(World& w);
    ~Impl();

    World& world;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    Filter filter;  // before the world: the pair cache calls it until the world is gone
    DragWorld dyn{&dispatcher, &broadphase, &solver, &config};
    btVector3 gravity{0, -9.81f, 0};

    std::vector<std::unique_ptr<BodyRec>> bodies;
    std::vector<std::unique_ptr<ColliderRec>> colliders;
    std::vector<std::unique_ptr<JointRec>> joints;
    std::vector<std::unique_ptr<VehicleRec>> vehicles;
    std::vector<BodyRec*> pendingBodies;
    std::vector<ColliderRec*> pendingColliders;
    bool structurePending = false;
    std::uint32_t nextId = 1;

    std::vector<Pair> pairs;  // sorted by key
    std::vector<Pair> nextPairs;
    std::vector<Candidate> candidates;
    std::vector<Report> queued;   // exits of removed colliders, handed out after the next step
    std::vector<Report> reports;  // this step's
    std::vector<ColliderRec*> woken;
    std::uint64_t steps = 0;
    bool delivering = false;
    // Steps that compared still colliders with their objects (some watched object moved), and
    // the moved objects and the walk below them, kept for their storage.
    std::uint64_t stillPoseScans = 0;
    // Counts every still object added, moved or removed: what keeps lists of them near something
    // knows when to make them again.
    std::uint64_t stillVersion = 0;
    std::vector<GameObject*> moved;
    std::vector<const GameObject*> visit;

    // [structure]
    void ResolveStructure();
    void BuildBody(BodyRec& b);
    void HomeCollider(ColliderRec& c);
    bool BuildShape(ColliderRec& c);
    void RebuildCompound(BodyRec& b);
    void ApplyBodySettings(BodyRec& b, int what);
    void AddStaticObject(ColliderRec& c);
    void AddStill(btCollisionObject& o, int group);
    void UpdateStillBounds(btCollisionObject& o);  // after a still object moved or changed shape
    void RemoveObject(btCollisionObject& o);  // from the world or, for a still one, the broadphase
    void AddTriggerObject(ColliderRec& c);
    void DropOwnObject(ColliderRec& c, SimObject* successor);
    void DetachFromOwner(ColliderRec& c);
    void DestroyBody(BodyRec& b);
    void ResolveJoints();
    void BuildJoint(JointRec& j);
    void DropJoint(JointRec& j);
    void ResolveVehicles();
    void PrepareWheelRays(VehicleRec& v);  // once a step, before the vehicle's update
    void DropVehicle(VehicleRec& v);
    // After the step: a chassis left faster than RaycastVehicle's bounds, or not finite, is cut
    // back (see RaycastVehicle::kMaxSpeed).
    void BoundVehicle(VehicleRec& v, float dt);
    BodyRec* OwnerOf(const Collider& c) const;
    btTransform BodyPose(const BodyRec& b) const;  // centre-of-mass frame from the object
    btTransform ObjectPose(const GameObject& o) const;
    // A still collider (static solid or trigger) follows its object when it moved.
    void FollowStill(ColliderRec& rec);
    // [contacts]
    void EndPairsOf(SimObject* s, SimObject* successor);
    void CollectContacts();
    void SweepFastBodies();
    void DiffPairs();
    void Deliver(std::vector<Report>& list);
    void DeliverOne(const Report& r);
    Collider* ReportedCollider(SimObject* s, int child) const;
    Report MakeExit(const Pair& p) const;

    // [bookkeeping] of the parts that only join others (joints, vehicles): a record at the end of
    // `list`, linked both ways with `part`; removal drops what was built and swaps the last
    // record into the gap.
    template <class Rec, class Part>
    void Enlist(std::vector<std::unique_ptr<Rec>>& list, Part& part, Part* Rec::*link, PhysicsWorld* physics) {
        if (part.rec_) return;
        auto rec = std::make_unique<Rec>();
        (*rec).*link = &part;
        rec->index = list.size();
        part.rec_ = rec.get();
        part.physics_ = physics;
        list.push_back(std::move(rec));
    }
    template <class Rec, class Part>
    void Delist(std::vector<std::unique_ptr<Rec>>& list, Part& part, void (Impl::*drop)(Rec&)) {
        Rec* rec = part.rec_;
        if (!rec) return;
        (this->*drop)(*rec);
        part.rec_ = nullptr;
        SwapRemove(list, rec);
    }
};

}  // namespace hw::physics_detail
