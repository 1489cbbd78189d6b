// Play-script commands for the tasks of the play scene: putting the truck before a task's start
// volume, driving into an object, and taking a task's path as a player would, reversing where
// the path doubles back (backing into a dock).
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/DrivingControl.h"
#include "script/Script.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/spline/PathSpline.h"
#include "platform/vehicle/PlayerVehicle.h"
#include "platform/vehicle/TrailerHitch.h"

namespace hw {
namespace {

// Looks the truck up afresh on each call and turns a missing one into a ScriptFailure, so callers
// can use the reference without a null test. The wait in DriveLegs asks PlayerVehicle::Active()
// itself instead, because it has to stop the autopilot before it fails.
PlayerVehicle& Truck() {
    PlayerVehicle* v = PlayerVehicle::Active();
    if (!v) throw ScriptFailure("no player truck in this scene");
    return *v;
}

// An argument left out gives `fallback`. Arguments count from 1 here: PATH is 1, so the optional
// KMH of the drive commands is 2. Those commands also call this in their checking lambda and drop
// the result, just for the exception.
float Kmh(const ScriptLine& l, std::size_t index, float fallback) {
    if (l.args.size() <= index) return fallback;
    const double kmh = ParseNumber(l, index);
    // Written as a negated comparison so that NaN is refused too; `kmh <= 0` would let it through.
    if (!(kmh > 0)) throw ScriptFailure("KMH must be above 0");
    return static_cast<float>(kmh);
}

// Clears the spin as well as the speed, or a body moved while turning would go on turning at its
// new place. A null body is passed over, so a trailer without a Rigidbody can still be moved.
void StandStill(Rigidbody* body) {
    if (!body) return;
    body->SetVelocity(Vec3(0));
    body->SetAngularVelocity(Vec3(0));
}

// Puts the truck, standing still, at `place` (its height taken from the ground there) facing
// `along` (level, unit). A coupled trailer comes along, where it was behind the truck, so the
// coupling does not yank the truck back across the map.
void PlaceTruck(ScriptEnv& env, Vec3 place, Vec3 along) {
    PlayerVehicle& truck = Truck();
    Transform& t = truck.transform();
    // On the ground there: a ray down from well above (the truck's own colliders left out), so a
    // slope never buries the wheels.
    RaycastHit hit;
    QueryFilter filter;
    filter.ignoreBody = truck.body();
    // The ray starts 200 m above the higher of the target and the truck's present height. With the
    // target at 5 m and the truck at 30 m it starts at 230 m and reaches down to -770 m. If it
    // hits nothing, the height the caller gave is kept.
    const Vec3 above(place.x, std::max(place.y, t.position().y) + 200.0f, place.z);
    if (PhysicsWorld::Of(*env.world).Raycast(above, Vec3(0, -1, 0), 1000.0f, hit, filter)) place.y = hit.point.y;
    place.y += 1.2f;
    // The old pose has to be read before the truck is moved: the loop below works out each
    // trailer's offset from it.
    const Vec3 fromPosition = t.position();
    const Quat fromRotation = t.rotation();
    // Yaw is measured from +Z towards +X, so `along` = (1, 0, 0) gives 90 degrees. Pitch and roll
    // are 0, so the truck is set down level even where the ground slopes.
    const Quat rotation = QuatFromEulerDegrees({0, glm::degrees(std::atan2(along.x, along.z)), 0});
    t.SetPosition(place);
    t.SetRotation(rotation);
    StandStill(truck.body());
    for (GameObject* o : env.world->FindAllWithTag("Trailer")) {
        TrailerHitch* hitch = o->GetComponent<TrailerHitch>();
        // Objects with the tag that are not hitched to this truck stay where they are.
        if (!hitch || hitch->vehicle() != &truck) continue;
        // The turn from the old heading to the new one, applied both to the trailer's offset and
        // to its own rotation, which keeps the angle at the coupling. Leaving heights aside: a
        // truck at the origin facing +Z with its trailer at (0, -8), put at (100, 50) facing +X,
        // gets the trailer at (92, 50). The trailer has no ground ray of its own; its height
        // follows from the truck's.
        const Quat turn = rotation * glm::inverse(fromRotation);
        o->transform().SetPosition(place + turn * (o->transform().position() - fromPosition));
        o->transform().SetRotation(turn * o->transform().rotation());
        StandStill(o->GetComponent<Rigidbody>());
    }
}

// A stretch of the drive taken wholly forwards or wholly backwards. The points are world x and z
// with the height dropped, so a point's y is the world's z. DriveLegs reads the last point as the
// goal, so the list must not be empty.
struct Leg {
    std::vector<Vec2> points;
    bool reverse = false;
};

// The control points where the path doubles back: the way on turns by more than 120 degrees.
// One look at the control points (a path may have a million).
std::vector<int> Reversals(const PathSpline& path) {
    std::vector<int> out;
    const std::vector<Vec3>& points = path.ControlPoints();
    // The first and last points have no turn and are left out. The bound is written as `i + 1 <
    // size` because `size - 1` would wrap round for an empty list.
    for (std::size_t i = 1; i + 1 < points.size(); ++i) {
        const Vec3 a = points[i - 1], b = points[i], c = points[i + 1];
        const Vec2 u(b.x - a.x, b.z - a.z), v(c.x - b.x, c.z - b.z);
        const float lu = glm::length(u), lv = glm::length(v);
        // The cosine of 120 degrees is -0.5, and multiplying by both lengths saves normalizing.
        // Going 10 m out and 10 m straight back gives -100 < -50, a reversal; a right-angle bend
        // gives 0 and is none. Steps of a millimetre or less have no usable direction and are
        // skipped.
        if (lu > 1e-3f && lv > 1e-3f && glm::dot(u, v) < -0.5f * lu * lv) out.push_back(static_cast<int>(i));
    }
    return out;
}

// The path from the truck's place on it to its end, a point every 3 m, cut into legs where it
// doubles back; the legs after each reversal are driven backwards, then forwards again.
std::vector<Leg> LegsOf(const PathSpline& path, Vec3 truck) {
    const float start = path.Project(truck).fraction;
    std::vector<float> cuts;
    for (int i : Reversals(path)) {
        const float f = path.ControlPointFraction(i);
        // Reversals the truck has already passed would give legs that run back along the path, so
        // only those ahead of it cut the path.
        if (f > start) cuts.push_back(f);
    }
    // The path's end closes the last leg, so there is at least one leg even on a path that never
    // doubles back.
    cuts.push_back(1.0f);
    std::vector<Leg> legs;
    float from = start;
    // The first leg is driven forwards wherever on the path the truck joins it; from there the
    // direction flips at each cut. Starting at 0.1 with cuts at 0.6, 0.8 and 1, the truck goes
    // forwards to 0.6, backwards to 0.8 and forwards to the end.
    bool reverse = false;
    for (float to : cuts) {
        const float metres = path.Length() * (to - from);
        // A 60 m leg gets 20 points and a 4 m leg the minimum of 2; the cap of 20000 is reached at
        // 60 km. A length that is not finite is caught first, since casting NaN to int is
        // undefined.
        const int count = std::isfinite(metres) ? static_cast<int>(std::clamp(metres / 3.0f, 2.0f, 20000.0f)) : 2;
        Leg leg;
        leg.reverse = reverse;
        std::vector<float> fractions;
        // Counting from 1 leaves out the leg's starting point, where the truck already is, and
        // puts the last point at `to`. The min keeps rounding from pushing a fraction past 1.
        for (int i = 1; i <= count; ++i)
            fractions.push_back(std::min(from + (to - from) * static_cast<float>(i) / static_cast<float>(count), 1.0f));
        std::vector<Vec3> positions;
        path.EvaluatePositions(fractions, positions);
        for (const Vec3& p : positions) leg.points.emplace_back(p.x, p.z);
        legs.push_back(std::move(leg));
        from = to;
        reverse = !reverse;
    }
    return legs;
}

// Includes the stretch from `from` to the first point, so a leg of a single point still has a
// length. `from` is a copy that moves along the points; with no points the result is 0.
float LengthFrom(Vec2 from, const std::vector<Vec2>& points) {
    float length = 0;
    for (const Vec2& p : points) {
        length += glm::length(p - from);
        from = p;
    }
    return length;
}

// Drives the legs one after the other, each until the truck has arrived and stands; fails after
// a generous time per leg, saying where the truck got to. With `task` set, the drive also ends
// (letting go of the controls) in the frame that object is switched off: the task is done.
ScriptWait DriveLegs(ScriptEnv& env, std::vector<Leg> legs, float kmh, float reverseKmh, std::string what,
                     Ref<GameObject> task = {}) {
    // Held by shared pointer because both `begin` and the returned wait change it after this
    // function has returned. There must be at least one leg, as `begin` reads the first one
    // straight away.
    struct State {
        std::vector<Leg> legs;
        std::size_t at = 0;
        double until = 0, timeout = 0;
    };
    auto state = std::make_shared<State>();
    state->legs = std::move(legs);
    World* world = env.world;
    // Starts the leg at `state->at`: sets its time limit from where the truck is now, then hands
    // its points to the autopilot. It runs once here and again from the wait for each further leg,
    // so `at` must be moved on before the call.
    const auto begin = [state, world, kmh, reverseKmh] {
        const Leg& leg = state->legs[state->at];
        const Vec3 p = Truck().transform().position();
        const float limit = leg.reverse ? std::min(kmh, reverseKmh) : kmh;
        // Allows for a quarter of the speed limit, plus 30 s. 100 m at 36 km/h counts as 2.5 m/s,
        // so 40 + 30 = 70 s. The floor of 0.5 m/s takes over below 7.2 km/h and keeps a tiny limit
        // from giving an endless wait.
        state->timeout = LengthFrom(Vec2(p.x, p.z), leg.points) / std::max(limit / 3.6 * 0.25, 0.5) + 30.0;
        state->until = Time::time() + state->timeout;
        DrivingControl& d = DrivingControl::Of(*world);
        d.DriveAlong(leg.points, limit, leg.reverse);
        d.Apply();
    };
    // The first leg is under way before the wait is first polled, so a missing truck fails in the
    // command itself.
    begin();
    // Returns false to go on waiting and true when the drive is over, and throws when it has
    // failed. It must not be polled again after true: `at` may then be past the last leg.
    return [state, world, begin, what, task] {
        DrivingControl& d = DrivingControl::Of(*world);
        PlayerVehicle* truck = PlayerVehicle::Active();
        if (!truck) {
            d.StopAutopilot();
            throw ScriptFailure("the player truck went away while driving " + what);
        }
        // Tested before arrival, so a task that finishes in the middle of a leg ends the drive
        // whatever legs are left. Without a `task` this is false and only arrival or the time
        // limit counts.
        const bool taskDone = task && !task.Get()->activeInHierarchy();
        if (taskDone) {
            d.StopAutopilot();
            d.ReleaseScriptControls();
            d.Apply();
            return true;
        }
        // Arrival alone is not enough: the truck must also have slowed below 2 km/h, so that a leg
        // in the other direction does not begin while it is still rolling.
        if (d.AutopilotArrived() && truck->speedKmh() < 2.0f) {
            if (++state->at < state->legs.size()) {
                begin();
                return false;
            }
            d.StopAutopilot();
            d.ReleaseScriptControls();
            d.Apply();
            return true;
        }
        // Comes after the arrival test, so a truck that arrives in the frame its time runs out has
        // still succeeded.
        if (Time::time() >= state->until) {
            d.StopAutopilot();
            d.ReleaseScriptControls();
            const Vec3 p = truck->transform().position();
            const Vec2 goal = state->legs[state->at].points.back();
            throw ScriptFailure("did not arrive " + what + " (leg " + std::to_string(state->at + 1) + " of " +
                                std::to_string(state->legs.size()) + ") within " + Fixed(state->timeout) +
                                " s of game time; the truck is at (" + Fixed(p.x) + ", " + Fixed(p.z) + "), " +
                                Fixed(glm::length(Vec2(p.x, p.z) - goal)) + " m from the leg's end, at " +
                                Fixed(truck->speedKmh()) + " km/h");
        }
        return false;
    };
}

}  // namespace

// Each entry gives the name, the usage, the help, the least and greatest number of arguments, the
// function that runs the command and, for some, one that checks the line. The check gets no
// ScriptEnv, so it can judge only the arguments and not the scene. A command that finishes at once
// returns nullptr; the others return a wait.
void AddTaskCommands() {
    ScriptCommands::Add({"set-active", "set-active PATH true|false",
                         "switches the object at PATH on or off, as the scene would (to put the road's coins away, say, "
                         "so a balance shows a task's reward alone)",
                         2, 2,
                         [](const ScriptLine& l, ScriptEnv& env) -> ScriptWait {
                             ObjectAt(env, l.args[1]).SetActive(ParseBool(l, 2));
                             return nullptr;
                         }});
    ScriptCommands::Add({"wait-active", "wait-active PATH true|false SECONDS",
                         "lets frames pass until the object at PATH is (not) active in the hierarchy; fails after "
                         "SECONDS of real time",
                         3, 3,
                         [](const ScriptLine& l, ScriptEnv& env) -> ScriptWait {
                             const bool want = ParseBool(l, 2);
                             const double seconds = ParseNumber(l, 3);
                             // Real time, unlike the drives, whose limits are in game time.
                             const double until = Time::realtimeSinceStartup() + seconds;
                             // The path is resolved once and the object then held through a Ref,
                             // asked again at each poll, so an object that goes away gives a
                             // failure and not a stale pointer.
                             Ref<GameObject> object(&ObjectAt(env, l.args[1]));
                             const std::string path = l.args[1];
                             return [object, want, until, seconds, path] {
                                 GameObject* o = object.Get();
                                 if (!o) throw ScriptFailure("the object at " + path + " went away");
                                 // Looked at before the deadline, so even with SECONDS at 0 an
                                 // object already in the wanted state passes.
                                 if (o->activeInHierarchy() == want) return true;
                                 if (Time::realtimeSinceStartup() >= until)
                                     throw ScriptFailure("expected " + path + (want ? " active" : " inactive") + " within " +
                                                         Fixed(seconds) + " s of real time; it stayed " +
                                                         (want ? "inactive" : "active"));
                                 return false;
                             };
                         }});
    ScriptCommands::Add({"put-truck-behind", "put-truck-behind PATH METRES",
                         "puts the player's truck, standing still, METRES behind the object at PATH (against the "
                         "way it faces) and facing the same way, on the ground there: before a task's start volume. A "
                         "coupled trailer (tag Trailer) comes along behind it",
                         2, 2,
                         [](const ScriptLine& l, ScriptEnv& env) -> ScriptWait {
                             const Transform& at = ObjectAt(env, l.args[1]).transform();
                             Vec3 along = at.forward();
                             along.y = 0;
                             // An object facing straight up or down has no level direction, and
                             // normalizing a zero vector would give NaN; +Z stands in.
                             along = glm::length(along) < 1e-3f ? Vec3(0, 0, 1) : glm::normalize(along);
                             // With the object at (10, 50) facing +Z and METRES 20, the truck goes
                             // to (10, 30). The object's height is handed on too, and PlaceTruck
                             // replaces it with the ground's.
                             PlaceTruck(env, at.position() - along * static_cast<float>(ParseNumber(l, 2)), along);
                             return nullptr;
                         },
                         [](const ScriptLine& l) {
                             if (ParseNumber(l, 2) < 0) throw ScriptFailure("the distance cannot be negative");
                         }});
    ScriptCommands::Add({"put-truck-at", "put-truck-at X Z HEADING",
                         "puts the player's truck, standing still, at (X, Z) on the ground there, heading HEADING "
                         "degrees (0 north, 90 east). A coupled trailer (tag Trailer) comes along behind it",
                         3, 3,
                         [](const ScriptLine& l, ScriptEnv& env) -> ScriptWait {
                             const float heading = glm::radians(static_cast<float>(ParseNumber(l, 3)));
                             // The line names no height, so the truck's present one is passed; it
                             // remains only if the ray in PlaceTruck finds no ground.
                             const Vec3 place(static_cast<float>(ParseNumber(l, 1)), Truck().transform().position().y,
                                              static_cast<float>(ParseNumber(l, 2)));
                             // Heading 90 gives (1, 0, 0), which PlaceTruck turns back into a yaw
                             // of 90 degrees.
                             PlaceTruck(env, place, Vec3(std::sin(heading), 0, std::cos(heading)));
                             return nullptr;
                         },
                         [](const ScriptLine& l) {
                             for (std::size_t i = 1; i <= 2; ++i)
                                 if (std::abs(ParseNumber(l, i)) > 10000) throw ScriptFailure("a place within 10 km, please");
                             // Parsed only to have a bad number refused; there is no range to
                             // check, since sine and cosine wrap round.
                             ParseNumber(l, 3);
                         }});
    ScriptCommands::Add({"drive-into", "drive-into PATH [KMH]",
                         "the autopilot drives the truck to the object at PATH (a start volume, say) and stops there "
                         "(speed limit KMH, default 20)",
                         1, 2,
                         [](const ScriptLine& l, ScriptEnv& env) -> ScriptWait {
                             const Vec3 p = ObjectAt(env, l.args[1]).transform().position();
                             Truck();
                             // One forward leg with a single point, read once, so an object that
                             // moves is not followed. The reverse limit has no effect here, and as
                             // no `task` is passed, switching the object off does not end the
                             // drive.
                             return DriveLegs(env, {Leg{{Vec2(p.x, p.z)}, false}}, Kmh(l, 2, 20.0f), 20.0f,
                                              "at " + l.args[1]);
                         },
                         [](const ScriptLine& l) { Kmh(l, 2, 20.0f); }});
    ScriptCommands::Add({"drive-task", "drive-task PATH [KMH]",
                         "the autopilot takes the task path at PATH (the object with its PathSpline) as a player would: "
                         "from where the truck joins it, through its gates, to its end, backing up (at 8 km/h at "
                         "most) where the path doubles back; speed limit KMH, default 40. Ends when the truck stands "
                         "at the end, or at once, letting go of the controls, when the task is done and switches "
                         "the path off",
                         1, 2,
                         [](const ScriptLine& l, ScriptEnv& env) -> ScriptWait {
                             PathSpline* path = ObjectAt(env, l.args[1]).GetComponent<PathSpline>();
                             if (!path) throw ScriptFailure("the object at " + l.args[1] + " has no PathSpline");
                             if (path->ControlPointCount() < 2)
                                 throw ScriptFailure("the path at " + l.args[1] + " has fewer than two points");
                             // Cut from where the truck stands as the command starts; the legs are
                             // not worked out again on the way.
                             std::vector<Leg> legs = LegsOf(*path, Truck().transform().position());
                             Ref<GameObject> task(&path->gameObject());
                             // The 8 km/h is a ceiling, not a set speed: with KMH at 5 the
                             // backward legs are driven at 5 too.
                             return DriveLegs(env, std::move(legs), Kmh(l, 2, 40.0f), 8.0f, "at the end of " + l.args[1],
                                              task);
                         },
                         [](const ScriptLine& l) { Kmh(l, 2, 40.0f); }});
}

}  // namespace hw
