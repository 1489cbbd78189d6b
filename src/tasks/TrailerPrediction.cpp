#include "tasks/TrailerPrediction.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/physics/RaycastVehicle.h"
#include "platform/vehicle/PlayerVehicle.h"
#include "platform/vehicle/TrailerHitch.h"

namespace hw {

namespace {

Vec2 Ground(Vec3 p) { return {p.x, p.z}; }
Vec2 Dir(float heading) { return {std::sin(heading), std::cos(heading)}; }

}  // namespace

std::vector<Vec2> PredictReversingTrolley(const TowState& s, float metres, float spacing) {
    std::vector<Vec2> out;
    if (!(metres > 0) || !(spacing > 0) || !(s.wheelBase > 0.1f) || !(s.drawbar > 0.1f)) return out;
    // Small truck steps: the error of the axle's chase is second order in the step.
    constexpr float kStep = 0.02f;
    const float turn = std::tan(std::clamp(s.steer, -1.2f, 1.2f)) / s.wheelBase;
    Vec2 rear = s.rearAxle;
    float heading = s.heading;
    Vec2 axle = s.trolleyAxle;
    auto origin = [&](Vec2 a, Vec2 hitch) {
        const Vec2 u = hitch - a;
        const float len = glm::length(u);
        return len > 1e-6f ? a + u * (s.originAhead / len) : a;
    };
    Vec2 hitch = rear - Dir(heading) * s.hitchBehind;
    out.push_back(origin(axle, hitch));
    float travelled = 0;
    float nextMark = spacing;
    // A folded rig pushes its trolley sideways only: give up after four times the distance.
    const int maxSteps = static_cast<int>(4.0f * metres / kStep) + 1;
    for (int i = 0; i < maxSteps && travelled < metres; ++i) {
        // Backwards along the arc of the rear axle.
        const float dTheta = -kStep * turn;
        if (std::abs(turn) > 1e-6f) {
            const float r = 1.0f / turn;  // signed radius; centre to the right for r > 0
            const Vec2 right(std::cos(heading), -std::sin(heading));
            const Vec2 centre = rear + right * r;
            const float c = std::cos(dTheta), sn = std::sin(dTheta);
            const Vec2 rel = rear - centre;
            // Rotating by dTheta about the centre (clockwise for positive angles, seen from
            // above with x east and z north) keeps the heading tangent to the arc.
            rear = centre + Vec2(rel.x * c + rel.y * sn, -rel.x * sn + rel.y * c);
            heading += dTheta;
        } else {
            rear -= Dir(heading) * kStep;
        }
        hitch = rear - Dir(heading) * s.hitchBehind;
        const Vec2 toHitch = hitch - axle;
        const float len = glm::length(toHitch);
        if (len < 1e-6f) break;
        const Vec2 moved = hitch - toHitch * (s.drawbar / len);
        travelled += glm::length(moved - axle);
        axle = moved;
        while (travelled >= nextMark && nextMark <= metres + 1e-4f) {
            out.push_back(origin(axle, hitch));
            nextMark += spacing;
        }
    }
    return out;
}

bool ReadTowState(const PlayerVehicle& truck, const TrailerHitch& trolley, TowState& out) {
    if (trolley.vehicle() != &truck) return false;
    const RaycastVehicle* rv = truck.raycastVehicle();
    if (!rv || rv->wheelCount() == 0 || trolley.wheels.empty()) return false;
    Vec3 front(0), rear(0);
    int nf = 0, nr = 0;
    for (int i = 0; i < rv->wheelCount(); ++i) {
        const WheelSetup& w = rv->setup(i);
        (w.front ? front : rear) += w.position;
        (w.front ? nf : nr) += 1;
    }
    if (nf == 0 || nr == 0) return false;
    front /= static_cast<float>(nf);
    rear /= static_cast<float>(nr);
    const Transform& t = truck.transform();
    const Vec3 fwd = t.forward();
    out.heading = std::atan2(fwd.x, fwd.z);
    out.rearAxle = Ground(t.TransformPoint(rear));
    out.wheelBase = front.z - rear.z;
    out.hitchBehind = rear.z - truck.hitchPoint.z;
    out.steer = truck.steerAngle() * 3.14159265f / 180.0f;

    Vec3 axle(0);
    for (const VehicleWheel& w : trolley.wheels) axle += w.position;
    axle /= static_cast<float>(trolley.wheels.size());
    const Transform& tt = trolley.transform();
    out.trolleyAxle = Ground(tt.TransformPoint(axle));
    out.drawbar = glm::length(Vec2(trolley.hitchPoint.x - axle.x, trolley.hitchPoint.z - axle.z));
    out.originAhead = -axle.z;
    return out.wheelBase > 0.1f && out.drawbar > 0.1f;
}

}  // namespace hw
