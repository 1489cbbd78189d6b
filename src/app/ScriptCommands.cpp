// The play-script command table: every command of every area, in one place.
#include <algorithm>
#include <cmath>
#include <sstream>

#include "app/Script.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/ads/AdPlatform.h"
#include "platform/services/Services.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiInput.h"
#include "platform/store/KeyValueStore.h"

namespace hw {
namespace {

// Marks both ends of a value in a failure message, so an empty text or a trailing space can be
// seen. Quotes inside the value are not escaped.
std::string Quote(const std::string& s) { return "\"" + s + "\""; }

// The deadline is fixed once, here, and the returned check compares the clock with it at every
// poll. The 1e-7 allowance absorbs rounding in a clock summed from frame steps, which could
// otherwise cost an extra frame: started at 2.0 with 0.5 seconds, the deadline is 2.5 and a
// reading of 2.49999995 already passes.
ScriptWait WaitUntilReal(double seconds) {
    const double until = Time::realtimeSinceStartup() + seconds;
    return [until] { return Time::realtimeSinceStartup() + 1e-7 >= until; };
}

// Throws instead of returning null, so callers can use the result unchecked. expect-active calls
// World::Find itself, because a missing object is a valid answer there.
GameObject& FindObject(ScriptEnv& env, const std::string& path) {
    GameObject* o = env.world->Find(path);
    if (!o) throw ScriptFailure("no object at " + path);
    return *o;
}

// An entry holds the name, the usage, the help text, the least and greatest number of arguments,
// and the handler. The two counts leave out the command name, which is args[0], so the first
// argument is args[1]. Handlers index args without a check of their own and rely on these bounds.
// A handler that is done at once returns nullptr; one that needs time returns a check that is
// polled until it gives true.
void AddTimeAndStateCommands() {
    ScriptCommands::Add({"wait-real", "wait-real SECONDS", "lets SECONDS of real time pass", 1, 1,
                         [](const ScriptLine& l, ScriptEnv&) { return WaitUntilReal(ParseNumber(l, 1)); }});
    ScriptCommands::Add({"wait-game", "wait-game SECONDS",
                         "lets SECONDS of game time pass (never ends while the time scale is 0)", 1, 1,
                         [](const ScriptLine& l, ScriptEnv&) -> ScriptWait {
                             // Same scheme as WaitUntilReal, but measured on the scaled game
                             // clock.
                             const double until = Time::time() + ParseNumber(l, 1);
                             return [until] { return Time::time() + 1e-7 >= until; };
                         }});
    ScriptCommands::Add({"frames", "frames N", "runs N frames", 1, 1, [](const ScriptLine& l, ScriptEnv&) -> ScriptWait {
                             // The count lives behind a shared pointer so that copies of the wait
                             // count down together, and so that the lambda can change it without
                             // being mutable. With N = 2 the polls see 2, 1 and 0, and the third
                             // one ends the wait; 0 or a negative N ends it on the first poll.
                             auto left = std::make_shared<int>(ParseInt(l, 1));
                             return [left] { return (*left)-- <= 0; };
                         }});
    ScriptCommands::Add({"expect-scene", "expect-scene NAME", "the loaded scene is NAME", 1, 1,
                         [](const ScriptLine& l, ScriptEnv& env) -> ScriptWait {
                             const std::string& found = env.world->ActiveSceneName();
                             if (found != l.args[1])
                                 throw ScriptFailure("expected scene " + Quote(l.args[1]) + ", found " + Quote(found));
                             return nullptr;
                         }});
    ScriptCommands::Add({"expect-active", "expect-active PATH true|false",
                         "the object at PATH is (or is not) active in the hierarchy", 2, 2,
                         [](const ScriptLine& l, ScriptEnv& env) -> ScriptWait {
                             const bool want = ParseBool(l, 2);
                             GameObject* o = env.world->Find(l.args[1]);
                             // A missing object counts as inactive, so "false" passes for a path
                             // that does not exist. The failure message still tells missing from
                             // inactive.
                             const bool found = o && o->activeInHierarchy();
                             if (found != want)
                                 throw ScriptFailure(std::string("expected ") + l.args[1] + (want ? " active" : " inactive") +
                                                     ", found it " +
                                                     (o ? (found ? "active" : "inactive") : "missing"));
                             return nullptr;
                         }});
    ScriptCommands::Add({"expect-int", "expect-int KEY N", "the stored int KEY is N (absent reads as 0)", 2, 2,
                         [](const ScriptLine& l, ScriptEnv&) -> ScriptWait {
                             const int want = ParseInt(l, 2);
                             const KeyValueStore& store = KeyValueStore::Current();
                             const int found = store.GetInt(l.args[1], 0);
                             // An absent key passes when N is 0. With N = 5 it fails, and the
                             // message says "no such key" instead of showing the 0 that was read
                             // as the default.
                             if (found != want || (!store.HasKey(l.args[1]) && want != 0))
                                 throw ScriptFailure("expected " + l.args[1] + " = " + std::to_string(want) + ", found " +
                                                     (store.HasKey(l.args[1]) ? std::to_string(found) : "no such key"));
                             return nullptr;
                         }});
    ScriptCommands::Add({"expect-float", "expect-float KEY X", "the stored float KEY is X (within 1e-4)", 2, 2,
                         [](const ScriptLine& l, ScriptEnv&) -> ScriptWait {
                             const double want = ParseNumber(l, 2);
                             const KeyValueStore& store = KeyValueStore::Current();
                             // NAN as the default marks a key that gave no float, since 0 could be
                             // a real stored value.
                             const float found = store.GetFloat(l.args[1], NAN);
                             // Written as a negated <= so that NaN fails: a comparison with NaN is
                             // false, so testing for > 1e-4 would let an absent key pass. The
                             // tolerance is needed because the store holds floats and the script's
                             // number is a double; 0.1 differs between the two by about 1.5e-9.
                             if (!(std::abs(found - want) <= 1e-4)) {
                                 std::ostringstream s;
                                 s << "expected " << l.args[1] << " = " << want << ", found ";
                                 if (std::isnan(found)) s << "no float key"; else s << found;
                                 throw ScriptFailure(s.str());
                             }
                             return nullptr;
                         }});
    ScriptCommands::Add({"expect-log", "expect-log \"TEXT\"", "some log line so far contains TEXT", 1, 1,
                         [](const ScriptLine& l, ScriptEnv&) -> ScriptWait {
                             if (!Log::Contains(l.args[1])) throw ScriptFailure("expected a log line containing " + Quote(l.args[1]) + ", found none");
                             return nullptr;
                         }});
    ScriptCommands::Add({"set-int", "set-int KEY N", "stores the int N under KEY", 2, 2,
                         [](const ScriptLine& l, ScriptEnv&) -> ScriptWait {
                             KeyValueStore::Current().SetInt(l.args[1], ParseInt(l, 2));
                             return nullptr;
                         }});
    ScriptCommands::Add({"set-float", "set-float KEY X", "stores the float X under KEY", 2, 2,
                         [](const ScriptLine& l, ScriptEnv&) -> ScriptWait {
                             // Narrowing to float loses digits, which the tolerance in
                             // expect-float covers when a script reads the value back.
                             KeyValueStore::Current().SetFloat(l.args[1], static_cast<float>(ParseNumber(l, 2)));
                             return nullptr;
                         }});
    ScriptCommands::Add({"log", "log \"TEXT\"", "writes TEXT to the log", 1, 1, [](const ScriptLine& l, ScriptEnv&) -> ScriptWait {
                             Log::Info(l.args[1]);
                             return nullptr;
                         }});
    ScriptCommands::Add({"load-scene", "load-scene NAME", "loads the scene NAME (next frame)", 1, 1,
                         [](const ScriptLine& l, ScriptEnv& env) -> ScriptWait {
                             // A refused scene fails the script here. An accepted one is still
                             // pending, so the returned wait holds back the next command until the
                             // load is over; otherwise that command could act on the old scene.
                             if (!env.world->LoadScene(l.args[1])) throw ScriptFailure("scene " + Quote(l.args[1]) + " cannot be loaded (see log)");
                             // The wait keeps a reference to env, so env has to outlive it.
                             // RunHeadless meets this by keeping one ScriptEnv for its whole loop.
                             return [&env] { return !env.world->SceneLoadPending(); };
                         }});
    ScriptCommands::Add({"screenshot", "screenshot FILE", "writes a PNG of the next drawn frame (window front end only)", 1, 1,
                         [](const ScriptLine& l, ScriptEnv& env) -> ScriptWait {
                             // Refused at once because the wait below ends when the drawing side
                             // clears the file name, and the headless loop never does that.
                             if (!env.canScreenshot) throw ScriptFailure("screenshots need the window front end (run without --headless)");
                             // The file name doubles as the request flag: non-empty means a shot
                             // is still wanted. The error is cleared along with it so that an
                             // earlier failure is not blamed on this shot.
                             env.pendingScreenshot = l.args[1];
                             env.screenshotError.clear();
                             // The name is checked before the error, and the first poll that finds
                             // the name empty decides the result. Whoever takes the shot must
                             // therefore set screenshotError no later than it clears
                             // pendingScreenshot, or a failure would pass as a success.
                             return [&env] {
                                 if (!env.pendingScreenshot.empty()) return false;
                                 if (!env.screenshotError.empty()) throw ScriptFailure("screenshot failed: " + env.screenshotError);
                                 return true;
                             };
                         }});
}

void AddUiCommands() {
    ScriptCommands::Add({"click", "click PATH",
                         "presses the centre of the UI element at PATH as a player would", 1, 1,
                         [](const ScriptLine& l, ScriptEnv& env) -> ScriptWait {
                             // The reason inside a failed UiResult becomes the script's failure
                             // text. No wait is returned, so a script that checks an effect
                             // arriving some frames later has to wait for it itself.
                             if (UiResult r = UiInput::ClickPath(*env.world, l.args[1]); !r) throw ScriptFailure(r.error);
                             return nullptr;
                         }});
    ScriptCommands::Add({"set-slider", "set-slider PATH VALUE", "moves the slider at PATH to VALUE", 2, 2,
                         [](const ScriptLine& l, ScriptEnv& env) -> ScriptWait {
                             const float v = static_cast<float>(ParseNumber(l, 2));
                             if (UiResult r = UiInput::SetSliderPath(*env.world, l.args[1], v); !r) throw ScriptFailure(r.error);
                             return nullptr;
                         }});
    ScriptCommands::Add({"expect-text", "expect-text PATH \"TEXT\"", "the Text at PATH shows TEXT", 2, 2,
                         [](const ScriptLine& l, ScriptEnv& env) -> ScriptWait {
                             // A missing object fails inside FindObject and an object without a
                             // Text fails on the next line, so the message tells the two apart.
                             Text* t = FindObject(env, l.args[1]).GetComponent<Text>();
                             if (!t) throw ScriptFailure("the object at " + l.args[1] + " has no Text");
                             // Compares the whole string exactly, including case and spaces; a
                             // part of the text is not enough.
                             if (t->text != l.args[2])
                                 throw ScriptFailure("expected text " + Quote(l.args[2]) + ", found " + Quote(t->text));
                             return nullptr;
                         }});
}

// Looked up when a command runs, not when it is registered: Session registers the commands before
// it creates the AdPlatform and sets it as current.
AdPlatform& Ads() {
    AdPlatform* ads = AdPlatform::Current();
    if (!ads) throw ScriptFailure("this run has no ad networks");
    return *ads;
}

void AddAdCommands() {
    ScriptCommands::Add({"expect-ad-shown", "expect-ad-shown banner|interstitial|rewarded [COUNT]",
                         "an ad of that format was shown (COUNT times, when given)", 1, 2,
                         [](const ScriptLine& l, ScriptEnv&) -> ScriptWait {
                             auto format = ParseAdFormat(l.args[1]);
                             if (!format) throw ScriptFailure("expected banner, interstitial or rewarded, found " + Quote(l.args[1]));
                             const std::size_t found = Ads().record().Count(*format);
                             // The size includes the command name, so 3 means COUNT was given. The
                             // match is then exact: "banner 2" fails after three banners, and
                             // "banner 0" checks that none was shown. Without COUNT, one or more
                             // is enough.
                             if (l.args.size() == 3) {
                                 const int want = ParseInt(l, 2);
                                 // Widened to a signed type because comparing size_t with int
                                 // directly would turn a negative COUNT into a huge number.
                                 if (static_cast<long long>(found) != want)
                                     throw ScriptFailure("expected " + std::to_string(want) + " " + l.args[1] + " ads shown, found " + std::to_string(found));
                             } else if (found == 0) {
                                 throw ScriptFailure("expected a " + l.args[1] + " ad to have been shown, found none");
                             }
                             return nullptr;
                         }});
    ScriptCommands::Add({"ad-viewer", "ad-viewer complete|skip|close",
                         "how full-screen ads are answered from now on (headless)", 1, 1,
                         [](const ScriptLine& l, ScriptEnv&) -> ScriptWait {
                             auto policy = ParseViewerPolicy(l.args[1]);
                             if (!policy) throw ScriptFailure("expected complete, skip or close, found " + Quote(l.args[1]));
                             PolicyAdViewer* viewer = Ads().policyViewer();
                             if (!viewer) throw ScriptFailure("the window answers ads itself; ad-viewer works in headless runs");
                             // Replaces the policy that Session takes from its options at start.
                             viewer->SetPolicy(*policy);
                             return nullptr;
                         }});
}

void AddServiceCommands() {
    ScriptCommands::Add({"expect-event", "expect-event NAME", "the analytics event NAME was sent in this run", 1, 1,
                         [](const ScriptLine& l, ScriptEnv&) -> ScriptWait {
                             // Held in a local so that begin, end and the loop below work on the
                             // same list. The search ignores order and repeats, so one event of
                             // that name is enough.
                             const auto events = Services::Current().analytics.Events();
                             if (std::find(events.begin(), events.end(), l.args[1]) == events.end()) {
                                 std::string sent;
                                 // The separator goes in front of every name but the first, so the
                                 // events a and b read "a, b".
                                 for (const auto& e : events) sent += (sent.empty() ? "" : ", ") + e;
                                 throw ScriptFailure("expected analytics event " + Quote(l.args[1]) + ", found " +
                                                     (sent.empty() ? "none" : sent));
                             }
                             return nullptr;
                         }});
    ScriptCommands::Add({"set-online", "set-online true|false", "the machine is (not) reachable from now on", 1, 1,
                         [](const ScriptLine& l, ScriptEnv&) -> ScriptWait {
                             Services::Current().reachability.Force(ParseBool(l, 1) ? 2 : 0);
                             return nullptr;
                         }});
    ScriptCommands::Add({"expect-url", "expect-url URL", "the game asked the browser to open URL", 1, 1,
                         [](const ScriptLine& l, ScriptEnv&) -> ScriptWait {
                             for (const auto& r : Services::Current().urls.Requests())
                                 if (r.url == l.args[1]) return nullptr;
                             // Reached when no request matches. The URL must be equal in full, so
                             // a differing query or a trailing slash counts as another address.
                             throw ScriptFailure("expected the address " + Quote(l.args[1]) + " to be opened, found none");
                         }});
}

}  // namespace

// Session calls this before it loads the script, because loading checks the whole script and needs
// the command table filled. The flag keeps a second Session in the same process from adding every
// command again. A new group of commands has to be called from here to be usable in scripts.
void ScriptCommands::RegisterAll() {
    static bool done = false;
    if (done) return;
    done = true;
    AddTimeAndStateCommands();
    AddServiceCommands();
    AddUiCommands();
    AddAdCommands();
    AddDrivingCommands();
}

}  // namespace hw
