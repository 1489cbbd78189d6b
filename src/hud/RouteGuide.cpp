#include "hud/RouteGuide.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/World.h"
#include "platform/spline/PathGate.h"
#include "platform/spline/PathProjector.h"
#include "platform/spline/PathSpline.h"
#include "platform/vehicle/PlayerVehicle.h"
#include "tasks/ArrowFollowTarget.h"
#include "tasks/ArrowFollowTargetManager.h"
#include "tasks/TaskPopup.h"

namespace hw {

namespace {

constexpr float kSearchBehind = 12.0f;  // metres of route behind and ahead of the last place
constexpr float kSearchAhead = 20.0f;   // searched for the truck each frame
constexpr float kSearchStep = 1.0f;
constexpr float kLost = 25.0f;          // farther from the searched stretch: look along the whole route
constexpr float kOffPathSlack = 4.0f;   // beside the road by less counts as on the route
constexpr float kMaxRejoin = 30.0f;     // the most the arrow reaches further ahead for a truck off the route

float Flat(Vec3 a, Vec3 b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

float HeadingOf(Vec3 v) { return glm::degrees(std::atan2(v.x, v.z)); }

float Wrap(float degrees) {
    if (!std::isfinite(degrees)) return 0.0f;
    degrees = std::fmod(degrees, 360.0f);
    if (degrees > 180.0f) degrees -= 360.0f;
    if (degrees <= -180.0f) degrees += 360.0f;
    return degrees;
}

Vec3 At(const PathSpline& path, float metres, float length) {
    return path.EvaluatePosition(length > 0 ? std::clamp(metres / length, 0.0f, 1.0f) : 0.0f);
}

}  // namespace

void DistanceText(float metres, char* out, std::size_t size) {
    if (size == 0) return;
    if (!(metres > 0)) metres = 0;
    if (metres < 995.0f)
        std::snprintf(out, size, "%d m", static_cast<int>(std::lround(metres)));
    else
        std::snprintf(out, size, "%.1f km", static_cast<double>(std::min(metres, 1e7f)) / 1000.0);
}

void RouteGuide::Find(const World& world) {
    guides_.clear();
    for (GameObject* root : world.Roots())
        for (ArrowFollowTargetManager* g : root->GetComponentsInChildren<ArrowFollowTargetManager>(true))
            guides_.emplace_back(g);
    turnarounds_.reserve(8);
    found_ = true;
}

void RouteGuide::Start(const ArrowFollowTargetManager& guide, const PathSpline& path, Vec3 truck) {
    following_ = const_cast<ArrowFollowTargetManager*>(&guide);
    turnarounds_.clear();
    const float length = path.Length();
    // Where the way on turns back by more than 120 degrees, the truck stops and reverses.
    for (int i = 1; i + 1 < path.ControlPointCount(); ++i) {
        const Vec3 a = path.GetControlPointWorldPosition(i - 1), b = path.GetControlPointWorldPosition(i),
                   c = path.GetControlPointWorldPosition(i + 1);
        const Vec2 u(b.x - a.x, b.z - a.z), v(c.x - b.x, c.z - b.z);
        const float lu = glm::length(u), lv = glm::length(v);
        if (lu > 1e-3f && lv > 1e-3f && glm::dot(u, v) < -0.5f * lu * lv)
            turnarounds_.push_back(path.Project(b).fraction * length);
    }
    std::sort(turnarounds_.begin(), turnarounds_.end());
    const PathProjection p = path.Project(truck);
    metres_ = p.valid ? p.fraction * length : 0.0f;
    stage_ = 0;
    while (stage_ < turnarounds_.size() && turnarounds_[stage_] < metres_ - kTurnaroundReach) ++stage_;
}

void RouteGuide::Track(const PathSpline& path, Vec3 truck) {
    const float length = path.Length();
    const float floor = stage_ > 0 ? turnarounds_[stage_ - 1] : 0.0f;
    const float ceiling = stage_ < turnarounds_.size() ? turnarounds_[stage_] : length;
    const float lo = std::clamp(metres_ - kSearchBehind, floor, ceiling);
    const float hi = std::clamp(metres_ + kSearchAhead, lo, ceiling);
    float best = INFINITY, bestAt = metres_;
    for (float s = lo;; s += kSearchStep) {
        const float at = std::min(s, hi);
        const float d = Flat(At(path, at, length), truck);
        if (d < best) {
            best = d;
            bestAt = at;
        }
        if (at >= hi) break;
    }
    if (best > kLost) {
        // Far from where it was (put elsewhere, or lost in the streets): find it on the whole
        // route again.
        const PathProjection p = path.Project(truck);
        if (p.valid) {
            bestAt = p.fraction * length;
            stage_ = 0;
            while (stage_ < turnarounds_.size() && turnarounds_[stage_] < bestAt - kTurnaroundReach) ++stage_;
        }
    }
    metres_ = bestAt;
    // At the turnaround: the truck has come to the point (or beyond it, the way it came).
    if (stage_ < turnarounds_.size() && metres_ >= turnarounds_[stage_] - kTurnaroundReach) {
        const float r = turnarounds_[stage_];
        const Vec3 point = At(path, r, length);
        const Vec3 before = point - At(path, std::max(r - 2.0f, 0.0f), length);
        const Vec2 way = glm::length(Vec2(before.x, before.z)) > 1e-3f ? glm::normalize(Vec2(before.x, before.z)) : Vec2(0);
        if (glm::dot(Vec2(truck.x - point.x, truck.z - point.z), way) >= -kTurnaroundReach) ++stage_;
    }
}

const RouteNow& RouteGuide::Read(const World& world) {
    if (world.frame() == frame_) return now_;
    frame_ = world.frame();
    if (!found_) Find(world);
    const ArrowFollowTargetManager* guide = nullptr;
    for (const Ref<ArrowFollowTargetManager>& ref : guides_)
        if (const ArrowFollowTargetManager* g = ref.Get(); g && g->isActiveAndEnabled()) {
            guide = g;
            break;
        }
    const PathSpline* path = guide ? guide->_splineComputer.Get() : nullptr;
    const GameObject* truckObject = task::PlayerTruckObject();
    if (!guide || !path || !truckObject || path->ControlPointCount() < 2) {
        now_ = RouteNow{};
        following_ = {};
        return now_;
    }
    const Transform& t = truckObject->transform();
    const Vec3 truck = t.position();
    if (following_.Get() != guide) Start(*guide, *path, truck);
    Track(*path, truck);

    RouteNow& n = now_;
    n = RouteNow{};
    n.running = true;
    n.guide = guide;
    n.path = path;
    n.truck = truck;
    n.truckHeadingDegrees = Wrap(HeadingOf(t.forward()));
    const float length = path->Length();
    n.routeMetres = length;
    n.truckMetres = metres_;
    n.gateCount = guide->gateCount();
    n.gatesPassed = std::min(guide->nextGate(), n.gateCount);
    n.backUp = stage_ % 2 == 1;
    const float turnaround = stage_ < turnarounds_.size() ? turnarounds_[stage_] : -1.0f;
    if (turnaround >= 0) n.turnaroundMetres = std::max(turnaround - metres_, 0.0f);

    const PlayerVehicle* vehicle = truckObject->GetComponent<PlayerVehicle>();
    const float speed = vehicle ? std::min(std::abs(vehicle->forwardSpeed()), 40.0f) : 0.0f;
    const float beside = Flat(At(*path, metres_, length), truck);
    const float offPath = std::max(beside - kOffPathSlack, 0.0f);
    float gateMetres = length;
    if (const PathGate* gate = guide->Gate(guide->nextGate())) {
        gateMetres = std::clamp(gate->position(), 0.0f, 1.0f) * length;
        n.target = path->EvaluatePosition(gate->position());
    } else {
        n.toFinish = true;
        const GameObject* end = guide->_CompletePoint.Get();
        n.target = end ? end->transform().position() : At(*path, length, length);
    }
    n.targetMetres = std::abs(gateMetres - metres_) + offPath;

    // The arrow: back at a missed gate while the truck's own arrow points there; otherwise the
    // route a little ahead, never beyond the turnaround or the end (past those, on along the way
    // the route came in, so the arrow holds steady as the truck draws up).
    const ArrowFollowTarget* arrow = guide->arrow();
    const GameObject* aimed = arrow ? arrow->_target.Get() : nullptr;
    if (aimed && aimed != guide->aimPoint()) {
        n.missedGate = true;
        n.guidePoint = aimed->transform().position();
        n.target = n.guidePoint;
        n.targetMetres = Flat(n.guidePoint, truck);
    } else {
        // Beside the route, the arrow reaches as far ahead again as the truck is off it, so it
        // leads back onto the route along the way on rather than straight across to it.
        const float ahead = (n.backUp ? kBackingLookAhead : kLookAhead + kLookAheadPerSpeed * speed) +
                            std::min(beside, kMaxRejoin);
        float limit = turnaround >= 0 ? turnaround : length;
        if (gateMetres < metres_) limit = gateMetres;  // a gate behind (the help switched off): back to it
        const float want = metres_ + ahead;
        if (want <= limit || limit <= metres_) {
            n.guidePoint = At(*path, std::min(want, std::max(limit, 0.0f)), length);
        } else {
            const Vec3 point = At(*path, limit, length);
            const Vec3 before = point - At(*path, std::max(limit - 2.0f, 0.0f), length);
            const Vec2 way = glm::length(Vec2(before.x, before.z)) > 1e-3f ? glm::normalize(Vec2(before.x, before.z)) : Vec2(0);
            n.guidePoint = point + Vec3(way.x, 0, way.y) * (want - limit);
        }
    }
    n.bearingDegrees = Wrap(HeadingOf(n.guidePoint - truck) - n.truckHeadingDegrees);

    // The next corner ahead on this stretch: where the way on starts to swing by a turn's worth.
    const float stretchEnd = std::min(turnaround >= 0 ? turnaround : length, metres_ + kTurnLookMetres);
    auto wayAt = [&](float s) { return HeadingOf(At(*path, std::min(s + 1.0f, length), length) - At(*path, std::max(s - 1.0f, 0.0f), length)); };
    for (float s = metres_; s + kTurnSpan <= stretchEnd; s += 2.0f) {
        const float swing = Wrap(wayAt(s + kTurnSpan) - wayAt(s));
        if (std::abs(swing) >= kTurnDegrees) {
            n.turnSide = swing > 0 ? 1 : -1;
            // The corner: where the way in meets the way out, the straight before the bend (from
            // a turn's span before it, so it holds still while the truck is in the bend) and the
            // one after it (where the way has swung all it swings this way).
            const float start = std::max(s - kTurnSpan, 0.0f);
            const float from = wayAt(start);
            const float end = std::min(s + kCornerSpan, turnaround >= 0 ? turnaround : length);
            float most = 0, out = s;
            for (float q = s; q <= end; q += 1.0f) {
                const float swung = Wrap(wayAt(q) - from) * static_cast<float>(n.turnSide);
                if (swung > most) most = swung, out = q;
            }
            const Vec3 a = At(*path, start, length), b = At(*path, out, length);
            const float inRad = glm::radians(from), outRad = glm::radians(wayAt(out));
            const Vec2 u(std::sin(inRad), std::cos(inRad)), v(std::sin(outRad), std::cos(outRad));
            const float cross = u.x * v.y - u.y * v.x;
            const Vec2 ab(b.x - a.x, b.z - a.z);
            // Along the way in, from the truck to the corner (on the route, for a bend too
            // gentle for the two ways to meet well).
            float toCorner = out - metres_;
            if (std::abs(cross) > 0.3f) {
                const Vec2 corner = Vec2(a.x, a.z) + u * ((ab.x * v.y - ab.y * v.x) / cross);
                toCorner = glm::dot(corner - Vec2(truck.x, truck.z), u);
            }
            // The truck turns at full lock round a centre square to its rear axle: it starts
            // with that axle the turn's radius short of the corner.
            const float radius = vehicle ? std::clamp(vehicle->TurningRadius(speed * 3.6f), 3.0f, 30.0f) : kDefaultTurnRadius;
            const float behind = vehicle ? std::clamp(vehicle->RearAxleBehind(), 0.0f, 10.0f) : 0.0f;
            n.turnMetres = toCorner - radius + behind;
            n.turnNow = n.turnMetres <= kTurnNowMetres + kTurnNowSeconds * speed;
            break;
        }
    }
    return n;
}

}  // namespace hw
