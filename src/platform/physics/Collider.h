#pragma once
// Colliders: the shapes of the physics.
//
// A collider on an object with a Rigidbody, or on a child of one, joins that body's compound
// shape (a trigger rides along with the body instead). A collider with no Rigidbody above it is a
// static collider. The transform's scale applies to the shape (a rotated parent with a
// non-uniform scale is approximated by the per-axis scale).
//
// Changes through the setters (size, radius, trigger flag, ...) are picked up at the next fixed
// step. Moving a collider's object (an animated coin, say) moves it at the next fixed step too. A collider moved
// under another Rigidbody by re-parenting keeps its old body until it is disabled and enabled
// again.
//
// Contact reports go to the behaviours on the collider's object and on its body's object:
// OnTriggerEnter/OnTriggerExit when a trigger and another collider start and stop overlapping,
// OnCollisionEnter when two solid colliders start touching, once per touch. They are handed out
// after the fixed step that found them. Disabling a collider, or deactivating or destroying its
// object, ends its overlaps: the other side gets OnTriggerExit after the next fixed step (or
// when the collider is destroyed, if that comes first).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"

namespace hw {

class PhysicsWorld;
class Rigidbody;
namespace physics_detail {
struct ColliderRec;
struct Impl;
}

// What a collider asks the physics to build; compared each step to notice field changes.
struct ColliderShape {
    enum class Kind : std::uint32_t { Box, Sphere, Capsule, Plane, Heightfield };
    Kind kind = Kind::Box;
    Vec3 center{0};
    float p[4] = {0, 0, 0, 0};        // per kind, see each collider
    std::uint32_t version = 0;        // bumped when bulk data (heights) changes
    const std::vector<float>* heights = nullptr;
    // Bitwise over kind .. version (no padding there), so a NaN field is not "changed" each step.
    bool SameAs(const ColliderShape& o) const {
        return std::memcmp(this, &o, offsetof(ColliderShape, version) + sizeof version) == 0;
    }
};

class Collider : public Behaviour {
public:
    static void Describe(TypeBuilder<Collider>& t);

    bool isTrigger() const { return isTrigger_; }
    void SetTrigger(bool trigger);
    Vec3 center() const { return center_; }  // local offset of the shape
    void SetCenter(Vec3 center);
    // A shape for sight lines only (PhysicsGroup::kSight): bodies pass through it unreported and
    // only queries asking for that group see it. Still colliders only: one under a Rigidbody is
    // left out, with an error. Wins over isTrigger.
    bool sightOnly() const { return sightOnly_; }
    void SetSightOnly(bool sightOnly);

    // The body this collider belongs to (its own or a parent's), as of the last fixed step.
    Rigidbody* attachedRigidbody() const;
    // Whether the collider takes part in the simulation yet (from the fixed step after enable).
    bool IsSimulated() const { return rec_ != nullptr && simulated_; }

    virtual ColliderShape Shape() const = 0;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    ~Collider() override;

protected:
    // A shape field changed: rebuild at the next fixed step.
    void Changed();

private:
    friend class PhysicsWorld;
    friend struct physics_detail::Impl;
    bool isTrigger_ = false;
    bool sightOnly_ = false;
    Vec3 center_{0};
    PhysicsWorld* physics_ = nullptr;
    physics_detail::ColliderRec* rec_ = nullptr;
    bool simulated_ = false;
};

}  // namespace hw
