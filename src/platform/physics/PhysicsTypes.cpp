/*
 * Registers the rigid body, the collider classes and the joint, pairing each C++ type with a
 * string spelled like its class. RaycastVehicle is not among them: it is built in code from a
 * chassis and a list of wheels.
 */
#include "platform/physics/PhysicsTypes.h"

#include "platform/core/TypeRegistry.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/TerrainCollider.h"

namespace hw {

void RegisterPhysicsTypes() {
    RegisterType<Rigidbody>("Rigidbody");
    RegisterType<Collider>("Collider");
    RegisterType<BoxCollider>("BoxCollider");
    RegisterType<SphereCollider>("SphereCollider");
    RegisterType<CapsuleCollider>("CapsuleCollider");
    RegisterType<TerrainCollider>("TerrainCollider");
    RegisterType<ConfigurableJoint>("ConfigurableJoint");
}

}  // namespace hw
