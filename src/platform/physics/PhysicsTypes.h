#pragma once
// Small types shared by the physics components, the physics world and its users.
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace hw {

class Collider;
class Rigidbody;
class GameObject;

// How AddForce/AddTorque read their vector. Force and Acceleration act over one fixed step;
// Impulse and VelocityChange act at once (at the start of the next step).
enum class ForceMode { Force = 0, Acceleration = 1, Impulse = 2, VelocityChange = 3 };

// Collision groups. Triggers have groups of their own so that wheel rays and camera rays, which
// ask for the solid groups only, never see them; static triggers also never pair with each other
// or with static colliders, which keeps hundreds of trigger volumes cheap.
namespace PhysicsGroup {
constexpr int kStatic = 1 << 0;
constexpr int kDynamic = 1 << 1;
constexpr int kKinematic = 1 << 2;
constexpr int kTriggerStatic = 1 << 3;    // a trigger with no rigid body above it
constexpr int kTriggerAttached = 1 << 4;  // a trigger riding on a rigid body
// A still shape that only sight lines meet (a tree's crown for the follow camera): no body
// touches it and no trigger reports it; only queries that ask for this group see it.
constexpr int kSight = 1 << 5;
constexpr int kSolid = kStatic | kDynamic | kKinematic;
constexpr int kTriggers = kTriggerStatic | kTriggerAttached;
}  // namespace PhysicsGroup

// What a query may hit.
struct QueryFilter {
    int groups = PhysicsGroup::kSolid;
    // Colliders of this body (and triggers riding on it) are skipped: the camera's own target,
    // the vehicle's own chassis.
    const Rigidbody* ignoreBody = nullptr;
    const Rigidbody* alsoIgnore = nullptr;  // a second one (a trailer behind the camera's truck)
};

// Valid until the next fixed step or the next change to the colliders, whichever comes first;
// copy what you need.
struct RaycastHit {
    Vec3 point{0};
    Vec3 normal{0, 1, 0};
    float distance = 0;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
};

struct ContactPoint {
    Vec3 point{0};
    // Points from the other side towards the side receiving the report.
    Vec3 normal{0, 1, 0};
    float separation = 0;  // negative while penetrating
};

// What OnCollisionEnter receives: the other side of the touch. Valid during the call only (it
// lives in the physics world's report buffer of the step just taken); keep Refs, not pointers.
struct Collision {
    Collider* collider = nullptr;    // the other collider
    Rigidbody* rigidbody = nullptr;  // its rigid body, or null for a static collider
    GameObject* gameObject = nullptr;  // the other collider's object
    // Velocity of the receiving side minus the other side's, at the first contact point, as it
    // was before the step resolved the touch.
    Vec3 relativeVelocity{0};
    std::vector<ContactPoint> contacts;
};

// Registers Rigidbody, the colliders and ConfigurableJoint with their scene fields.
void RegisterPhysicsTypes();

}  // namespace hw
