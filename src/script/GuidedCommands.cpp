// The play-script command `follow-guidance`: a driver who knows nothing of the task but what
// the play screen shows it. It reads the guidance arrow's turn, the readout of the next gate and
// the cue under it from the play screen's objects, and the speed from the truck as the
// speedometer shows it, and works the pedals and the wheel from them: steer toward the arrow,
// slow for sharp turns and as the finish or a turnaround comes near, back up while the cue says
// so (the tail toward the arrow), and, when the truck has stuck against something, back off a
// little and try again, as a player would. It never looks at the task's path.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/DrivingControl.h"
#include "script/Script.h"
#include "hud/GuidanceDisplay.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/PlayerVehicle.h"

namespace hw {
namespace {

constexpr const char* kPanel = "Canvas/Guidance/Panel";
constexpr const char* kArrow = "Canvas/Guidance/Panel/Arrow";
constexpr const char* kDistance = "Canvas/Guidance/Panel/Distance";
constexpr const char* kCue = "Canvas/Guidance/Panel/Cue";

constexpr float kBackingKmh = 7.0f;
constexpr float kStuckSeconds = 2.5f;   // standing still this long while asking to move: stuck
constexpr float kBackOffSeconds = 1.8f; // then this long the other way

// The metres in a readout: the number before " m" or " km" that follows `after` ("Gate 3/8 · 240
// m" after "· "; "Stop in 12 m, then back up" after "in "). -1 when there is none.
float MetresIn(const std::string& text, const std::string& after) {
    const std::size_t at = text.find(after);
    if (at == std::string::npos) return -1.0f;
    const char* start = text.c_str() + at + after.size();
    char* end = nullptr;
    const double value = std::strtod(start, &end);
    if (end == start) return -1.0f;
    if (std::string_view(end).starts_with(" km")) return static_cast<float>(value * 1000.0);
    if (std::string_view(end).starts_with(" m")) return static_cast<float>(value);
    return -1.0f;
}

struct Reading {
    bool shown = false;
    float arrow = 0;          // degrees, clockwise from straight ahead
    float metres = -1;        // to the next gate or the finish
    bool finish = false;
    bool backUp = false;
    float stopIn = -1;        // the turnaround ahead
    std::string readout, cue;
};

Reading Read(World& world) {
    Reading r;
    GameObject* panel = world.Find(kPanel);
    if (!panel || !panel->activeInHierarchy()) return r;
    const GameObject* arrowObject = world.Find(kArrow);
    const GuidanceArrow* arrow = arrowObject ? arrowObject->GetComponent<GuidanceArrow>() : nullptr;
    const GameObject* distanceObject = world.Find(kDistance);
    const Text* distance = distanceObject ? distanceObject->GetComponent<Text>() : nullptr;
    const GameObject* cueObject = world.Find(kCue);
    const Text* cue = cueObject ? cueObject->GetComponent<Text>() : nullptr;
    if (!arrow || !distance) throw ScriptFailure("the play screen's guidance has no arrow or readout");
    r.shown = true;
    r.arrow = std::isfinite(arrow->degrees) ? arrow->degrees : 0.0f;
    r.readout = distance->text;
    r.metres = MetresIn(r.readout, "\xC2\xB7 ");
    r.finish = r.readout.starts_with("Finish");
    if (cue) {
        r.cue = cue->text;
        r.backUp = r.cue.starts_with("Back up");
        r.stopIn = MetresIn(r.cue, "Stop in ");
    }
    return r;
}

struct Driver {
    float kmh = 30;
    double until = 0;
    double stuckSince = -1;
    double backOffUntil = -1;
    float backOffWay = 0;   // +1 forward, -1 backward during a back-off
    float backOffSteer = 0;
};

void Pedals(DrivingControl& d, float wantKmh, float kmh) {
    using C = DrivingControl::Control;
    float throttle = 0, brake = 0;
    if (wantKmh >= 0) {
        if (kmh < -1.0f) {
            brake = 1;
        } else {
            const float error = wantKmh - kmh;
            if (error > 0) throttle = std::clamp(0.15f + error * 0.07f, 0.0f, 1.0f);
            else if (error < -2.5f) brake = std::clamp(-error * 0.06f, 0.1f, 1.0f);
        }
    } else {
        if (kmh > 1.0f) {
            brake = 1;
        } else {
            const float error = kmh - wantKmh;  // how much faster backwards it should go
            if (error > 0) throttle = -std::clamp(0.2f + error * 0.08f, 0.0f, 1.0f);
            else if (error < -2.0f) brake = std::clamp(-error * 0.08f, 0.1f, 1.0f);
        }
    }
    d.SetScriptControl(C::Throttle, throttle);
    d.SetScriptControl(C::Brake, brake);
}

}  // namespace

void AddGuidedCommands() {
    ScriptCommands::Add({"follow-guidance", "follow-guidance KMH [SECONDS]",
                         "drives the running task as a player would who only sees the play screen: steers toward the "
                         "guidance arrow, reads the way left to the next gate and the cue under it (backing up where "
                         "it says so), up to KMH; never looks at the task's path. Ends, letting go of the controls, "
                         "when the guidance leaves the screen (the task is done); fails after SECONDS of game time "
                         "(default 600) or when no guidance is on screen at the start",
                         1, 2,
                         [](const ScriptLine& l, ScriptEnv& env) -> ScriptWait {
                             auto driver = std::make_shared<Driver>();
                             driver->kmh = static_cast<float>(ParseNumber(l, 1));
                             const double seconds = l.args.size() > 2 ? ParseNumber(l, 2) : 600.0;
                             driver->until = Time::time() + seconds;
                             if (!Read(*env.world).shown) throw ScriptFailure("no guidance on the play screen: start a task first");
                             if (!PlayerVehicle::Active()) throw ScriptFailure("no player truck in this scene");
                             World* world = env.world;
                             return [driver, world, seconds] {
                                 DrivingControl& d = DrivingControl::Of(*world);
                                 using C = DrivingControl::Control;
                                 const Reading r = Read(*world);
                                 PlayerVehicle* truck = PlayerVehicle::Active();
                                 if (!r.shown || !truck) {
                                     d.ReleaseScriptControls();
                                     d.Apply();
                                     if (!truck) throw ScriptFailure("the player truck went away while following the guidance");
                                     return true;
                                 }
                                 if (r.metres < 0)
                                     throw ScriptFailure("the guidance readout shows no way left to read: \"" + r.readout + "\"");
                                 const double now = Time::time();
                                 const float kmh = truck->forwardSpeed() * 3.6f;
                                 if (now >= driver->until) {
                                     d.ReleaseScriptControls();
                                     const Vec3 p = truck->transform().position();
                                     throw ScriptFailure("the guidance still showed \"" + r.readout + "\" (cue \"" + r.cue +
                                                         "\") after " + Fixed(seconds) + " s of game time; the truck is at (" +
                                                         Fixed(p.x) + ", " + Fixed(p.z) + ") at " + Fixed(kmh) + " km/h");
                                 }
                                 // Backing off after getting stuck: the other way, the wheel the other way.
                                 if (now < driver->backOffUntil) {
                                     d.SetScriptControl(C::Steer, driver->backOffSteer);
                                     Pedals(d, driver->backOffWay * 6.0f, kmh);
                                     return false;
                                 }
                                 float want = 0, steer = 0;
                                 const float a = r.arrow;
                                 if (r.backUp) {
                                     // The tail toward the arrow: the arrow's angle from straight behind.
                                     const float fromBehind = a >= 0 ? 180.0f - a : -180.0f - a;
                                     steer = std::clamp(fromBehind / 25.0f, -1.0f, 1.0f);
                                     want = -std::min(kBackingKmh, driver->kmh);
                                     if (std::abs(fromBehind) > 60.0f) want = -3.0f;
                                 } else if (std::abs(a) > 100.0f) {
                                     // The way on is behind: turn round, slowly, on full lock.
                                     steer = a > 0 ? 1.0f : -1.0f;
                                     want = 7.0f;
                                 } else {
                                     steer = std::clamp(a / 30.0f, -1.0f, 1.0f);
                                     want = driver->kmh * std::clamp(1.0f - std::abs(a) / 70.0f, 0.3f, 1.0f);
                                     if (r.finish && r.metres >= 0) want = std::min(want, std::max(6.0f, r.metres * 1.5f));
                                     if (r.stopIn >= 0) want = std::min(want, std::max(3.0f, r.stopIn * 1.2f));
                                 }
                                 d.SetScriptControl(C::Steer, steer);
                                 Pedals(d, want, kmh);
                                 // Stuck: asking to move, standing still.
                                 if (std::abs(want) > 2.5f && std::abs(kmh) < 1.0f) {
                                     if (driver->stuckSince < 0) driver->stuckSince = now;
                                     if (now - driver->stuckSince > kStuckSeconds) {
                                         driver->stuckSince = -1;
                                         driver->backOffUntil = now + kBackOffSeconds;
                                         driver->backOffWay = want > 0 ? -1.0f : 1.0f;
                                         driver->backOffSteer = -steer;
                                     }
                                 } else {
                                     driver->stuckSince = -1;
                                 }
                                 return false;
                             };
                         },
                         [](const ScriptLine& l) {
                             if (!(ParseNumber(l, 1) > 0)) throw ScriptFailure("KMH must be above 0");
                             if (l.args.size() > 2 && !(ParseNumber(l, 2) > 0)) throw ScriptFailure("SECONDS must be above 0");
                         }});
}

}  // namespace hw
