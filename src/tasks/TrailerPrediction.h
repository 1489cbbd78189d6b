#pragma once
// Where a towed trolley goes while its truck reverses with the steering held as it is.
//
// A kinematic model: the truck turns about its rear axle (bicycle model, wheelbase W, front
// wheels at the steer angle), the hitch sits c behind the rear axle, and the trolley's axle
// follows the hitch at the drawbar length L without sliding sideways (each step moves the axle
// straight towards where the hitch went, keeping L). Speed does not enter: the path is a
// function of distance. The trolley's effective axle is the middle of its wheels.
#include <vector>

#include "platform/core/Math.h"

namespace hw {

class PlayerVehicle;
class TrailerHitch;

struct TowState {
    Vec2 rearAxle{0};       // truck's rear axle centre on the ground (x, z)
    float heading = 0;      // truck's heading: forward is (sin, cos), radians
    float steer = 0;        // front wheels, radians, positive to the right
    float wheelBase = 4;    // front axle to rear axle
    float hitchBehind = 2;  // rear axle to hitch, along the truck
    Vec2 trolleyAxle{0};    // trolley's effective axle (x, z)
    float drawbar = 3;      // trolley axle to hitch
    float originAhead = 0;  // trolley's origin, ahead of its axle along the trolley
};

// Points of the trolley's origin every `spacing` metres of its travel, from where it stands
// to `metres` travelled backwards (fewer when the rig folds up and the trolley stops moving).
std::vector<Vec2> PredictReversingTrolley(const TowState& s, float metres, float spacing = 0.5f);

// The state of a truck and the trolley coupled to it, read from their objects. False when the
// trolley is not coupled to this truck or either has no wheels to take the geometry from.
bool ReadTowState(const PlayerVehicle& truck, const TrailerHitch& trolley, TowState& out);

}  // namespace hw
