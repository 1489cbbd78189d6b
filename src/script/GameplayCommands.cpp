// Play-script commands of the play scene: the static selections the menus carry into play,
// putting the truck at a place of the map, and reading what the truck, an animation or a screen
// element holds.
#include <algorithm>
#include <cmath>
#include <string>

#include "script/Script.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/TweenAnimation.h"
#include "platform/vehicle/PlayerVehicle.h"
#include "state/PersistedKeys.h"

namespace hw {
namespace {

// Registers script commands that set up a play scene or check what it holds. An action finds its
// subject through PlayerVehicle::Active or ObjectAt, then changes it or compares it with the value
// on the script line, and throws ScriptFailure when the truck or component is missing or the value
// differs. The expect commands read a single moment and do not wait, so a value still changing has
// to settle before they run. Selections are static fields that need no scene; the lookup here
// turns a name into the address of the field to write.
std::int32_t* Selection(const std::string& name) {
    if (name == "TruckSelected") return &Selections::TruckSelected;
    if (name == "LevelSelectedNo") return &Selections::LevelSelectedNo;
    if (name == "ModeSelected") return &Selections::ModeSelected;
    return nullptr;
}

}  // namespace

// The entries share one layout: name, usage, help, fewest and most arguments, the action and, for
// some, a check of the line. Element 0 of args is the command itself, so the first argument is
// args[1] and a limit of 3 allows args[3].
void AddGameplayCommands() {
    ScriptCommands::Add({"set-selection", "set-selection TruckSelected|LevelSelectedNo|ModeSelected INT",
                         "sets a choice the menus carry into play (GarageSelection.TruckSelected, ...), as the menu "
                         "would before loading the play scene",
                         2, 2,
                         [](const ScriptLine& l, ScriptEnv&) -> ScriptWait {
                             *Selection(l.args[1]) = static_cast<std::int32_t>(ParseInt(l, 2));
                             // A null wait means there is nothing left to poll once the action
                             // returns. A command that lasts over many frames, such as
                             // follow-guidance, returns a function that gives false until it is
                             // done.
                             return nullptr;
                         }});
    ScriptCommands::Add({"put-truck", "put-truck PATH [METRES] [HEADING]",
                         "puts the player's truck, standing still, METRES (default 0) short of the object at PATH and "
                         "facing it: on the line from where the truck is, or heading HEADING degrees (0 north, 90 "
                         "east) toward it when given",
                         1, 3,
                         [](const ScriptLine& l, ScriptEnv& env) -> ScriptWait {
                             PlayerVehicle* truck = PlayerVehicle::Active();
                             if (!truck) throw ScriptFailure("no player truck in this scene");
                             // The position is copied before the truck moves, so the target stays
                             // fixed for the rest of the action.
                             const Vec3 target = ObjectAt(env, l.args[1]).transform().position();
                             const float metres = l.args.size() > 2 ? static_cast<float>(ParseNumber(l, 2)) : 0.0f;
                             Transform& t = truck->transform();
                             // This needs the truck's old position, so it has to come before
                             // SetPosition below.
                             Vec3 along = target - t.position();
                             if (l.args.size() > 3) {
                                 const float heading = glm::radians(static_cast<float>(ParseNumber(l, 3)));
                                 // North is +Z and east is +X, so sine goes to x and cosine to z:
                                 // heading 90 gives (1, 0, 0). The vector already has length 1, so
                                 // the fallbacks below do not apply to a given heading.
                                 along = Vec3(std::sin(heading), 0, std::cos(heading));
                             }
                             // Only the direction over the ground counts. A target on a hill would
                             // otherwise tilt the line and shorten the distance kept along the
                             // ground.
                             along.y = 0;
                             // With the truck directly above, below or at the target there is no
                             // line between them, so the way it already faces is used instead.
                             if (glm::length(along) < 1e-3f) along = t.forward();
                             along.y = 0;
                             // The forward vector is flattened too, and almost nothing is left of
                             // it when the truck points straight up or down. North then stands in,
                             // because normalizing a zero vector would give NaN for the position
                             // and rotation.
                             along = glm::length(along) < 1e-3f ? Vec3(0, 0, 1) : glm::normalize(along);
                             // With the target at (0, 0, 100), the truck coming from the origin
                             // and 20 metres asked, along is (0, 0, 1) and the truck lands at (0,
                             // 1.2, 80). The height comes from the target, not from where the
                             // truck was, and the 1.2 lifts it above the target's own position.
                             const Vec3 at = target - along * metres + Vec3(0, 1.2f, 0);
                             t.SetPosition(at);
                             // The arguments are x then z because yaw counts from +Z toward +X,
                             // the reverse of the heading step above: (1, 0, 0) gives 90 degrees.
                             // Pitch and roll are set to zero, so a truck lying on its side is put
                             // upright.
                             t.SetRotation(QuatFromEulerDegrees({0, glm::degrees(std::atan2(along.x, along.z)), 0}));
                             // Moving the transform does not clear the speed the truck had.
                             // Without this it would drive or spin on from the new place.
                             if (Rigidbody* body = truck->body()) {
                                 body->SetVelocity(Vec3(0));
                                 body->SetAngularVelocity(Vec3(0));
                             }
                             return nullptr;
                         },
                         [](const ScriptLine& l) {
                             // A negative distance would put the truck past the object and facing
                             // away from it.
                             if (l.args.size() > 2 && ParseNumber(l, 2) < 0) throw ScriptFailure("the distance cannot be negative");
                             // The number itself is dropped; the call is here only to have the
                             // text parsed during the check. No range is needed because headings
                             // wrap round: 450 is the same as 90.
                             if (l.args.size() > 3) ParseNumber(l, 3);
                         }});
    ScriptCommands::Add({"set-fuel", "set-fuel VOLUME", "sets the player's fuel tank to VOLUME (0 empty, 100 full)", 1, 1,
                         [](const ScriptLine& l, ScriptEnv&) -> ScriptWait {
                             PlayerVehicle* truck = PlayerVehicle::Active();
                             if (!truck) throw ScriptFailure("no player truck in this scene");
                             truck->SetFuelTank(static_cast<float>(ParseNumber(l, 1)));
                             return nullptr;
                         },
                         [](const ScriptLine& l) {
                             // The limit is inclusive: 100 passes and 100.5 is refused, with the
                             // text quoted as it was written.
                             if (ParseNumber(l, 1) > 100) throw ScriptFailure("VOLUME is at most 100 (a full tank), found \"" + l.args[1] + "\"");
                         }});
    ScriptCommands::Add({"expect-truck", "expect-truck drag|fuel|engine|torque X",
                         "the player's truck: its body drag, its fuel tank (within 0.01), its engine running (1) "
                         "or stopped (0), or its maximum engine torque in N·m",
                         2, 2,
                         [](const ScriptLine& l, ScriptEnv&) -> ScriptWait {
                             PlayerVehicle* truck = PlayerVehicle::Active();
                             if (!truck) throw ScriptFailure("no player truck in this scene");
                             const std::string& what = l.args[1];
                             // The readings are brought to one number type so that a single
                             // comparison serves them all; the engine state becomes 1 or 0 for
                             // that.
                             const double found = what == "drag"     ? truck->bodyDrag()
                                                  : what == "fuel"   ? truck->fuelTank()
                                                  : what == "torque" ? truck->maxEngineTorque()
                                                                     : (truck->engineRunning() ? 1.0 : 0.0);
                             const double want = ParseNumber(l, 2);
                             // The tolerance is 0.01 up to a wanted value of 1 and one percent of
                             // it above that: 0.3 accepts 0.29 to 0.31, 400 accepts 396 to 404.
                             // Writing the test as a negated "within" makes a NaN reading fail,
                             // since comparisons with NaN are false.
                             if (!(std::abs(found - want) <= 0.01 * std::max(1.0, std::abs(want))))
                                 throw ScriptFailure("expected the truck's " + what + " " + l.args[2] + ", found " +
                                                     std::to_string(found));
                             return nullptr;
                         }});
    ScriptCommands::Add({"expect-tween", "expect-tween PATH playing|stopped",
                         "the TweenAnimation at PATH is playing (or is rewound, paused or finished)", 2, 2,
                         [](const ScriptLine& l, ScriptEnv& env) -> ScriptWait {
                             const TweenAnimation* tween = ObjectAt(env, l.args[1]).GetComponent<TweenAnimation>();
                             // Without this separate failure, an object that has no animation
                             // could not be told from one whose animation is stopped.
                             if (!tween) throw ScriptFailure("no TweenAnimation at " + l.args[1]);
                             const bool want = l.args[2] == "playing";
                             if (tween->isPlaying() != want)
                                 throw ScriptFailure("expected the animation at " + l.args[1] + " " + l.args[2] + ", found it " +
                                                     (tween->isPlaying() ? "playing" : "stopped"));
                             return nullptr;
                         }});
    ScriptCommands::Add({"expect-children", "expect-children PATH COUNT",
                         "the object at PATH has COUNT direct children (the floating texts of the play screen, say)", 2, 2,
                         [](const ScriptLine& l, ScriptEnv& env) -> ScriptWait {
                             const auto want = static_cast<std::size_t>(ParseInt(l, 2));
                             // Grandchildren are not counted, and the match must be exact, so one
                             // extra child fails as much as a missing one.
                             const std::size_t found = ObjectAt(env, l.args[1]).children().size();
                             if (found != want)
                                 throw ScriptFailure("expected " + std::to_string(want) + " children under " + l.args[1] +
                                                     ", found " + std::to_string(found));
                             return nullptr;
                         }});
}

}  // namespace hw
