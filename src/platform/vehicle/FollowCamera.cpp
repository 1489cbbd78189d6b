#include "platform/vehicle/FollowCamera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/PlayerVehicle.h"
#include "platform/vehicle/TrailerHitch.h"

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
// 1/s: how fast a camera that rose over something sinks back to its height.
constexpr float kRaiseRecovery = 1.0f;

using RigBox = FollowCamera::RigBox;

// The solid box colliders of an object and its children, as one box in the object's frame.
void Grow(const GameObject& root, const GameObject& o, RigBox& box) {
    if (!o.activeSelf()) return;
    for (const auto& c : o.components()) {
        const auto* b = dynamic_cast<const BoxCollider*>(c.get());
        if (!b || !b->enabled() || b->isTrigger() || b->sightOnly()) continue;
        const Vec3 half = b->size() * 0.5f;
        for (int k = 0; k < 8; ++k) {
            const Vec3 corner = b->center() + Vec3(k & 1 ? half.x : -half.x, k & 2 ? half.y : -half.y, k & 4 ? half.z : -half.z);
            const Vec3 p = root.transform().InverseTransformPoint(o.transform().TransformPoint(corner));
            if (!box.any) box.lo = box.hi = p, box.any = true;
            box.lo = glm::min(box.lo, p);
            box.hi = glm::max(box.hi, p);
        }
    }
    for (const GameObject* child : o.children()) Grow(root, *child, box);
}

bool Inside(const GameObject& o, const RigBox& box, Vec3 world, float margin) {
    const Vec3 p = o.transform().InverseTransformPoint(world);
    return p.x > box.lo.x - margin && p.x < box.hi.x + margin && p.y > box.lo.y - margin && p.y < box.hi.y + margin &&
           p.z > box.lo.z - margin && p.z < box.hi.z + margin;
}

float TopOf(const GameObject& o, const RigBox& box) {
    float top = -1e30f;
    for (int k = 0; k < 8; ++k) {
        const Vec3 corner(k & 1 ? box.hi.x : box.lo.x, k & 2 ? box.hi.y : box.lo.y, k & 4 ? box.hi.z : box.lo.z);
        top = std::max(top, o.transform().TransformPoint(corner).y);
    }
    return top;
}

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
    t.Field("nearRadius", &FollowCamera::nearRadius);
    t.Field("rigClearance", &FollowCamera::rigClearance);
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

const FollowCamera::RigBox& FollowCamera::BoxOf(const GameObject& o, int slot) {
    RigBox& box = boxes_[slot];
    if (box.of.Get() != &o) {
        box = RigBox{};
        box.of = Ref<GameObject>(const_cast<GameObject*>(&o));
        Grow(o, o, box);
    }
    return box;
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
    // The target put somewhere else (a level bringing the truck before its next task): the
    // camera starts behind it there, its heading too, rather than swinging round from the side.
    if (placed_ && glm::length(targetPos - lastTargetPos_) > snapDistance) placed_ = false;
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
    lastTargetPos_ = targetPos;

    PhysicsWorld& physics = PhysicsWorld::Of(world());
    QueryFilter filter;
    filter.ignoreBody = t->GetComponentInParent<Rigidbody>();
    const GameObject* trailer = nullptr;
    if (const PlayerVehicle* v = t->GetComponentInParent<PlayerVehicle>())
        TrailerHitch::ForEach(world(), [&](TrailerHitch& h) {
            if (!trailer && h.vehicle() == v) {
                trailer = &h.gameObject();
                filter.alsoIgnore = h.gameObject().GetComponentInParent<Rigidbody>();
            }
        });
    QueryFilter sight = filter;
    sight.groups = PhysicsGroup::kSolid | PhysicsGroup::kSight;
    // The room the sight line leaves: a sphere the size of the near plane's reach, swept from
    // the point looked at towards the camera, stops before walls, hills, crowns, canopies...
    // The camera comes in at once and goes back out smoothly, so a crown or a post passed on
    // the way does not make it jump in and out.
    RaycastHit hit;
    // How far from the point looked at the camera can stand on the line to `at` (of length `l`).
    const auto room = [&](Vec3 at, float& l) {
        const Vec3 d = at - look_;
        l = glm::length(d);
        if (l <= 1e-3f) return l;
        return physics.SphereCast(look_, nearRadius, d / l, l, hit, sight) ? std::max(hit.distance - 0.05f, 0.0f) : l;
    };
    // Where something cuts the sight line short (a crown, a low roof behind), the camera looks
    // over it from higher up when that sees nearly all the way; it rises at once and sinks back
    // slowly.
    float l0 = 0;
    const float r0 = room(position_, l0);
    float wantRaise = 0;
    if (l0 > 1e-3f && r0 < 0.7f * l0)
        for (const float up : {2.5f, 5.0f}) {
            float l = 0;
            if (room(position_ + Vec3(0, up, 0), l) > 0.9f * l) {
                wantRaise = up;
                break;
            }
        }
    if (snap || wantRaise >= raise_)
        raise_ = wantRaise;
    else
        raise_ += (wantRaise - raise_) * Approach(kRaiseRecovery, dt);
    Vec3 pos = position_ + Vec3(0, raise_, 0);
    const Vec3 toCam = pos - look_;
    float len = glm::length(toCam);
    const float clear = raise_ == 0 ? r0 : room(pos, len);
    float wantPull = len - clear;  // how much nearer than `len` the sight line lets the camera stand
    if (snap || wantPull >= pull_)
        pull_ = wantPull;
    else
        pull_ += (wantPull - pull_) * Approach(kPullRecovery, dt);
    if (len > 1e-3f && pull_ > 0) pos = look_ + toCam / len * std::max(len - pull_, 0.0f);

    // Not inside the truck or its trailer: when the room left ends there, rise over their top.
    const RigBox& truckBox = BoxOf(*t, 0);
    const bool hasTruck = truckBox.any;
    const RigBox* trailerBoxP = trailer ? &BoxOf(*trailer, 1) : nullptr;
    const bool hasTrailer = trailerBoxP && trailerBoxP->any;
    const RigBox& trailerBox = hasTrailer ? *trailerBoxP : truckBox;
    const float keep = nearRadius + rigClearance;
    const auto inside = [&](Vec3 p) {
        return (hasTruck && Inside(*t, truckBox, p, keep)) || (hasTrailer && Inside(*trailer, trailerBox, p, keep));
    };
    const bool blocked = inside(pos);
    if (blocked || over_ > 0) {
        float top = hasTruck ? TopOf(*t, truckBox) : look_.y;
        if (hasTrailer) top = std::max(top, TopOf(*trailer, trailerBox));
        // Straight up from the point looked at, as far as the sight allows...
        Vec3 above = look_;
        // (a little higher than needed, where there is room: the roof then takes less of the view)
        const float rise = std::max(top + keep + 1.2f - look_.y, 0.0f);
        if (rise > 0) {
            above.y += rise;
            if (physics.SphereCast(look_, nearRadius, Vec3(0, 1, 0), rise, hit, sight))
                above.y = look_.y + std::max(hit.distance - 0.05f, 0.0f);
        }
        // ...then back over the roof, as far as the sight allows and no farther than asked.
        Vec3 over = above;
        const float reach = std::max(len - pull_, 0.0f);
        if (reach > 1e-3f) {
            float go = reach;
            if (physics.SphereCast(above, nearRadius, back, reach, hit, sight)) go = std::max(hit.distance - 0.05f, 0.0f);
            over = above + back * go;
        }
        const float wantOver = blocked ? 1.0f : 0.0f;
        if (snap || wantOver >= over_)
            over_ = wantOver;
        else
            over_ = std::max(over_ - Approach(kPullRecovery, dt), 0.0f);
        pos = glm::mix(pos, over, over_);
        // From up there, look ahead over the cab at the road, not down at the roof.
        const Vec3 ahead = look_ - back * 12.0f +
                           Vec3(0, std::max(over.y - look_.y - 0.6f, 0.0f), 0);
        look_ = glm::mix(look_, ahead, over_);
    }
    // Not under the ground; probing from just above the sight line keeps roofs out of it.
    const Vec3 probe(pos.x, std::max(pos.y, look_.y) + 2.0f, pos.z);
    if (physics.Raycast(probe, Vec3(0, -1, 0), 100, hit, filter))
        pos.y = std::max(pos.y, hit.point.y + groundClearance);
    if (shakeLeft_ > 0) {
        // A few incommensurate wobbles: no pattern the eye picks up in a quarter of a second.
        const float t = shakeLength_ - shakeLeft_, k = shake();
        Vec3 wobble = k * Vec3(std::sin(t * 53.0f), 0.7f * std::sin(t * 71.0f + 1.0f), 0.5f * std::sin(t * 61.0f + 2.0f));
        // Not into a wall or a canopy either.
        const float reach = glm::length(wobble);
        if (reach > 1e-4f && physics.SphereCast(pos, nearRadius, wobble / reach, reach, hit, sight))
            wobble *= std::max(hit.distance - 0.05f, 0.0f) / reach;
        pos += wobble;
        shakeLeft_ = std::max(0.0f, shakeLeft_ - dt);
    }
    transform().SetPosition(pos);
    transform().LookAt(look_);
}

}  // namespace hw
