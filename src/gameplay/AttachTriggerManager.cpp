/*
 * Reacts to two "Attacher" points touching by searching upwards from each: the joint and hitch
 * come from the other point's side, the truck from this one's. The joint's anchor is set before
 * the hitch is attached, and without a joint nothing is attached.
 */
#include "gameplay/AttachTriggerManager.h"


#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/vehicle/PlayerVehicle.h"
#include "platform/vehicle/TrailerHitch.h"

namespace hw {

void AttachTriggerManager::Describe(TypeBuilder<AttachTriggerManager>& t) {
    t.Field("_autoJointAnchor", &AttachTriggerManager::_autoJointAnchor);
    t.Field("_customJointAnchor", &AttachTriggerManager::_customJointAnchor);
}

void AttachTriggerManager::OnTriggerEnter(Collider& other) {
    GameObject& point = other.gameObject();
    if (!gameObject().CompareTag("Attacher") || !point.CompareTag("Attacher")) return;
    Log::Info(point.name);
    ConfigurableJoint* joint = point.GetComponentInParent<ConfigurableJoint>();
    if (!joint) return;
    Log::Info(joint->Component::Describe());
    joint->autoConfigureConnectedAnchor = _autoJointAnchor;
    // With _autoJointAnchor true, its default, _customJointAnchor is ignored.
    if (!_autoJointAnchor) joint->connectedAnchor = _customJointAnchor;
    TrailerHitch* hitch = point.GetComponentInParent<TrailerHitch>();
    // A hitch already on this truck is skipped, so touching again does not set the touch flag
    // anew.
    PlayerVehicle* truck = gameObject().GetComponentInParent<PlayerVehicle>();
    // Coupled on touch: the key right after it means "couple" (TrailerCoupling).
    if (hitch && truck && hitch->vehicle() != truck && hitch->AttachTo(*truck)) hitch->SetTouchCoupled(true);
}

}  // namespace hw
