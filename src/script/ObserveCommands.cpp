// Play-script commands that let a tester see what the player sees without reading pixels: the
// on-screen control scheme, the share intent handed to the system, a renderer switched on or off
// (a flicker, frame by frame), an object's static flag.
#include <string>

#include "script/Script.h"
#include "platform/core/GameObject.h"
#include "platform/render/MeshRenderer.h"
#include "platform/services/Services.h"
#include "platform/vehicle/ControlScheme.h"

namespace hw {
namespace {

// Checks state the player would see, without changing it. Each command takes one reading when it
// runs, compares it with the script line and throws ScriptFailure naming both the wanted and the
// found value. The sources differ: the control scheme and the started intents are reached through
// static calls, while renderers and static flags belong to an object found by path in the script's
// world. To follow something that alternates, such as a flicker, a script has to repeat the check
// on different frames.
std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// The result refers either into the intent or to the fallback passed in, and nothing is copied.
// Both must outlive its use, so the fallback must not be a temporary.
const std::string& ExtraOr(const JavaIntent& intent, std::string_view key, const std::string& none) {
    const std::string* v = intent.Extra(key);
    return v ? *v : none;
}

}  // namespace

void AddObserveCommands() {
    ScriptCommands::Add({"expect-scheme", "expect-scheme N",
                         "the on-screen control scheme is N (0 buttons, 1 tilt, 2 steering wheel, 3 joystick): the one "
                         "the window lays its controls out by",
                         1, 1,
                         [](const ScriptLine& l, ScriptEnv&) -> ScriptWait {
                             const int want = ParseInt(l, 1);
                             // The comparison is with the scheme active now, so a change of scheme
                             // has to have taken effect before this command runs.
                             if (ControlScheme::Active() != want)
                                 throw ScriptFailure("expected on-screen scheme " + std::to_string(want) + ", found " +
                                                     std::to_string(ControlScheme::Active()));
                             return nullptr;
                         }});
    ScriptCommands::Add({"expect-share", "expect-share \"SUBJECT\" \"BODY\"",
                         "the last share intent the game started (text/plain) carries SUBJECT and BODY", 2, 2,
                         [](const ScriptLine& l, ScriptEnv&) -> ScriptWait {
                             const auto& started = Services::Current().currentActivity.StartedIntents();
                             // This has to come before back(), which is undefined on an empty
                             // list. It also keeps "nothing was shared" apart from "the wrong
                             // thing was shared".
                             if (started.empty()) throw ScriptFailure("expected a share intent, found none started");
                             // Only the newest intent is examined. If the game starts another one
                             // after the share, the check sees that one and fails, so it belongs
                             // right after the share.
                             const JavaIntent& intent = started.back().intent;
                             // Static storage keeps the references returned by ExtraOr valid. The
                             // text stands for an extra the intent lacks, so the failure message
                             // shows a missing subject as "(none)" and an empty one as "".
                             static const std::string kNone = "(none)";
                             const std::string& subject = ExtraOr(intent, "android.intent.extra.SUBJECT", kNone);
                             const std::string& body = ExtraOr(intent, "android.intent.extra.TEXT", kNone);
                             // Action, type, subject and body must all match exactly. One message
                             // lists all four as found, so it shows which of them differed.
                             if (intent.Action() != "android.intent.action.SEND" || intent.Type() != "text/plain" ||
                                 subject != l.args[1] || body != l.args[2])
                                 throw ScriptFailure("expected a share of subject " + Quoted(l.args[1]) + " and body " + Quoted(l.args[2]) +
                                                     ", found " + intent.Action() + " " + intent.Type() + " subject " +
                                                     Quoted(subject) + " body " + Quoted(body));
                             return nullptr;
                         }});
    ScriptCommands::Add({"expect-renderer", "expect-renderer PATH on|off",
                         "the mesh renderer at PATH is switched on (drawn when its object is active) or off", 2, 2,
                         [](const ScriptLine& l, ScriptEnv& env) -> ScriptWait {
                             const MeshRenderer* r = ObjectAt(env, l.args[1]).GetComponent<MeshRenderer>();
                             // An object without a renderer fails for "off" as well as for "on",
                             // so a wrong path cannot pass as a renderer that is switched off.
                             if (!r) throw ScriptFailure(l.args[1] + " has no MeshRenderer");
                             const bool want = l.args[2] == "on";
                             // This reads the renderer's own switch and not whether the object is
                             // drawn: a renderer that is on under an inactive object still counts
                             // as on.
                             if (r->enabled() != want)
                                 throw ScriptFailure("expected the renderer at " + l.args[1] + " " + l.args[2] + ", found it " +
                                                     (r->enabled() ? "on" : "off"));
                             return nullptr;
                         }});
    ScriptCommands::Add({"expect-static", "expect-static PATH true|false",
                         "the object at PATH is (not) marked static (its scene's \"static\")", 2, 2,
                         [](const ScriptLine& l, ScriptEnv& env) -> ScriptWait {
                             const GameObject& o = ObjectAt(env, l.args[1]);
                             const bool want = ParseBool(l, 2);
                             // The flag is read from this object alone; the flags of its parents
                             // and children play no part.
                             if (o.isStatic != want)
                                 throw ScriptFailure("expected " + l.args[1] + (want ? " static" : " not static") + ", found it " +
                                                     (o.isStatic ? "static" : "not static"));
                             return nullptr;
                         }});
}

}  // namespace hw
