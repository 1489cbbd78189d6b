#include "platform/vehicle/FollowCamera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/PlayerVehicle.h"

namespace hw {

namespace {

constexpr float kPi = 3.14159265f;

std::vector<Ref<FollowCamera>>& Enabled() {
    static std::vector<Ref<FollowCamera>> list;
    return list;
}

float WrapAngle(float a) {
    while (a > kPi) a -= 2 * kPi;
    while (a < -kPi) a += 2 * kPi;
    return a;
}

// Fraction of the way to go this frame for a damping rate, independent of the frame rate.
float Approach(float rate, float dt) { return rate <= 0 ? 1.0f : 1.0f - std::exp(-rate * dt); }

// 1/s: how fast the camera goes back out to its distance once the sight line is clear.
constexpr float kPullRecovery = 2.5f;

}  // namespace

void FollowCamera::Describe(TypeBuilder<FollowCamera>& t) {
    t.Field("height", &FollowCamera::height);
    t.Field("distance", &FollowCamera::distance);
    t.Field("lookHeight", &FollowCamera::lookHeight);
    t.Field("positionDamping", &FollowCamera::positionDamping);
    t.Field("headingDamping", &FollowCamera::headingDamping);
    t.Field("fieldOfView", &FollowCamera::fieldOfView);
    t.Field("groundClearance", &FollowCamera::groundClearance);
    t.Field("snapDistance", &FollowCamera::snapDistance);
    t.Field("target", &FollowCamera::target);
}

FollowCamera* FollowCamera::Active() {
    auto& list = Enabled();
    list.erase(std::remove_if(list.begin(), list.end(), [](const Ref<FollowCamera>& r) { return !r; }), list.end());
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if ((*it)->isActiveAndEnabled()) return it->Get();
    return nullptr;
}

void FollowCamera::Shake(float metres, float seconds) {
    if (!std::isfinite(metres) || !std::isfinite(seconds) || metres <= 0 || seconds <= 0) return;
    if (metres <= shake()) return;
    shake_ = std::min(metres, 2.0f);
    shakeLeft_ = shakeLength_ = std::min(seconds, 3.0f);
}

void FollowCamera::OnEnable() {
    Enabled().push_back(Ref<FollowCamera>(this));
    placed_ = false;
}

void FollowCamera::OnDisable() {
    auto& list = Enabled();
    list.erase(std::remove(list.begin(), list.end(), Ref<FollowCamera>(this)), list.end());
}

GameObject* FollowCamera::CurrentTarget() const {
    if (GameObject* t = target.Get()) return t;
    PlayerVehicle* v = PlayerVehicle::Active();
    return v ? &v->gameObject() : nullptr;
}

void FollowCamera::OnLateFrame() {
    GameObject* t = CurrentTarget();
    if (!t) return;
    const Transform& tt = t->transform();
    const Vec3 targetPos = tt.position();
    const Vec3 fwd = tt.forward();
    const bool level = std::abs(fwd.x) + std::abs(fwd.z) > 1e-4f;
    const float wanted = level ? std::atan2(fwd.x, fwd.z) : heading_;
    const float dt = Time::deltaTime();
    if (lastTarget_ != Ref<GameObject>(t)) placed_ = false;
    if (placed_ && dt <= 0) return;  // game time stands still, so does the camera

    if (!placed_) {
        heading_ = wanted;
    } else {
        heading_ = WrapAngle(heading_ + WrapAngle(wanted - heading_) * Approach(headingDamping, dt));
    }
    const Vec3 back(-std::sin(heading_), 0, -std::cos(heading_));
    const Vec3 desired = targetPos + Vec3(0, height, 0) + back * distance;
    look_ = targetPos + Vec3(0, lookHeight, 0);
    const bool snap = !placed_ || glm::length(desired - position_) > snapDistance;
    if (snap)
        position_ = desired;
    else
        position_ += (desired - position_) * Approach(positionDamping, dt);
    placed_ = true;
    lastTarget_ = Ref<GameObject>(t);

    PhysicsWorld& physics = PhysicsWorld::Of(world());
    QueryFilter filter;
    filter.ignoreBody = t->GetComponentInParent<Rigidbody>();
    // Not behind a wall, a hill or a tree's crown (a sight-only shape): pull in to just before
    // what the sight line hits.
    Vec3 pos = position_;
    const Vec3 toCam = pos - look_;
    const float len = glm::length(toCam);
    RaycastHit hit;
    QueryFilter sight = filter;
    sight.groups = PhysicsGroup::kSolid | PhysicsGroup::kSight;
    // The camera comes in at once and goes back out smoothly, so a crown or a post passed on
    // the way does not make it jump in and out.
    float wantPull = 0;  // how much nearer than `len` the sight line lets the camera stand
    if (len > 1e-3f && physics.Raycast(look_, toCam / len, len, hit, sight))
        wantPull = len - std::max(hit.distance - 0.3f, 0.5f);
    if (snap || wantPull >= pull_)
        pull_ = wantPull;
    else
        pull_ += (wantPull - pull_) * Approach(kPullRecovery, dt);
    if (len > 1e-3f && pull_ > 0) pos = look_ + toCam / len * std::max(len - pull_, 0.5f);
    // Not under the ground; probing from just above the sight line keeps roofs out of it.
    const Vec3 probe(pos.x, std::max(pos.y, look_.y) + 2.0f, pos.z);
    if (physics.Raycast(probe, Vec3(0, -1, 0), 100, hit, filter))
        pos.y = std::max(pos.y, hit.point.y + groundClearance);
    if (shakeLeft_ > 0) {
        // A few incommensurate wobbles: no pattern the eye picks up in a quarter of a second.
        const float t = shakeLength_ - shakeLeft_, k = shake();
        pos += k * Vec3(std::sin(t * 53.0f), 0.7f * std::sin(t * 71.0f + 1.0f), 0.5f * std::sin(t * 61.0f + 2.0f));
        shakeLeft_ = std::max(0.0f, shakeLeft_ - dt);
    }
    transform().SetPosition(pos);
    transform().LookAt(look_);
}

}  // namespace hw
