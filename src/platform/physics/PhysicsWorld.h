#pragma once
// The physics world: a World service on Bullet that steps once per fixed step.
//
// Each fixed step (after the OnPhysicsStep hooks), in this order:
//   1. structure: rigid bodies, colliders, joints and vehicles enabled since the last step join
//      the simulation; changed collider fields rebuild their shapes
//   2. transforms in: objects moved by game code teleport their bodies and static colliders;
//      pending forces and velocities are applied
//   3. vehicles push, then the Bullet step (one step of exactly the fixed delta); drag scales
//      the velocity the step ends with, before positions are integrated from it
//   4. transforms out: body poses are written to their objects
//   5. contacts: overlaps and touches are compared with the previous step's; fast bodies are
//      swept against triggers so that a thin gate cannot be skipped between two steps
//   6. reports: exits of colliders removed since the last step, then this step's trigger
//      enters and exits and collision enters, ordered by pair (so runs repeat exactly)
// Reports are collected during the step and handed out after it; a report's Collision and the
// colliders it names are valid during the call. Handlers may enable, disable, add and destroy
// physics components; the changes take effect at the next step.
//
// Removal is immediate: a disabled or destroyed body or collider leaves Bullet in the call, so
// nothing in the simulation ever points at a dead component.
#include <cstdint>
#include <memory>

#include "platform/core/World.h"
#include "platform/physics/PhysicsTypes.h"

namespace hw {

class Collider;
class ConfigurableJoint;
class RaycastVehicle;
class Rigidbody;
namespace physics_detail {
struct Impl;
}

struct PhysicsStats {
    std::size_t bodies = 0;
    std::size_t staticColliders = 0;
    std::size_t triggers = 0;
    std::size_t joints = 0;
    std::size_t touchingPairs = 0;
    std::uint64_t steps = 0;
    // Steps that compared the still colliders and triggers with their objects' poses: only those
    // after something moved one of them, or one of their ancestors.
    std::uint64_t stillPoseScans = 0;
    // Objects in the simulation's per-step passes (bounds, sleep, islands): the bodies and the
    // triggers riding on them. Still colliders and still triggers are never among them.
    std::size_t steppedObjects = 0;
};

class PhysicsWorld final : public WorldService, public FixedStepSystem {
public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;

    // The service of the current world.
    static PhysicsWorld& Of(World& world) { return world.Service<PhysicsWorld>(); }

    void FixedStep(float dt) override;

    Vec3 gravity() const;
    void SetGravity(Vec3 g);

    // The nearest hit along the ray within maxDistance. Structure changes pending since the last
    // step are applied first, so a collider enabled this frame can be hit.
    bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit, const QueryFilter& filter = {});
    // The nearest hit of a sphere of `radius` swept from `origin` along the ray: what a camera's
    // near plane would touch. hit.distance is how far the sphere's centre gets. Same rules as
    // Raycast otherwise.
    bool SphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance, RaycastHit& hit,
                    const QueryFilter& filter = {});

    PhysicsStats Stats() const;

    // ---- engine side: called by the physics components
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);
    void BodyChanged(Rigidbody& body, int what);
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void ColliderChanged(Collider& collider);
    void FlushReportsFor(Collider& collider);  // the collider is about to be destroyed
    void AddJoint(ConfigurableJoint& joint);
    void RemoveJoint(ConfigurableJoint& joint);
    void AddVehicle(RaycastVehicle& vehicle);
    void RemoveVehicle(RaycastVehicle& vehicle);

    // What BodyChanged's `what` names.
    enum BodyChange { kMassChanged = 1, kKinematicChanged = 2, kGravityChanged = 4, kConstraintsChanged = 8,
                      kCenterChanged = 16 };

private:
    World& world_;
    std::unique_ptr<physics_detail::Impl> impl_;
};

}  // namespace hw
