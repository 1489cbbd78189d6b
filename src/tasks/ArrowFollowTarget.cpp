#include "tasks/ArrowFollowTarget.h"

#include <cmath>

namespace hw {

void ArrowFollowTarget::Describe(TypeBuilder<ArrowFollowTarget>& t) { t.Field("_target", &ArrowFollowTarget::_target); }

void ArrowFollowTarget::OnFrame() {
    GameObject* target = _target.Get();
    if (!target) return;
    const Vec3 up(0, 1, 0);
    const Vec3 dir = target->transform().position() - transform().position();
    // Straight above or below (or on the spot) there is no heading to take: keep the last one
    // rather than turn the arrow into NaNs.
    if (glm::length(glm::cross(dir, up)) < 1e-4f * std::max(glm::length(dir), 1e-4f)) return;
    transform().LookAt(target->transform().position(), up);
}

}  // namespace hw
