// Play-script commands for working the menus by keyboard and gamepad.
#include "app/MenuKeys.h"
#include "script/Script.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/ui/KeyCapture.h"
#include "platform/ui/UiNavigation.h"
#include "platform/vehicle/PlayerVehicle.h"

namespace hw {

// Feeds named keys and pad buttons into the menus and checks where the focus is. press-key and
// press-pad differ only in how a name is looked up: both end in ApplyNavAction on the script's
// world, so the two devices share one path. press-capture goes round navigation and hands the name
// to KeyCapture, which must already be armed by a settings control. expect-focus changes nothing
// and compares the focused control's path with the one given.
void AddMenuCommands() {
    ScriptCommands::Add({"press-key", "press-key Up|Down|Left|Right|Return|Escape",
                         "presses a menu key: Up, Down, Left, Right (move the focus), Return (press), Escape (back)", 1, 1,
                         [](const ScriptLine& l, ScriptEnv& env) -> ScriptWait {
                             // The name is resolved before anything is applied, so an unknown key
                             // fails without moving the focus.
                             const auto action = NavActionForKey(l.args[1]);
                             if (!action) throw ScriptFailure("\"" + l.args[1] + "\" is not a menu key (Up, Down, Left, Right, Return, Escape)");
                             ApplyNavAction(*env.world, *action);
                             return nullptr;
                         }});
    ScriptCommands::Add({"press-pad", "press-pad dpup|dpdown|dpleft|dpright|a|b|back|start",
                         "presses a gamepad button in the menus: dpup, dpdown, dpleft, dpright, a (press), b or back (back); start pauses and resumes in play", 1, 1,
                         [](const ScriptLine& l, ScriptEnv& env) -> ScriptWait {
                             // Whether a player truck is active decides which buttons count. The
                             // same name can therefore be accepted in play and refused in a menu,
                             // as with start.
                             const auto action = NavActionForPadButton(l.args[1], PlayerVehicle::Active() != nullptr);
                             if (!action) throw ScriptFailure("\"" + l.args[1] + "\" is not a menu button here (dpup, dpdown, dpleft, dpright, a, b, back; start in play)");
                             ApplyNavAction(*env.world, *action);
                             return nullptr;
                         }});
    ScriptCommands::Add({"press-capture", "press-capture key|pad NAME",
                         "presses a key (scancode name: W, Space, Left Shift) or pad button (a, y, rightshoulder) for a settings control waiting for one; fails when none waits", 2, 2,
                         [](const ScriptLine& l, ScriptEnv& env) -> ScriptWait {
                             KeyCapture& capture = KeyCapture::Of(*env.world);
                             // This comes before the device word is looked at, so when no control
                             // is waiting, that is the failure reported even if the word is wrong
                             // too.
                             if (!capture.armed()) throw ScriptFailure("no settings control waits for a key or pad button");
                             // The choice below treats whatever is not "key" as a gamepad, so
                             // other words have to be stopped here.
                             if (l.args[1] != "key" && l.args[1] != "pad") throw ScriptFailure("\"" + l.args[1] + "\" is neither key nor pad");
                             capture.Offer(l.args[1] == "key" ? KeyCapture::Device::Keyboard : KeyCapture::Device::Gamepad, l.args[2]);
                             return nullptr;
                         }});
    ScriptCommands::Add({"expect-focus", "expect-focus PATH",
                         "the keyboard and gamepad focus is on the control at PATH", 1, 1,
                         [](const ScriptLine& l, ScriptEnv& env) -> ScriptWait {
                             const Behaviour* focused = UiNavigation::Of(*env.world).Focused();
                             // Focused may return null, and the word "nothing" then takes the
                             // place of a path. It makes the message readable and also means that
                             // "expect-focus nothing" passes when no control has the focus.
                             const std::string found = focused ? focused->gameObject().Path() : std::string("nothing");
                             // The texts must be equal, so the script has to give the whole path
                             // as Path() builds it; the tail of a path does not match.
                             if (found != l.args[1]) throw ScriptFailure("expected the focus on " + l.args[1] + ", found it on " + found);
                             return nullptr;
                         }});
}

}  // namespace hw
