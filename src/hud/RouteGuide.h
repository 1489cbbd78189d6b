#pragma once
// What the play screen tells the player about the task being driven: which gate is next and how
// far it is along the route, where the guidance arrow points, and whether the stretch ahead is
// driven backwards (a dock, a gap at the kerb).
//
// RouteGuide follows the truck along the running task's path. It keeps its own place on the
// route and looks for the truck only a little behind and ahead of it, never across a point
// where the route doubles back until the truck has reached that point: where the way out and the
// way back lie side by side, the reading does not jump from one to the other. The arrow points
// at the route a short, speed-dependent distance ahead (so it leads round corners toward the
// next gate rather than across the houses), or straight at a missed gate while the missed-gate
// help points the truck's own arrow back at it.
//
// Finds the task paths once, at its first reading; each later reading costs no allocation
// except when a new task starts (its turnaround points are measured then). Main thread only.
#include <cstdint>
#include <vector>

#include "platform/core/GameObject.h"

namespace hw {

class ArrowFollowTargetManager;
class PathSpline;
class World;

struct RouteNow {
    bool running = false;  // a task's guidance is on
    const ArrowFollowTargetManager* guide = nullptr;
    const PathSpline* path = nullptr;
    std::int32_t gatesPassed = 0;
    std::int32_t gateCount = 0;
    bool toFinish = false;    // every gate passed: heading for the complete point
    bool missedGate = false;  // the truck went past a gate: the arrow points back at it
    Vec3 target{0.0f};        // the next gate (the complete point, the missed gate)
    float targetMetres = 0;   // the way left to it
    Vec3 guidePoint{0.0f};    // where the arrow points
    float bearingDegrees = 0; // of the guide point from the truck's heading, clockwise, -180..180
    float truckMetres = 0;    // the truck's place along the route
    float routeMetres = 0;    // the route's length
    bool backUp = false;      // the stretch the truck is on is driven backwards
    float turnaroundMetres = -1;  // the route doubles back this far ahead on this stretch (-1: it does not)
    // The next sharp bend of the route ahead (a street corner) and which way it goes (+1 right,
    // -1 left; 0: none begins within kTurnLookMetres). turnMetres is the way to where the truck
    // should start turning at full lock to come round it on the route: short of the bend's
    // middle by the radius the truck turns on at its speed (negative once past that point, while
    // the bend lies ahead). turnNow: time to turn the wheel, the truck within kTurnNowMetres plus
    // kTurnNowSeconds of its speed of that point, so a player who turns on the cue has the wheel
    // turned there.
    float turnMetres = -1;
    int turnSide = 0;
    bool turnNow = false;
    Vec3 truck{0.0f};
    float truckHeadingDegrees = 0;  // clockwise from north (+z)
};

class RouteGuide {
public:
    // The arrow's look-ahead along the route: metres at a standstill, and per m/s of speed.
    static constexpr float kLookAhead = 6.0f;
    static constexpr float kLookAheadPerSpeed = 0.6f;
    static constexpr float kBackingLookAhead = 4.0f;
    // How near the turnaround (metres) the truck counts as having reached it.
    static constexpr float kTurnaroundReach = 2.5f;
    // A bend counts as a turn when the way on swings by this much within kTurnSpan metres;
    // looked for this far ahead.
    static constexpr float kTurnDegrees = 40.0f;
    static constexpr float kTurnSpan = 14.0f;
    static constexpr float kTurnLookMetres = 60.0f;  // some 8 s ahead at 25 km/h
    static constexpr float kTurnNowMetres = 1.0f;
    static constexpr float kTurnNowSeconds = 0.8f;
    static constexpr float kCornerSpan = 40.0f;       // a bend's middle is looked for this far on from its start
    static constexpr float kDefaultTurnRadius = 8.0f; // for a truck with no vehicle to ask

    // This frame's reading (worked out once per frame of `world`).
    const RouteNow& Read(const World& world);

private:
    void Find(const World& world);
    void Start(const ArrowFollowTargetManager& guide, const PathSpline& path, Vec3 truck);
    void Track(const PathSpline& path, Vec3 truck);

    std::vector<Ref<ArrowFollowTargetManager>> guides_;
    bool found_ = false;
    std::uint64_t frame_ = ~std::uint64_t{0};
    RouteNow now_;

    // The task being followed, and where the truck is on its route.
    Ref<ArrowFollowTargetManager> following_;
    std::vector<float> turnarounds_;  // metres along the route where it doubles back
    std::size_t stage_ = 0;           // turnarounds reached
    float metres_ = 0;
};

// "240 m", "1.2 km": a distance as the play screen writes it, into `out` (which keeps its
// capacity); metres under 0 read as 0.
void DistanceText(float metres, char* out, std::size_t size);

}  // namespace hw
