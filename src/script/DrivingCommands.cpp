// Play-script commands for driving: the script is one more input source of the truck (see
// DrivingControl), so scripted driving goes through the same mixing as the player's keys.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include "app/DrivingControl.h"
#include "app/DrivingFrontEnd.h"
#include "script/Script.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/spline/PathSpline.h"
#include "platform/vehicle/ControlScheme.h"
#include "platform/vehicle/PlayerVehicle.h"
#include "platform/vehicle/TrailerHitch.h"

namespace hw {
namespace {
// No map reaches this far from its centre (metres); a goal beyond is a typing slip.
constexpr double kFarthestGoal = 10000.0;

// Only the ground coordinates are printed; the height is dropped. Callers holding a Vec2 goal pass
// Vec3(goal.x, 0, goal.y), because the y of a ground Vec2 carries the world's z.
std::string Where(Vec3 p) { return "(" + Fixed(p.x) + ", " + Fixed(p.z) + ")"; }

// Throws instead of returning null, so callers use the reference without a test. It belongs in the
// run step of a command, not in its load check, because the truck may not exist while the script
// is loaded.
PlayerVehicle& Vehicle(const ScriptEnv& env) {
    PlayerVehicle* v = PlayerVehicle::Active();
    if (!v) {
        // A script starts before the first frame, when the start scene is not built yet.
        const bool early = env.world->frame() == 0 || env.world->SceneLoadPending();
        throw ScriptFailure(std::string("no player vehicle is driving in this scene") +
                            (early ? " yet (the scene loads in the next frame: let a frame pass first)" : ""));
    }
    return *v;
}

// args[0] is the command word, so index 1 is the first argument. The index is not checked here;
// the argument counts given at registration must cover it.
DrivingControl::Control ControlArg(const ScriptLine& l, std::size_t index) {
    if (auto c = DrivingControl::ParseControl(l.args[index])) return *c;
    throw ScriptFailure("unknown control \"" + l.args[index] + "\" (throttle, brake, steer, handbrake, nitro or horn)");
}

// Expects the control's name right before its value, as the message quotes args[index - 1].
// Throttle and steer take -1..1, the others 0..1, so -0.5 passes for steer and fails for brake.
float ControlValue(const ScriptLine& l, std::size_t index, DrivingControl::Control c) {
    const double v = ParseNumber(l, index);
    const double low = c == DrivingControl::Control::Throttle || c == DrivingControl::Control::Steer ? -1 : 0;
    // Written as a negated range test so that NaN, for which every comparison is false, is refused
    // too.
    if (!(v >= low && v <= 1)) throw ScriptFailure("the value of " + l.args[index - 1] + " must lie in " + Fixed(low, 0) + "..1");
    return static_cast<float>(v);
}

// Drives along `points` until the truck has arrived and stands (or rolls at walking pace),
// failing after `timeout` seconds of game time with where the truck got to.
ScriptWait DriveUntilArrived(ScriptEnv& env, std::vector<Vec2> points, float speedKmh, const std::string& what) {
    // Looked up first: without a truck this throws before the autopilot has been given anything.
    PlayerVehicle& v = Vehicle(env);
    float length = 0;
    Vec2 from(v.transform().position().x, v.transform().position().z);
    // std::exchange yields the previous point and stores the current one, so the sum includes the
    // stretch from the truck to the first point. A truck at (0, 0) with points (3, 4) and (3, 10)
    // gives 5 + 6 = 11 m.
    for (const Vec2& p : points) length += glm::length(p - std::exchange(from, p));
    // Generous: a quarter of the speed limit on average, plus time to start and stop.
    const double timeout = length / std::max(speedKmh / 3.6 * 0.25, 0.5) + 30.0;
    // For 100 m at 30 km/h the assumed average is 30 / 3.6 * 0.25 = 2.08 m/s, which gives 48 + 30
    // = 78 s. Limits under 7.2 km/h all count as 0.5 m/s, which keeps the division away from zero.
    const double until = Time::time() + timeout;
    // Copied before the points are moved away below; the returned wait needs it for its message.
    // The list must not be empty, since back() has no meaning then.
    const Vec2 goal = points.back();
    DrivingControl& driving = DrivingControl::Of(*env.world);
    driving.DriveAlong(std::move(points), speedKmh);
    driving.Apply();
    // The wait runs after this function has returned, so it holds copies of the locals; env is
    // held by reference and must outlive it. It answers false to be asked again and true when
    // done, and throws on failure. The vehicle is looked up afresh on each call, so no pointer is
    // kept across frames.
    return [&env, until, timeout, goal, what] {
        DrivingControl& d = DrivingControl::Of(*env.world);
        PlayerVehicle* vehicle = PlayerVehicle::Active();
        if (!vehicle) {
            d.StopAutopilot();
            throw ScriptFailure("the player vehicle went away while driving " + what);
        }
        // Arrival alone does not end the command: the truck must also be slower than 2 km/h, so
        // the next command does not start with it still rolling at speed. This test comes before
        // the deadline, so arriving on the very call where time runs out still succeeds.
        if (d.AutopilotArrived() && vehicle->speedKmh() < 2.0f) {
            d.StopAutopilot();
            d.ReleaseScriptControls();
            d.Apply();
            return true;
        }
        if (Time::time() >= until) {
            d.StopAutopilot();
            d.ReleaseScriptControls();
            const Vec3 p = vehicle->transform().position();
            throw ScriptFailure("did not arrive " + what + " within " + Fixed(timeout, 0) + " s of game time; the truck is at " +
                                Where(p) + ", " + Fixed(glm::length(Vec2(p.x, p.z) - goal)) + " m from the end, at " +
                                Fixed(vehicle->speedKmh()) + " km/h");
        }
        return false;
    };
}

// FNV-1a over the raw bits: two runs agree only when every float is the same to the bit.
std::uint64_t HashFloats(const std::vector<float>& values) {
    std::uint64_t h = 1469598103934665603ull;
    for (float f : values) {
        std::uint32_t bits = 0;
        // Copies the float's representation, as reading it through a pointer of another type would
        // be undefined. Values that compare equal can still differ here: 0.0 and -0.0 give
        // different bits.
        std::memcpy(&bits, &f, sizeof bits);
        for (int i = 0; i < 4; ++i) {
            // Takes the bytes from lowest to highest by shifting, so the result does not depend on
            // the machine's byte order.
            h ^= (bits >> (8 * i)) & 0xffu;
            // The unsigned product wraps round at 64 bits, which is well defined and part of the
            // hash.
            h *= 1099511628211ull;
        }
    }
    return h;
}

}  // namespace

// Each entry gives the command's name, its usage, its help text, the least and greatest number of
// arguments, the function that runs it and, for some, a check made at loading. A run function
// returns nullptr when it is finished at once, or a wait that is asked until it answers true. The
// run functions parse their arguments again, since a check hands nothing on.
void AddDrivingCommands() {
    // CONTROL and its value, checked when the script is loaded.
    const auto checkControl = [](const ScriptLine& l) { ControlValue(l, 2, ControlArg(l, 1)); };
    ScriptCommands::Add({"hold", "hold CONTROL X SECONDS",
                         "holds throttle (-1..1), brake (0..1), steer (-1..1), handbrake, nitro or horn (0|1) at X for SECONDS of "
                         "game time, then lets it go",
                         3, 3, [](const ScriptLine& l, ScriptEnv& env) -> ScriptWait {
                             const auto control = ControlArg(l, 1);
                             const float value = ControlValue(l, 2, control);
                             const double seconds = ParseNumber(l, 3);
                             // checkControl looks only at the control and its value, so the
                             // duration is tested here, when the command runs. The negated form
                             // refuses NaN as well.
                             if (!(seconds >= 0)) throw ScriptFailure("SECONDS must not be negative");
                             DrivingControl& d = DrivingControl::Of(*env.world);
                             d.StopAutopilot();
                             d.SetScriptControl(control, value);
                             d.Apply();
                             const double until = Time::time() + seconds;
                             return [&env, control, until] {
                                 // The small tolerance absorbs rounding in the summed game time:
                                 // with an end at 2.5, a clock at 2.49999999 counts as there
                                 // instead of holding the control for one more frame. With SECONDS
                                 // 0 the first call already lets go.
                                 if (Time::time() + 1e-7 < until) return false;
                                 DrivingControl& dc = DrivingControl::Of(*env.world);
                                 // Only this control goes back to 0, so others set by set-control
                                 // stay. After "set-control throttle 0.5" and "hold steer 0.2 2",
                                 // the steering is let go after two seconds and the throttle
                                 // remains. Holding a control that was set before also ends at 0,
                                 // not at its earlier value.
                                 dc.SetScriptControl(control, 0);
                                 dc.Apply();
                                 return true;
                             };
                         },
                         checkControl});
    ScriptCommands::Add({"set-control", "set-control CONTROL X",
                         "sets a control (as hold does) and keeps it until changed; combine with hold", 2, 2,
                         [](const ScriptLine& l, ScriptEnv& env) -> ScriptWait {
                             const auto control = ControlArg(l, 1);
                             DrivingControl& d = DrivingControl::Of(*env.world);
                             d.StopAutopilot();
                             // The value is parsed before it is handed over, so a bad one throws
                             // without changing the control.
                             d.SetScriptControl(control, ControlValue(l, 2, control));
                             d.Apply();
                             return nullptr;
                         },
                         checkControl});
    ScriptCommands::Add({"release-controls", "release-controls", "lets go of every scripted control", 0, 0,
                         [](const ScriptLine&, ScriptEnv& env) -> ScriptWait {
                             DrivingControl& d = DrivingControl::Of(*env.world);
                             d.StopAutopilot();
                             d.ReleaseScriptControls();
                             d.Apply();
                             return nullptr;
                         }});
    ScriptCommands::Add({"drive-to", "drive-to X Z [KMH]",
                         "the autopilot drives the truck to (X, Z) on the ground and stops there (speed limit KMH, "
                         "default 30); fails after a generous time",
                         2, 3, [](const ScriptLine& l, ScriptEnv& env) -> ScriptWait {
                             // The second component of the Vec2 is the world's Z, not a height.
                             const Vec2 goal(static_cast<float>(ParseNumber(l, 1)), static_cast<float>(ParseNumber(l, 2)));
                             const float kmh = l.args.size() > 3 ? static_cast<float>(ParseNumber(l, 3)) : 30.0f;
                             if (!(kmh > 0)) throw ScriptFailure("KMH must be above 0");
                             // A single point makes the measured length, and with it the time
                             // allowed, that of the straight line from the truck.
                             return DriveUntilArrived(env, {goal}, kmh, "at " + Where(Vec3(goal.x, 0, goal.y)));
                         },
                         [](const ScriptLine& l) {
                             // Beyond any map: the promised failure would take longer than a run.
                             for (std::size_t i : {1u, 2u})
                                 if (std::fabs(ParseNumber(l, i)) > kFarthestGoal)
                                     throw ScriptFailure(std::string(i == 1 ? "X" : "Z") + " is farther than any map reaches (" +
                                                         Fixed(kFarthestGoal, 0) + " m), found \"" + l.args[i] + "\"");
                             // The speed is optional, so it is parsed only when a fourth entry is
                             // present, counting the command word.
                             if (l.args.size() > 3 && !(ParseNumber(l, 3) > 0)) throw ScriptFailure("KMH must be above 0");
                         }});
    ScriptCommands::Add({"drive-path", "drive-path PATH [KMH]",
                         "the autopilot drives along the PathSpline at object PATH, from the point nearest the truck to its "
                         "end, and stops there (speed limit KMH, default 40)",
                         1, 2, [](const ScriptLine& l, ScriptEnv& env) -> ScriptWait {
                             PathSpline* spline = ObjectAt(env, l.args[1]).GetComponent<PathSpline>();
                             if (!spline) throw ScriptFailure("the object at " + l.args[1] + " has no PathSpline");
                             if (spline->ControlPointCount() < 2) throw ScriptFailure("the path at " + l.args[1] + " has fewer than two points");
                             const float kmh = l.args.size() > 2 ? static_cast<float>(ParseNumber(l, 2)) : 40.0f;
                             if (!(kmh > 0)) throw ScriptFailure("KMH must be above 0");
                             // The curve itself, a point every few metres from where the truck joins it.
                             const float start = spline->Project(Vehicle(env).transform().position()).fraction;
                             // Both the remaining length and the sampling below start at the
                             // truck's place on the curve, so the part already behind it is left
                             // out.
                             const float length = spline->Length();
                             // One point for every 3 m that remain: a 300 m path joined at
                             // fraction 0.25 leaves 225 m, hence 75 points.
                             const float wanted = length * (1.0f - start) / 3.0f;
                             // Converting NaN or a float beyond int's range to int is undefined,
                             // so the value is tested and clamped before the cast. The lower bound
                             // keeps the list from being empty when the truck already stands at
                             // the end; the upper one bounds the work on a huge path.
                             const int count = std::isfinite(wanted) ? static_cast<int>(std::clamp(wanted, 2.0f, 20000.0f)) : 2;
                             std::vector<Vec2> points;
                             // Starts at 1 because the point for 0 is where the truck joins. With
                             // start 0.25 and 75 points, the first lies at 0.26 and the last at 1,
                             // the end of the path.
                             for (int i = 1; i <= count; ++i) {
                                 const float f = start + (1.0f - start) * static_cast<float>(i) / static_cast<float>(count);
                                 // Rounding can carry the last fraction slightly above 1, so it is
                                 // capped at the end of the curve.
                                 const Vec3 p = spline->EvaluatePosition(std::min(f, 1.0f));
                                 points.emplace_back(p.x, p.z);
                             }
                             return DriveUntilArrived(env, std::move(points), kmh, "at the end of " + l.args[1]);
                         },
                         [](const ScriptLine& l) {
                             if (l.args.size() > 2 && !(ParseNumber(l, 2) > 0)) throw ScriptFailure("KMH must be above 0");
                         }});
    ScriptCommands::Add({"set-scheme", "set-scheme N",
                         "selects on-screen control scheme N: 0 buttons, 1 tilt, 2 steering wheel, 3 joystick", 1, 1,
                         [](const ScriptLine& l, ScriptEnv&) -> ScriptWait {
                             // The result of Set decides here, whatever the check at loading let
                             // through.
                             if (!ControlScheme::Set(ParseInt(l, 1))) throw ScriptFailure("there are schemes 0 to 3 only");
                             return nullptr;
                         },
                         [](const ScriptLine& l) {
                             if (ParseInt(l, 1) > 3) throw ScriptFailure("there are schemes 0 to 3 only");
                         }});
    ScriptCommands::Add({"expect-near", "expect-near PATH X Z R",
                         "the object at PATH stands within R metres of (X, Z) on the ground", 4, 4,
                         [](const ScriptLine& l, ScriptEnv& env) -> ScriptWait {
                             const Vec3 p = ObjectAt(env, l.args[1]).transform().position();
                             const Vec2 want(static_cast<float>(ParseNumber(l, 2)), static_cast<float>(ParseNumber(l, 3)));
                             const double r = ParseNumber(l, 4);
                             const double d = glm::length(Vec2(p.x, p.z) - want);
                             // A distance of exactly R passes and NaN fails. Height plays no part,
                             // so an object far above the spot still counts as near it.
                             if (!(d <= r))
                                 throw ScriptFailure("expected " + l.args[1] + " within " + Fixed(r) + " m of " +
                                                     Where(Vec3(want.x, 0, want.y)) + ", found it at " + Where(p) + ", " +
                                                     Fixed(d) + " m away");
                             return nullptr;
                         }});
    ScriptCommands::Add({"expect-speed-below", "expect-speed-below KMH", "the player vehicle is slower than KMH", 1, 1,
                         [](const ScriptLine& l, ScriptEnv& env) -> ScriptWait {
                             const double limit = ParseNumber(l, 1);
                             const float kmh = Vehicle(env).speedKmh();
                             // Tested once, at the moment the command runs, without waiting for
                             // the truck to slow down. The limit itself fails: at exactly 5 km/h,
                             // "expect-speed-below 5" throws.
                             if (!(kmh < limit))
                                 throw ScriptFailure("expected the truck below " + Fixed(limit) + " km/h, found " + Fixed(kmh) + " km/h");
                             return nullptr;
                         }});
    ScriptCommands::Add({"expect-speed-above", "expect-speed-above KMH", "the player vehicle is faster than KMH", 1, 1,
                         [](const ScriptLine& l, ScriptEnv& env) -> ScriptWait {
                             const double limit = ParseNumber(l, 1);
                             const float kmh = Vehicle(env).speedKmh();
                             // Strict as well, so a truck at exactly the limit fails both this
                             // test and expect-speed-below.
                             if (!(kmh > limit))
                                 throw ScriptFailure("expected the truck above " + Fixed(limit) + " km/h, found " + Fixed(kmh) + " km/h");
                             return nullptr;
                         }});
    ScriptCommands::Add({"press-drive", "press-drive coupling|scheme",
                         "presses a driving key as the window does: coupling (H, the pad's Y) couples or uncouples "
                         "the trolley as the player means it, scheme (C) picks the next on-screen scheme and stores it", 1, 1,
                         [](const ScriptLine& l, ScriptEnv& env) -> ScriptWait {
                             // The word is compared exactly, case included, and only when the
                             // command runs; a misspelt one does not stop the script from loading.
                             if (l.args[1] == "coupling")
                                 DrivingFrontEnd::ToggleCoupling(*env.world);
                             else if (l.args[1] == "scheme")
                                 DrivingFrontEnd::NextScheme();
                             else
                                 throw ScriptFailure("\"" + l.args[1] + "\" is neither coupling nor scheme");
                             return nullptr;
                         }});
    ScriptCommands::Add({"expect-coupled", "expect-coupled PATH true|false",
                         "the trailer at PATH is (not) coupled to a vehicle", 2, 2,
                         [](const ScriptLine& l, ScriptEnv& env) -> ScriptWait {
                             const bool want = ParseBool(l, 2);
                             // The hitch is searched for through the object's children, so PATH
                             // can name the trailer's root object.
                             TrailerHitch* hitch = ObjectAt(env, l.args[1]).GetComponentInChildren<TrailerHitch>(true);
                             if (!hitch) throw ScriptFailure("the object at " + l.args[1] + " has no TrailerHitch");
                             if (hitch->isAttached() != want)
                                 throw ScriptFailure("expected " + l.args[1] + (want ? " coupled" : " loose") + ", found it " +
                                                     (hitch->isAttached() ? "coupled" : "loose"));
                             return nullptr;
                         }});
    ScriptCommands::Add({"log-pose", "log-pose PATH",
                         "logs the position, rotation and velocity of the object at PATH with a hash of their bits "
                         "(runs that drive alike log the same hash)",
                         1, 1, [](const ScriptLine& l, ScriptEnv& env) -> ScriptWait {
                             GameObject& o = ObjectAt(env, l.args[1]);
                             const Vec3 p = o.transform().position();
                             const Quat q = o.transform().rotation();
                             // The order and number of these floats are part of the hash: changing
                             // either makes new hashes incomparable with those logged before.
                             std::vector<float> bits{p.x, p.y, p.z, q.w, q.x, q.y, q.z};
                             // An object without a Rigidbody is hashed over its 7 pose values, one
                             // with it over 13, so a difference in motion alone shows even where
                             // the poses agree.
                             if (const Rigidbody* rb = o.GetComponent<Rigidbody>()) {
                                 const Vec3 v = rb->velocity(), w = rb->angularVelocity();
                                 bits.insert(bits.end(), {v.x, v.y, v.z, w.x, w.y, w.z});
                             }
                             char hash[24];
                             // Sixteen zero-padded hex digits and the terminator take 17 of the 24
                             // bytes. The cast matches the format, as uint64_t is a different type
                             // on some platforms.
                             std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(HashFloats(bits)));
                             // The position is rounded to three decimals for reading, so two runs
                             // can print the same position and still differ in the hash; compare
                             // the hash.
                             Log::Info("pose of " + l.args[1] + " at " + Fixed(Time::time(), 2) + " s: position (" + Fixed(p.x, 3) +
                                       ", " + Fixed(p.y, 3) + ", " + Fixed(p.z, 3) + "), hash " + hash);
                             return nullptr;
                         }});
}

}  // namespace hw
