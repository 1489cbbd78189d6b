#pragma once
// A driver for play scripts and demos: drives the vehicle to a point on the ground (X, Z) or
// along a list of points, steering by pure pursuit (aim at a point a speed-dependent distance
// ahead on the path) and keeping under a speed limit, slowing for bends and for the last point.
// Produces a VehicleInput each step; the caller hands it to the vehicle. In reverse it backs
// along the path the same way, the tail leading.
#include <vector>

#include "platform/core/Math.h"
#include "platform/vehicle/VehicleInput.h"

namespace hw {

class PlayerVehicle;

class Autopilot {
public:
    struct Settings {
        float speedLimitKmh = 40;
        float lookAhead = 6;          // metres, at a standstill
        float lookAheadPerSpeed = 0.6f;  // extra metres per m/s
        float arriveRadius = 3;       // the last point counts as reached this close
        float braking = 3;            // m/s² planned for the stop at the end
        bool reverse = false;         // drive the path backwards: the tail first, steering mirrored
    };

    Autopilot() = default;
    explicit Autopilot(Settings s) : settings_(s) {}

    void DriveTo(Vec2 pointXZ);
    void DriveAlong(std::vector<Vec2> pointsXZ);
    void Stop();
    bool Done() const { return done_; }
    Settings& settings() { return settings_; }
    // Distance left along the path from the vehicle's projection, in metres.
    float RemainingDistance() const { return remaining_; }

    VehicleInput Update(const PlayerVehicle& vehicle);

private:
    Settings settings_;
    std::vector<Vec2> path_;
    std::vector<float> after_;  // path length from path_[i] to the end, made at the start
    std::size_t segment_ = 0;  // the vehicle is on path_[segment_] -> path_[segment_ + 1]
    bool done_ = true;
    float remaining_ = 0;
    bool started_ = false;
};

}  // namespace hw
