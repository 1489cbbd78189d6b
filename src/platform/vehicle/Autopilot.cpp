#include "platform/vehicle/Autopilot.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/vehicle/PlayerVehicle.h"

namespace hw {

void Autopilot::DriveTo(Vec2 p) { DriveAlong({p}); }

void Autopilot::DriveAlong(std::vector<Vec2> points) {
    path_ = std::move(points);
    segment_ = 0;
    done_ = path_.empty();
    remaining_ = 0;
    started_ = false;
}

void Autopilot::Stop() {
    path_.clear();
    after_.clear();
    done_ = true;
    remaining_ = 0;
}

VehicleInput Autopilot::Update(const PlayerVehicle& vehicle) {
    VehicleInput in;
    const Transform& t = vehicle.transform();
    const Vec3 pos3 = t.position();
    const Vec2 pos(pos3.x, pos3.z);
    // Speeds and headings are those of the way the vehicle travels: backwards in reverse.
    const float way = settings_.reverse ? -1.0f : 1.0f;
    const float speed = vehicle.forwardSpeed() * way;
    if (done_ || path_.empty()) {
        in.brake = std::abs(speed) > 0.2f ? 1.0f : 0.0f;
        in.handbrake = std::abs(speed) <= 0.2f;
        return in;
    }
    if (!started_) {
        // The path starts where the vehicle stands.
        path_.insert(path_.begin(), pos);
        started_ = true;
        // Path length from each point to the end, once: summing it every step would cost a
        // long route (a few laps of a ring road) more than the physics.
        after_.assign(path_.size(), 0.0f);
        for (std::size_t s = path_.size() - 1; s-- > 0;) after_[s] = after_[s + 1] + glm::length(path_[s + 1] - path_[s]);
    }
    // Advance past segments whose end the vehicle has passed.
    auto project = [&](std::size_t s, float* along) {
        const Vec2 a = path_[s], b = path_[s + 1];
        const Vec2 ab = b - a;
        const float len2 = glm::dot(ab, ab);
        const float u = len2 > 1e-6f ? std::clamp(glm::dot(pos - a, ab) / len2, 0.0f, 1.0f) : 1.0f;
        *along = u;
        return a + ab * u;
    };
    float u = 0;
    while (segment_ + 1 < path_.size()) {
        project(segment_, &u);
        const bool last = segment_ + 2 == path_.size();
        if (u >= 1.0f && !last)
            ++segment_;
        else
            break;
    }
    const Vec2 onPath = project(segment_, &u);
    remaining_ = glm::length(path_[segment_ + 1] - onPath) + after_[segment_ + 1];
    const float toEnd = glm::length(path_.back() - pos);
    // Near the end along the path, not only on the ground: a path that loops or doubles back
    // passes close by its end long before it gets there.
    const bool nearEnd = remaining_ < 4 * settings_.arriveRadius;
    if (nearEnd && (toEnd < settings_.arriveRadius ||
                    (segment_ + 2 == path_.size() && u >= 1.0f && toEnd < 2 * settings_.arriveRadius))) {
        done_ = true;
        remaining_ = 0;
        in.brake = 1;
        return in;
    }

    // The pursuit point: look-ahead metres further along the path.
    float ahead = settings_.lookAhead + settings_.lookAheadPerSpeed * std::abs(speed);
    Vec2 goal = onPath;
    for (std::size_t s = segment_; s + 1 < path_.size(); ++s) {
        const Vec2 from = s == segment_ ? onPath : path_[s];
        const float len = glm::length(path_[s + 1] - from);
        if (len >= ahead) {
            goal = from + (path_[s + 1] - from) * (ahead / len);
            ahead = 0;
            break;
        }
        ahead -= len;
        goal = path_[s + 1];
    }
    const Vec3 fwd3 = t.forward() * way;
    const float heading = std::atan2(fwd3.x, fwd3.z);
    const Vec2 d = goal - pos;
    const float ld = std::max(glm::length(d), 0.1f);
    float alpha = std::atan2(d.x, d.y) - heading;  // positive: the goal is to the right
    while (alpha > 3.14159265f) alpha -= 6.2831853f;
    while (alpha < -3.14159265f) alpha += 6.2831853f;
    const float wheelBase = std::max(vehicle.wheelBase(), 1.0f);
    const float delta = std::atan(2.0f * wheelBase * std::sin(alpha) / ld);
    const float maxSteer =
        std::max(vehicle.maxSteerAngle * vehicle.CrawlLockFactor(std::abs(speed) * 3.6f), 1.0f) * 3.14159265f / 180.0f;
    // Backing up, the front wheels swing the tail the other way.
    in.steer = std::clamp(delta / maxSteer, -1.0f, 1.0f) * way;

    // Speed: the limit, less in bends, and a planned stop at the last point.
    float target = settings_.speedLimitKmh / 3.6f;
    target *= 1.0f - 0.5f * std::abs(in.steer);
    target = std::min(target, std::sqrt(2.0f * settings_.braking * std::max(remaining_ - settings_.arriveRadius * 0.5f, 0.0f)) + 1.0f);
    if (std::abs(alpha) > 1.6f) target = std::min(target, 3.0f);  // turning round: crawl
    const float error = target - speed;
    if (error >= 0)
        in.throttle = std::clamp(error * 0.4f, 0.0f, 1.0f) * way;
    else if (error < -1.5f)
        in.brake = std::clamp(-error * 0.3f, 0.0f, 1.0f);
    return in;
}

}  // namespace hw
