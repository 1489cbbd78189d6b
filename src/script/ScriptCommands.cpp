// The play-script command table: every command of every area, in one place.
//
// Sections: [components by path and type name] [sound, read from the recording back end]
// [the table]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>

#include "app/AdCards.h"
#include "script/Script.h"
#include "platform/ads/AdPlatform.h"
#include "platform/audio/AudioPlatform.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/RecordingBackend.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/services/Services.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiInput.h"
#include "platform/store/KeyValueStore.h"

namespace hw {
namespace {

// Adds the quotes only and escapes nothing inside, as the result goes into messages for people.
std::string Quote(const std::string& s) { return "\"" + s + "\""; }

// The deadline is fixed when the command starts, and each later check only compares the clock with
// it.
ScriptWait WaitUntilReal(double seconds) {
    const double until = Time::realtimeSinceStartup() + seconds;
    // The small slack lets a clock that lands just short of the deadline through rounding count as
    // there, instead of costing one more frame.
    return [until] { return Time::realtimeSinceStartup() + 1e-7 >= until; };
}

std::string Number(double v) {
    char buf[32];
    // Six significant digits, without trailing zeros: 0.5 gives "0.5" and 1234567 gives
    // "1.23457e+06". Two values that differ only further down look the same in a message.
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

// ---- components by path and type name, for expect-field and call

// "Type.member" split at its first dot; both parts must be non-empty.
std::pair<std::string, std::string> TypeAndMember(const ScriptLine& l, std::size_t index, const char* what) {
    const std::string& s = l.args.at(index);
    // Only the first dot splits, so "A.b.c" gives "A" and "b.c", while ".b" and "A." are refused.
    const std::size_t dot = s.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == s.size())
        throw ScriptFailure(std::string("expected Component.") + what + ", found " + Quote(s));
    return {s.substr(0, dot), s.substr(dot + 1)};
}

// Also refuses a type that is registered without isInstance, because ComponentAt calls that
// function on live components without testing it.
const TypeInfo& ComponentType(const std::string& name) {
    const TypeInfo* type = TypeRegistry::Find(name);
    if (!type || !type->isInstance) throw ScriptFailure("unknown component type " + Quote(name));
    return *type;
}

// PATH is an object path, or "@Name" for a handle scene bindings use ("@AdsController").
Component& ComponentAt(ScriptEnv& env, const std::string& path, const TypeInfo& type) {
    if (!path.empty() && path[0] == '@') {
        // The handle is looked up without its "@". It is resolved each time a command runs, so it
        // finds whatever component stands behind the name at that moment.
        Component* c = TypeRegistry::ResolveHandle(std::string_view(path).substr(1));
        if (!c) throw ScriptFailure("no live component behind " + path);
        // A handle can lead to a component of another type than the one written in the script.
        // Callers read fields or call methods through the type's own functions, so the mismatch
        // has to be stopped here.
        if (!type.isInstance(*c)) throw ScriptFailure(path + " is not a " + type.name);
        return *c;
    }
    GameObject& o = ObjectAt(env, path);
    // When the object has several matching components, the first in its list is taken; a script
    // cannot name a later one by path.
    for (const auto& c : o.components())
        if (type.isInstance(*c)) return *c;
    throw ScriptFailure("the object at " + path + " has no " + type.name);
}

const FieldInfo& ReadableField(const TypeInfo& type, const std::string& name) {
    const FieldInfo* f = type.FindField(name);
    if (!f) throw ScriptFailure(type.name + " has no scene-set field " + Quote(name));
    // Both parts are required: expect-field uses readKind at load time to check VALUE, and read at
    // run time to fetch the field.
    if (!f->read || !f->readKind) throw ScriptFailure(type.name + "." + name + " cannot be read back by a script");
    return *f;
}

// A list of numbers: "x,y[,z[,w]]", or a colour "#rrggbb" / "#rrggbbaa" (alpha 1 when left out).
std::vector<double> ParseNumbers(const std::string& s) {
    // A leading "#" decides the form; anything else is read as numbers between commas. The caller
    // compares the length of the list, so this accepts any number of elements.
    std::vector<double> out;
    if (!s.empty() && s[0] == '#') {
        // Checking all digits first means stoi below meets nothing but pairs of hex digits.
        const bool ok = (s.size() == 7 || s.size() == 9) &&
                        s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
        if (!ok) throw ScriptFailure("expected a colour #rrggbb or #rrggbbaa, found " + Quote(s));
        // Starts behind the "#" and takes two digits per channel: "#ff8000" gives 255/255 = 1,
        // 128/255 = about 0.502 and 0/255 = 0.
        for (std::size_t i = 1; i < s.size(); i += 2) out.push_back(std::stoi(s.substr(i, 2), nullptr, 16) / 255.0);
        // Three channels mean that no alpha was written; adding it makes a colour always come out
        // as four numbers.
        if (out.size() == 3) out.push_back(1.0);
        return out;
    }
    std::size_t from = 0;
    while (true) {
        const std::size_t comma = s.find(',', from);
        ScriptLine one;
        // Wrapping the piece in a line of its own lets ParseNumber do the work, so elements follow
        // the same rules as single numbers, and a failure names the bad element instead of the
        // whole list.
        one.args = {s.substr(from, comma == std::string::npos ? std::string::npos : comma - from)};
        out.push_back(ParseNumber(one, 0));
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    return out;
}

// Checks that `text` can be compared with a field of `kind`; throws ScriptFailure.
void CheckFieldValue(FieldValue::Kind kind, const ScriptLine& l, std::size_t index) {
    // The parsed values are thrown away; what counts is that a value of the wrong form throws
    // while the script is loaded. Text accepts any word, so it has nothing to check.
    switch (kind) {
        case FieldValue::Kind::Bool: ParseBool(l, index); break;
        case FieldValue::Kind::Int: ParseInt(l, index); break;
        case FieldValue::Kind::Number: ParseNumber(l, index); break;
        case FieldValue::Kind::Numbers: ParseNumbers(l.args[index]); break;
        case FieldValue::Kind::Text: break;
    }
}

std::string ShowFieldValue(const FieldValue& v) {
    // Used for the "found" part of a failed expectation, in the form a script would write the
    // value, so that it can be compared with the line by eye.
    switch (v.kind) {
        case FieldValue::Kind::Bool: return v.number != 0 ? "true" : "false";
        // Whole numbers are held as doubles here; without the cast, to_string would print 5 as
        // "5.000000".
        case FieldValue::Kind::Int: return std::to_string(static_cast<long long>(v.number));
        case FieldValue::Kind::Number: return Number(v.number);
        case FieldValue::Kind::Text: return Quote(v.text);
        case FieldValue::Kind::Numbers: {
            std::string out;
            for (double d : v.numbers) out += (out.empty() ? "" : ",") + Number(d);
            return out;
        }
    }
    return "?";
}

// Numbers agree within 1e-4 of their size (floats hold about seven digits); lists within 1e-3
// per element, so a colour written as #rrggbb matches one set in 0..1.
bool FieldValueIs(const FieldValue& found, const ScriptLine& l, std::size_t index) {
    auto near = [](double a, double b, double tolerance) {
        // The tolerance grows with the wanted value but never falls below that for 1. With 1e-4,
        // wanting 200 allows 0.02 either way, while wanting 0.5 allows 0.0001.
        return std::abs(a - b) <= tolerance * std::max(1.0, std::abs(b));
    };
    switch (found.kind) {
        case FieldValue::Kind::Bool: return (found.number != 0) == ParseBool(l, index);
        // Whole numbers get no tolerance.
        case FieldValue::Kind::Int: return found.number == ParseInt(l, index);
        case FieldValue::Kind::Number: return near(found.number, ParseNumber(l, index), 1e-4);
        // Text has to match in full, including case and spaces.
        case FieldValue::Kind::Text: return found.text == l.args[index];
        case FieldValue::Kind::Numbers: {
            const std::vector<double> want = ParseNumbers(l.args[index]);
            // A list of another length is a mismatch, not an error: "1,2" against a field of three
            // numbers makes the expectation fail and show what was found.
            if (want.size() != found.numbers.size()) return false;
            for (std::size_t i = 0; i < want.size(); ++i)
                if (!near(found.numbers[i], want[i], 1e-3)) return false;
            return true;
        }
    }
    return false;
}

// Turns the script's word into the argument type that the method declares. It throws ScriptFailure
// when the word does not parse, which BindableMethod uses as a load-time test.
EventArg MethodArg(ArgKind kind, const ScriptLine& l, std::size_t index) {
    switch (kind) {
        // Leaves the line untouched, so a call without an argument may pass an index past the end.
        case ArgKind::None: return {};
        case ArgKind::Int: return ParseInt(l, index);
        case ArgKind::Float: return static_cast<float>(ParseNumber(l, index));
        case ArgKind::Bool: return ParseBool(l, index);
        case ArgKind::String: return l.args.at(index);
    }
    return {};
}

// Serves both as the load-time check of "call" and as the lookup when it runs, so both apply the
// same rules. It needs only the type registry and the line, not a live object.
const MethodInfo& BindableMethod(const ScriptLine& l) {
    const auto [typeName, methodName] = TypeAndMember(l, 2, "Method");
    const TypeInfo& type = ComponentType(typeName);
    const MethodInfo* m = type.FindMethod(methodName);
    if (!m) throw ScriptFailure(type.name + " has no bindable method " + Quote(methodName));
    // The words are the command, PATH, Component.Method and ARG, so a fourth word means that an
    // argument was written.
    const bool given = l.args.size() > 3;
    if (m->argKind == ArgKind::None && given) throw ScriptFailure(type.name + "." + methodName + " takes no argument");
    if (m->argKind != ArgKind::None && !given)
        throw ScriptFailure(type.name + "." + methodName + " takes a " + ArgKindName(m->argKind) + " argument");
    // The value is dropped; the call is made so that a word of the wrong type fails here.
    if (given) MethodArg(m->argKind, l, 3);
    return *m;
}

void AddObservationCommands() {
    // The type, the field and the form of VALUE are checked at load, as they depend only on the
    // registry. Whether the object exists and what the field holds can only be known when the line
    // is reached.
    ScriptCommands::Add({"expect-field", "expect-field PATH Component.field VALUE",
                         "the scene-set field of the component at PATH (or @Handle) has VALUE: true/false, a number, "
                         "text, x,y,z or a colour #rrggbb[aa]",
                         3, 3,
                         [](const ScriptLine& l, ScriptEnv& env) -> ScriptWait {
                             const auto [typeName, fieldName] = TypeAndMember(l, 2, "field");
                             const TypeInfo& type = ComponentType(typeName);
                             const FieldInfo& field = ReadableField(type, fieldName);
                             Component& c = ComponentAt(env, l.args[1], type);
                             // fieldsOf turns the component into the form that the field's reader
                             // takes, so the component must already be known to be of this type;
                             // ComponentAt has made sure of that.
                             const std::optional<FieldValue> found = field.read(type.fieldsOf(c));
                             // A reader may still give nothing for this particular component, even
                             // though the field is readable in general.
                             if (!found) throw ScriptFailure(type.name + "." + fieldName + " cannot be read back by a script");
                             if (!FieldValueIs(*found, l, 3))
                                 throw ScriptFailure("expected " + l.args[1] + " " + l.args[2] + " = " + l.args[3] + ", found " +
                                                     ShowFieldValue(*found));
                             // A null wait tells the runner that the command is done, so the next
                             // line runs before the same frame.
                             return nullptr;
                         },
                         [](const ScriptLine& l) {
                             const auto [typeName, fieldName] = TypeAndMember(l, 2, "field");
                             const FieldInfo& field = ReadableField(ComponentType(typeName), fieldName);
                             // readKind may be used without a test because ReadableField throws
                             // when it is missing.
                             CheckFieldValue(*field.readKind, l, 3);
                         }});
    // The two to three arguments allowed here only bound the count. Whether ARG must be present
    // depends on the method, which BindableMethod settles.
    ScriptCommands::Add({"call", "call PATH Component.Method [ARG]",
                         "calls a bindable method of the component at PATH (or @Handle) with a constant argument, as "
                         "a scene binding does",
                         2, 3,
                         [](const ScriptLine& l, ScriptEnv& env) -> ScriptWait {
                             const MethodInfo& m = BindableMethod(l);
                             Component& c = ComponentAt(env, l.args[1], ComponentType(TypeAndMember(l, 2, "Method").first));
                             // For a method without an argument, MethodArg returns an empty value
                             // and does not read word 3, which is then not there.
                             m.call(c, MethodArg(m.argKind, l, 3));
                             return nullptr;
                         },
                         [](const ScriptLine& l) { BindableMethod(l); }});
    ScriptCommands::Add({"set-time-scale", "set-time-scale SCALE", "sets the game's time scale (0 pauses game time); fails while the pause panel holds it", 1, 1,
                         [](const ScriptLine& l, ScriptEnv&) -> ScriptWait {
                             // While the pause holds the scale, the command fails instead of
                             // changing it behind the pause's back. This is tested when the line
                             // runs, since the pause may come and go during a script.
                             if (Time::timeScaleHeld())
                                 throw ScriptFailure("the pause holds the time scale until resume, home or restart");
                             Time::SetTimeScale(static_cast<float>(ParseNumber(l, 1)));
                             return nullptr;
                         },
                         [](const ScriptLine& l) {
                             // SCALE lets any number through in the loader, also a negative one,
                             // so the lower limit is added here.
                             if (ParseNumber(l, 1) < 0) throw ScriptFailure("the time scale cannot be negative");
                         }});
    ScriptCommands::Add({"expect-time-scale", "expect-time-scale SCALE", "the game's time scale is SCALE (within 1e-4)", 1, 1,
                         [](const ScriptLine& l, ScriptEnv&) -> ScriptWait {
                             const double want = ParseNumber(l, 1);
                             // Written as "not within" so that a scale that is not a number fails
                             // too; a plain "greater than" would be false for it and let it pass.
                             if (!(std::abs(Time::timeScale() - want) <= 1e-4))
                                 throw ScriptFailure("expected the time scale " + Number(want) + ", found " + Number(Time::timeScale()));
                             return nullptr;
                         }});
    ScriptCommands::Add({"expect-absent", "expect-absent KEY", "the store holds no value under KEY", 1, 1,
                         [](const ScriptLine& l, ScriptEnv&) -> ScriptWait {
                             const KeyValueStore& store = KeyValueStore::Current();
                             // Looks for the key itself, which expect-int cannot do: there an
                             // absent key and a stored 0 both satisfy an expected 0.
                             if (store.HasKey(l.args[1])) throw ScriptFailure("expected no key " + l.args[1] + ", found one");
                             return nullptr;
                         }});
    // The check at load time starts the watch, so lines logged before this command is reached are
    // counted as well.
    ScriptCommands::Add({"expect-log-count", "expect-log-count \"TEXT\" COUNT",
                         "COUNT log lines so far contain TEXT (0: none does)", 2, 2,
                         [](const ScriptLine& l, ScriptEnv&) -> ScriptWait {
                             const int want = ParseInt(l, 2);
                             // Counted over the whole run (watched from the load on), not only the kept lines.
                             long long found = 0;
                             // When the text is not being watched, the lines still kept are
                             // searched instead. There a line counts once, however often the text
                             // occurs in it.
                             if (const auto watched = Log::WatchedCount(l.args[1]))
                                 found = static_cast<long long>(*watched);
                             else
                                 for (const std::string& line : Log::Lines())
                                     if (line.find(l.args[1]) != std::string::npos) ++found;
                             if (found != want)
                                 throw ScriptFailure("expected " + std::to_string(want) + " log lines containing " + Quote(l.args[1]) +
                                                     ", found " + std::to_string(found));
                             return nullptr;
                         },
                         [](const ScriptLine& l) { Log::Watch(l.args[1]); }});
    // Two texts are the least that can have an order. The load-time check registers the whole
    // list, so matching can follow the log from the start.
    ScriptCommands::Add({"expect-log-order", "expect-log-order \"TEXT...\"",
                         "log lines containing each TEXT appeared in this order (each after the one before)", 2, 64,
                         [](const ScriptLine& l, ScriptEnv&) -> ScriptWait {
                             // Built in the same way as in the check below, so the lookup asks for
                             // exactly the list that was put under watch.
                             const std::vector<std::string> texts(l.args.begin() + 1, l.args.end());
                             std::size_t matched = 0;
                             if (const auto watched = Log::OrderMatched(texts)) {
                                 matched = *watched;
                             } else {
                                 const std::vector<std::string> lines = Log::Lines();
                                 std::size_t at = 0;
                                 // Both counters move on after a match, so one line cannot serve
                                 // two texts. With the texts A and B, the single line "A B"
                                 // matches A only, and B has to appear in a later line.
                                 for (; matched < texts.size(); ++matched, ++at) {
                                     while (at < lines.size() && lines[at].find(texts[matched]) == std::string::npos) ++at;
                                     // No line is left for this text, so matched stays at the
                                     // index of the first text not found.
                                     if (at == lines.size()) break;
                                 }
                             }
                             // matched is also the index of the missing text. If it is 2, the
                             // message names texts[2] as missing and texts[1] as the one before
                             // it.
                             if (matched < texts.size())
                                 throw ScriptFailure("expected a log line containing " + Quote(texts[matched]) +
                                                     (matched == 0 ? std::string() : " after one containing " + Quote(texts[matched - 1])) +
                                                     ", found none");
                             return nullptr;
                         },
                         [](const ScriptLine& l) { Log::WatchOrder(std::vector<std::string>(l.args.begin() + 1, l.args.end())); }});
}

// ---- sound, read from the recording back end

RecordingBackend& Recording() {
    // Only the recording back end keeps a list of voices and events to look at; when there is
    // none, the command fails with the reason instead of reporting silence.
    RecordingBackend* r = AudioPlatform::Current().recording();
    if (!r) throw ScriptFailure("sound can be observed in headless runs only (the window plays to a device)");
    return *r;
}

// A missing object and an object without an AudioSource give different messages; the first comes
// from ObjectAt.
AudioSource& SourceAt(ScriptEnv& env, const std::string& path) {
    AudioSource* s = ObjectAt(env, path).GetComponent<AudioSource>();
    if (!s) throw ScriptFailure("the object at " + path + " has no AudioSource");
    return *s;
}

// The loudest voice playing `clip` now, or null.
const RecordingBackend::VoiceState* LoudestVoice(const RecordingBackend& rec, const std::string& clip) {
    const RecordingBackend::VoiceState* best = nullptr;
    // Voices without a clip are passed over, so a caller may use the result's clip without testing
    // it. Between equal gains the first one stays.
    for (const auto& v : rec.Playing())
        if (v.clip && v.clip->Name() == clip && (!best || v.gain > best->gain)) best = &v;
    return best;
}

// Root mean square of a clip's samples over frames [first, first + frames), 0..1.
double ClipRms(const AudioClip& clip, std::size_t first, std::size_t frames) {
    // Samples of all channels lie one after another, frame by frame, so frame numbers are
    // multiplied by the channel count. In a stereo clip, frames 10 to 19 are samples 20 to 39.
    const auto& s = clip.Samples();
    const std::size_t ch = static_cast<std::size_t>(std::max(1, clip.Channels()));
    // Cuts a range that runs past the clip's end, so the last window may be shorter than asked.
    const std::size_t end = std::min(s.size(), (first + frames) * ch);
    double sum = 0;
    std::size_t n = 0;
    // Squares in double, so that the product of two large samples does not overflow and a long sum
    // keeps its precision.
    for (std::size_t i = first * ch; i < end; ++i, ++n) sum += static_cast<double>(s[i]) * s[i];
    // Divides by the samples really read, so a short last window is not made to look quieter.
    // 32768 is full scale for signed 16-bit samples and brings the result into 0..1; an empty
    // range gives 0.
    return n ? std::sqrt(sum / static_cast<double>(n)) / 32768.0 : 0.0;
}

// The loudest 50 ms of a clip (how loud a knock strikes the ear), by RMS, 0..1.
double ClipPeakRms(const AudioClip& clip) {
    // A twentieth of a second, in frames: 2205 at 44100 Hz.
    const std::size_t window = static_cast<std::size_t>(clip.SampleRate() / 20);
    double best = 0;
    // Windows overlap by half, so a short knock that straddles the border of one window lies
    // nearer the middle of the next.
    for (std::size_t at = 0; at < clip.Frames(); at += window / 2) best = std::max(best, ClipRms(clip, at, window));
    return best;
}

// The logarithm of 0 is minus infinity, and the difference of two of those is not a number; a
// fixed -200 keeps silence comparable. A level of 0.1 gives -20 dB.
double Decibels(double level) { return level > 0 ? 20.0 * std::log10(level) : -200.0; }

void AddSoundCommands() {
    // What the source holds and what it is playing are looked up separately, since a source can
    // hold a clip while standing still.
    ScriptCommands::Add({"expect-source", "expect-source PATH CLIP|none playing|stopped [VOLUME]",
                         "the AudioSource at PATH holds CLIP (or none) and is (not) playing it, at VOLUME (0..1)", 3, 4,
                         [](const ScriptLine& l, ScriptEnv& env) -> ScriptWait {
                             AudioSource& source = SourceAt(env, l.args[1]);
                             const RecordingBackend& rec = Recording();
                             const std::string holds = source.clip() ? source.clip()->Name() : "none";
                             const RecordingBackend::VoiceState* voice = nullptr;
                             for (const auto& v : rec.Playing())
                                 if (v.source == source.handle() && !v.oneShot) voice = &v;
                             const std::string playing = voice ? "playing " + Quote(voice->clip ? voice->clip->Name() : "none") +
                                                                     " at gain " + Number(voice->gain)
                                                               : "stopped";
                             const std::string found = "holds " + Quote(holds) + ", " + playing + ", volume " + Number(source.volume());
                             const bool wantPlaying = l.args[3] == "playing";
                             // The held clip must match in both cases, and a voice must exist
                             // exactly when "playing" is wanted.
                             bool ok = holds == l.args[2] && (voice != nullptr) == wantPlaying;
                             // The voice may have been started with another clip than the one the
                             // source holds now, so the sounding clip is compared too.
                             if (ok && voice) ok = voice->clip && voice->clip->Name() == l.args[2];
                             // Five words mean that VOLUME was given. It is compared with the
                             // source's own volume, not with the voice's gain shown in the
                             // message.
                             if (ok && l.args.size() == 5) ok = std::abs(source.volume() - ParseNumber(l, 4)) <= 1e-4;
                             if (!ok)
                                 throw ScriptFailure("expected " + l.args[1] + " to hold " + Quote(l.args[2]) + ", " + l.args[3] +
                                                     (l.args.size() == 5 ? ", volume " + l.args[4] : std::string()) +
                                                     "; found it " + found);
                             return nullptr;
                         }});
    // Goes through the recorded events, not the voices of the moment, so one-shots that have
    // already ended are counted too.
    ScriptCommands::Add({"expect-one-shots", "expect-one-shots PATH CLIP COUNT",
                         "CLIP was played COUNT times as a one-shot on the AudioSource at PATH", 3, 3,
                         [](const ScriptLine& l, ScriptEnv& env) -> ScriptWait {
                             AudioSource& source = SourceAt(env, l.args[1]);
                             long long found = 0;
                             for (const AudioEvent& e : Recording().Events())
                                 if (e.kind == AudioEvent::Kind::Start && e.oneShot && e.source == source.handle() && e.clip == l.args[2])
                                     ++found;
                             if (found != ParseInt(l, 3))
                                 throw ScriptFailure("expected " + l.args[3] + " one-shots of " + Quote(l.args[2]) + " on " + l.args[1] +
                                                     ", found " + std::to_string(found));
                             return nullptr;
                         }});
    ScriptCommands::Add({"expect-voice", "expect-voice CLIP gain|pitch above|below X",
                         "the sound of CLIP playing now (its loudest voice, on any source) has a gain (0: not playing) or "
                         "a pitch (1: its own; 2: an octave up) above or below X",
                         4, 4, [](const ScriptLine& l, ScriptEnv&) -> ScriptWait {
                             // The loudest of several voices decides, so "gain below X" holds only
                             // if all voices of the clip are below X.
                             const RecordingBackend::VoiceState* v = LoudestVoice(Recording(), l.args[1]);
                             const bool gain = l.args[2] == "gain";
                             if (!v && !gain) throw ScriptFailure("no sound of " + Quote(l.args[1]) + " is playing: it has no pitch");
                             const double found = !v ? 0.0 : gain ? v->gain : v->pitch;
                             const double limit = ParseNumber(l, 4);
                             const bool above = l.args[3] == "above";
                             // Both comparisons are strict: a gain of exactly 0.5 is neither above
                             // nor below 0.5. The negated form also makes a value that is not a
                             // number fail.
                             if (above ? !(found > limit) : !(found < limit))
                                 throw ScriptFailure("expected the " + l.args[2] + " of " + Quote(l.args[1]) + " " + l.args[3] + " " +
                                                     l.args[4] + ", found " + Number(found) + (v ? "" : " (not playing)"));
                             return nullptr;
                         }});
    ScriptCommands::Add({"expect-louder", "expect-louder CLIP OTHER [DB]",
                         "the last CLIP started struck DB decibels (default 0) or more above OTHER as it plays now: the "
                         "loudest 50 ms of CLIP at the gain it started with, against OTHER's mean level at its gain",
                         2, 3, [](const ScriptLine& l, ScriptEnv&) -> ScriptWait {
                             const RecordingBackend& rec = Recording();
                             const AudioEvent* start = nullptr;
                             for (const AudioEvent& e : rec.Events())
                                 if (e.kind == AudioEvent::Kind::Start && e.clip == l.args[1]) start = &e;
                             if (!start) throw ScriptFailure("no sound of " + Quote(l.args[1]) + " was started");
                             const RecordingBackend::VoiceState* other = LoudestVoice(rec, l.args[2]);
                             if (!other) throw ScriptFailure("no sound of " + Quote(l.args[2]) + " is playing");
                             const ClipPtr clip = AudioPlatform::Current().clips().Get(l.args[1]);
                             // The level is worked out from the samples themselves, which a
                             // streamed clip does not hold in memory as a whole.
                             if (!clip || clip->IsStreamed()) throw ScriptFailure("no clip " + Quote(l.args[1]) + " in memory to measure");
                             // Gain and clip level are multiplied before the conversion: a gain of
                             // 0.5 with a loudest window of 0.2 gives 0.1, or -20 dB.
                             const double struck = Decibels(start->gain * ClipPeakRms(*clip));
                             // The other sound is taken over its whole length, as it forms the
                             // background. A gain of 1 with a mean level of 0.01 gives -40 dB, so
                             // the example above stands out by 20 dB.
                             const double bed = Decibels(other->gain * ClipRms(*other->clip, 0, other->clip->Frames()));
                             // DB may be negative, which allows the struck sound to be that much
                             // quieter than the other.
                             const double margin = l.args.size() == 4 ? ParseNumber(l, 3) : 0.0;
                             if (!(struck - bed >= margin))
                                 throw ScriptFailure("expected " + Quote(l.args[1]) + " " + Number(margin) + " dB or more above " +
                                                     Quote(l.args[2]) + ", found " + Number(struck) + " dB against " + Number(bed) +
                                                     " dB");
                             return nullptr;
                         }});
    // Counts every start of the clip, where expect-one-shots counts only the one-shots of a single
    // source.
    ScriptCommands::Add({"expect-starts", "expect-starts CLIP COUNT",
                         "CLIP was started COUNT times so far, on any source (a loop or a one-shot)", 2, 2,
                         [](const ScriptLine& l, ScriptEnv&) -> ScriptWait {
                             long long found = 0;
                             for (const AudioEvent& e : Recording().Events())
                                 if (e.kind == AudioEvent::Kind::Start && e.clip == l.args[1]) ++found;
                             if (found != ParseInt(l, 2))
                                 throw ScriptFailure("expected " + l.args[2] + " starts of " + Quote(l.args[1]) + ", found " +
                                                     std::to_string(found));
                             return nullptr;
                         }});
    ScriptCommands::Add({"log-voices", "log-voices", "logs every sound playing now: its clip, gain and pitch", 0, 0,
                         [](const ScriptLine&, ScriptEnv&) -> ScriptWait {
                             // Writes a single log line even when nothing sounds, so "voices:"
                             // alone shows that the command ran in silence.
                             std::string line = "voices:";
                             for (const auto& v : Recording().Playing())
                                 line += " " + Quote(v.clip ? v.clip->Name() : "") + " gain " + Number(v.gain) + " pitch " + Number(v.pitch) + ";";
                             Log::Info(line);
                             return nullptr;
                         }});
    ScriptCommands::Add({"expect-mixer", "expect-mixer NAME DB", "the mixer's exposed parameter NAME is DB decibels (within 0.01)", 2, 2,
                         [](const ScriptLine& l, ScriptEnv&) -> ScriptWait {
                             const AudioMixer& mixer = AudioPlatform::Current().mixer();
                             float found = 0;
                             // An unknown name is not taken for 0 dB. The message lists the
                             // parameters that do exist, so a spelling mistake shows up at once.
                             if (!mixer.GetFloat(l.args[1], found)) {
                                 std::string names;
                                 for (const auto& n : mixer.Names()) names += (names.empty() ? "" : ", ") + n;
                                 throw ScriptFailure("the mixer has no parameter " + Quote(l.args[1]) + " (it has " + names + ")");
                             }
                             // The tolerance is a fixed 0.01 dB, whatever the size of the value.
                             if (!(std::abs(found - ParseNumber(l, 2)) <= 0.01))
                                 throw ScriptFailure("expected " + l.args[1] + " at " + l.args[2] + " dB, found " + Number(found) + " dB");
                             return nullptr;
                         }});
}

void AddTimeAndStateCommands() {
    // Runs on the real clock, so it also ends while game time stands still, unlike wait-game.
    ScriptCommands::Add({"wait-real", "wait-real SECONDS", "lets SECONDS of real time pass", 1, 1,
                         [](const ScriptLine& l, ScriptEnv&) { return WaitUntilReal(ParseNumber(l, 1)); }});
    ScriptCommands::Add({"wait-game", "wait-game SECONDS",
                         "lets SECONDS of game time pass (never ends while the time scale is 0)", 1, 1,
                         [](const ScriptLine& l, ScriptEnv&) -> ScriptWait {
                             // The end is set in game time, so a scale of 0.5 makes the wait last
                             // twice as long on the real clock.
                             const double until = Time::time() + ParseNumber(l, 1);
                             return [until] { return Time::time() + 1e-7 >= until; };
                         }});
    // Driving by hand from screenshots: the game stands still while the driver looks, and runs
    // only the stretch the driver asks for, so the time a look takes is not game time.
    ScriptCommands::Add({"hand-step", "hand-step FILE",
                         "holds game time (time scale 0) until FILE exists, reads from it the game seconds to run "
                         "(0 to 10), removes it, runs them at time scale 1 and holds again; for driving by hand "
                         "in the window with keys held from outside",
                         1, 1, [](const ScriptLine& l, ScriptEnv&) -> ScriptWait {
                             // Tested before the scale is touched, as hand-step sets it several
                             // times and would work against the pause.
                             if (Time::timeScaleHeld())
                                 throw ScriptFailure("the pause holds the time scale until resume, home or restart");
                             // Game time stops as soon as the line is reached, before anyone has
                             // written the file.
                             Time::SetTimeScale(0.0f);
                             struct Step {
                                 std::string file;
                                 // A negative value marks that no step has been read yet; reading
                                 // the file replaces it with the game time at which to stop.
                                 double until = -1.0;
                             };
                             // The wait is a std::function that may be copied, and the shared
                             // pointer makes all copies work on the same step. It also lets the
                             // lambda change the state without being mutable.
                             auto step = std::make_shared<Step>(Step{l.args[1]});
                             return [step] {
                                 if (step->until < 0.0) {
                                     std::FILE* f = std::fopen(step->file.c_str(), "r");
                                     // No file yet simply means waiting on; it is looked for again
                                     // before each frame, without a time limit.
                                     if (!f) return false;
                                     double seconds = 0.0;
                                     const bool read = std::fscanf(f, "%lf", &seconds) == 1;
                                     std::fclose(f);
                                     // Removed before its content is judged, so that a later
                                     // hand-step with the same FILE waits for a new one instead of
                                     // running this step again.
                                     std::remove(step->file.c_str());
                                     // Turned round so that a value that is not a number is
                                     // refused as well.
                                     if (!read || !(seconds >= 0.0 && seconds <= 10.0))
                                         throw ScriptFailure(step->file + " must hold the game seconds to run, 0 to 10");
                                     // With 1.5 read at game time 20, the step ends at 21.5. Game
                                     // time was held until now, so the time spent waiting does not
                                     // count.
                                     step->until = Time::time() + seconds;
                                     Time::SetTimeScale(1.0f);
                                 }
                                 // Also reached in the check that read the file: a step of 0
                                 // seconds ends there, with the scale back at 0 before a frame has
                                 // run.
                                 if (Time::time() + 1e-7 < step->until) return false;
                                 // Holds the game again before the wait is reported as done, so
                                 // the next commands see a game that stands still. The scale stays
                                 // at 0 afterwards, until something sets it.
                                 Time::SetTimeScale(0.0f);
                                 return true;
                             };
                         }});
    ScriptCommands::Add({"frames", "frames N", "runs N frames", 1, 1, [](const ScriptLine& l, ScriptEnv&) -> ScriptWait {
                             auto left = std::make_shared<int>(ParseInt(l, 1));
                             // The runner makes the first check in the same call that starts the
                             // command, before any frame. With N = 2 the checks see 2, 1 and 0,
                             // and the third ends the wait after two frames; with N = 0 the first
                             // check does.
                             return [left] { return (*left)-- <= 0; };
                         }});
    ScriptCommands::Add({"expect-scene", "expect-scene NAME", "the loaded scene is NAME", 1, 1,
                         [](const ScriptLine& l, ScriptEnv& env) -> ScriptWait {
                             const std::string& found = env.world->ActiveSceneName();
                             if (found != l.args[1])
                                 throw ScriptFailure("expected scene " + Quote(l.args[1]) + ", found " + Quote(found));
                             return nullptr;
                         }});
    // Uses Find directly, not ObjectAt, because a missing object is an acceptable answer here.
    ScriptCommands::Add({"expect-active", "expect-active PATH true|false",
                         "the object at PATH is (or is not) active in the hierarchy", 2, 2,
                         [](const ScriptLine& l, ScriptEnv& env) -> ScriptWait {
                             const bool want = ParseBool(l, 2);
                             GameObject* o = env.world->Find(l.args[1]);
                             // A missing object counts as inactive, so "expect-active PATH false"
                             // passes for a path that does not exist. Only the failure message
                             // tells "missing" from "inactive".
                             const bool found = o && o->activeInHierarchy();
                             if (found != want)
                                 throw ScriptFailure(std::string("expected ") + l.args[1] + (want ? " active" : " inactive") +
                                                     ", found it " +
                                                     (o ? (found ? "active" : "inactive") : "missing"));
                             return nullptr;
                         }});
    ScriptCommands::Add({"expect-int", "expect-int KEY INT", "the stored int KEY is INT (absent reads as 0; see expect-absent)", 2, 2,
                         [](const ScriptLine& l, ScriptEnv&) -> ScriptWait {
                             const int want = ParseInt(l, 2);
                             const KeyValueStore& store = KeyValueStore::Current();
                             // The default of 0 is what makes an absent key read as 0. On failure
                             // the message still tells a stored 0 from a key that is not there.
                             const int found = store.GetInt(l.args[1], 0);
                             if (found != want || (!store.HasKey(l.args[1]) && want != 0))
                                 throw ScriptFailure("expected " + l.args[1] + " = " + std::to_string(want) + ", found " +
                                                     (store.HasKey(l.args[1]) ? std::to_string(found) : "no such key"));
                             return nullptr;
                         }});
    ScriptCommands::Add({"expect-float", "expect-float KEY X", "the stored float KEY is X (within 1e-4)", 2, 2,
                         [](const ScriptLine& l, ScriptEnv&) -> ScriptWait {
                             const double want = ParseNumber(l, 2);
                             const KeyValueStore& store = KeyValueStore::Current();
                             // Not-a-number serves as the default because no expected value can
                             // equal it, so an absent key fails even when 0 is expected.
                             const float found = store.GetFloat(l.args[1], NAN);
                             // Every comparison with a value that is not a number is false, so the
                             // negated form is what catches the absent key.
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
                             const auto watched = Log::WatchedCount(l.args[1]);
                             // The running count is preferred, since it starts when the script is
                             // loaded; the search through the log serves only when the text is not
                             // being watched.
                             if (watched ? *watched == 0 : !Log::Contains(l.args[1]))
                                 throw ScriptFailure("expected a log line containing " + Quote(l.args[1]) + ", found none");
                             return nullptr;
                         },
                         [](const ScriptLine& l) { Log::Watch(l.args[1]); }});
    ScriptCommands::Add({"set-int", "set-int KEY INT", "stores INT under KEY", 2, 2,
                         [](const ScriptLine& l, ScriptEnv&) -> ScriptWait {
                             KeyValueStore::Current().SetInt(l.args[1], ParseInt(l, 2));
                             return nullptr;
                         }});
    ScriptCommands::Add({"set-float", "set-float KEY X", "stores the float X under KEY", 2, 2,
                         [](const ScriptLine& l, ScriptEnv&) -> ScriptWait {
                             // Stored as a 32-bit float, so 0.1 comes back slightly changed;
                             // expect-float allows for this with its tolerance.
                             KeyValueStore::Current().SetFloat(l.args[1], static_cast<float>(ParseNumber(l, 2)));
                             return nullptr;
                         }});
    ScriptCommands::Add({"expect-notice", "expect-notice \"TEXT\"",
                         "a notice for the player's screen so far contains TEXT (a store set aside, a link not opened)", 1, 1,
                         [](const ScriptLine& l, ScriptEnv&) -> ScriptWait {
                             // Starts at 0 each time the command runs, so the search covers all
                             // notices, not just those since the last expectation.
                             std::size_t from = 0;
                             const std::vector<std::string> notices = Log::NoticesSince(from);
                             for (const std::string& n : notices)
                                 if (n.find(l.args[1]) != std::string::npos) return nullptr;
                             // Reached only when no notice matched; all of them are then listed,
                             // one per line, under the failure.
                             std::string found;
                             for (const std::string& n : notices) found += "\n    " + n;
                             throw ScriptFailure("expected a notice containing " + Quote(l.args[1]) + ", found " +
                                                 (found.empty() ? "none" : found));
                         }});
    ScriptCommands::Add({"log", "log \"TEXT\"", "writes TEXT to the log", 1, 1, [](const ScriptLine& l, ScriptEnv&) -> ScriptWait {
                             Log::Info(l.args[1]);
                             return nullptr;
                         }});
    ScriptCommands::Add({"load-scene", "load-scene NAME", "loads the scene NAME (next frame)", 1, 1,
                         [](const ScriptLine& l, ScriptEnv& env) -> ScriptWait {
                             // A refusal is reported at this line, instead of leaving the script
                             // to wait for a scene that will not come.
                             if (!env.world->LoadScene(l.args[1])) throw ScriptFailure("scene " + Quote(l.args[1]) + " cannot be loaded (see log)");
                             // Holds the script until the scene is in place, so the next line
                             // already finds the new scene's objects. The wait keeps a reference
                             // to env, which therefore has to outlive it.
                             return [&env] { return !env.world->SceneLoadPending(); };
                         }});
    ScriptCommands::Add({"screenshot", "screenshot FILE", "writes a PNG of the next drawn frame (window front end only)", 1, 1,
                         [](const ScriptLine& l, ScriptEnv& env) -> ScriptWait {
                             // Without a window nobody would clear pendingScreenshot, and the wait
                             // below would not end.
                             if (!env.canScreenshot) throw ScriptFailure("screenshots need the window front end (run without --headless)");
                             env.pendingScreenshot = l.args[1];
                             // Clears what an earlier screenshot may have left, since the wait
                             // takes any text here as the failure of this one.
                             env.screenshotError.clear();
                             return [&env] {
                                 // The front end empties the name once it has dealt with the
                                 // picture, whether or not saving worked, so the error may only be
                                 // looked at after that.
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
                             // A click by path would reach the element beneath the card, which a
                             // player could not touch at that moment.
                             if (env.adCards && env.adCards->Showing())
                                 throw ScriptFailure("an ad card covers the screen (answer it first: answer-ad)");
                             // ClickPath reports failure in its result and does not stop the
                             // script by itself, so the error is turned into a ScriptFailure here.
                             if (UiResult r = UiInput::ClickPath(*env.world, l.args[1]); !r) throw ScriptFailure(r.error);
                             return nullptr;
                         }});
    ScriptCommands::Add({"set-slider", "set-slider PATH X", "moves the slider at PATH to X", 2, 2,
                         [](const ScriptLine& l, ScriptEnv& env) -> ScriptWait {
                             // The loader has already refused numbers beyond the range of a float,
                             // so the cast cannot leave it.
                             const float v = static_cast<float>(ParseNumber(l, 2));
                             if (UiResult r = UiInput::SetSliderPath(*env.world, l.args[1], v); !r) throw ScriptFailure(r.error);
                             return nullptr;
                         }});
    ScriptCommands::Add({"expect-text", "expect-text PATH \"TEXT\"", "the Text at PATH shows TEXT", 2, 2,
                         [](const ScriptLine& l, ScriptEnv& env) -> ScriptWait {
                             Text* t = ObjectAt(env, l.args[1]).GetComponent<Text>();
                             if (!t) throw ScriptFailure("the object at " + l.args[1] + " has no Text");
                             // The whole text has to be equal; a part of it is not enough, unlike
                             // in expect-log and expect-notice.
                             if (t->text != l.args[2])
                                 throw ScriptFailure("expected text " + Quote(l.args[2]) + ", found " + Quote(t->text));
                             return nullptr;
                         }});
}

// Called when a command runs, not at load, so a script with ad commands can still be loaded in a
// run without ads and fails only on reaching one.
AdPlatform& Ads() {
    AdPlatform* ads = AdPlatform::Current();
    if (!ads) throw ScriptFailure("this run has no ad networks");
    return *ads;
}

std::string ShowShowing(const AdShowing& a) {
    return std::string(AdFormatName(a.format)) + " " + AdNetworkName(a.network) + " " + a.unit;
}

void AddAdCommands() {
    ScriptCommands::Add({"expect-ad", "expect-ad banner|interstitial|rewarded first|second UNIT [COUNT]",
                         "an ad of that format was shown by that network for ad unit (or placement) UNIT, * for any "
                         "(COUNT times, when given)",
                         3, 4,
                         [](const ScriptLine& l, ScriptEnv&) -> ScriptWait {
                             // Used without a test because the loader lets only the words of the
                             // usage line through. A word added there must also be known to
                             // ParseAdFormat.
                             const AdFormat format = *ParseAdFormat(l.args[1]);
                             const AdNetworkId network = l.args[2] == "first" ? AdNetworkId::First : AdNetworkId::Second;
                             long long found = 0;
                             std::string shown;
                             for (const AdShowing& a : Ads().record().Entries()) {
                                 // Gathers every showing, matching or not, so that a failure shows
                                 // whether the format, the network or the unit was off.
                                 shown += (shown.empty() ? "" : "; ") + ShowShowing(a);
                                 if (a.format == format && a.network == network && (l.args[3] == "*" || a.unit == l.args[3])) ++found;
                             }
                             // Without COUNT one showing is enough; with it the number must be
                             // exact, so a COUNT of 0 checks that no such ad was shown.
                             const bool ok = l.args.size() == 5 ? found == ParseInt(l, 4) : found > 0;
                             if (!ok)
                                 throw ScriptFailure("expected " + (l.args.size() == 5 ? l.args[4] : std::string("some")) + " " +
                                                     l.args[1] + " ads of the " + l.args[2] + " network for " + l.args[3] +
                                                     ", found " + std::to_string(found) + " (shown so far: " +
                                                     (shown.empty() ? "none" : shown) + ")");
                             return nullptr;
                         }});
    ScriptCommands::Add({"expect-banner", "expect-banner UNIT ANCHOR shown|hidden",
                         "the first network's banner for UNIT stands at ANCHOR (Top, Bottom, TopLeft, ..., Center) "
                         "and is (not) on screen",
                         3, 3,
                         [](const ScriptLine& l, ScriptEnv&) -> ScriptWait {
                             std::string found;
                             for (const BannerState& b : Ads().first().Banners()) {
                                 const std::string state = std::string(BannerAnchorName(b.anchor)) + " " + (b.visible ? "shown" : "hidden");
                                 // Anchor and visibility are compared together as one text such as
                                 // "Top shown", so both have to be true of the same banner.
                                 if (b.unit == l.args[1] && state == l.args[2] + " " + l.args[3]) return nullptr;
                                 found += (found.empty() ? "" : "; ") + b.unit + " " + state;
                             }
                             throw ScriptFailure("expected the banner " + l.args[1] + " at " + l.args[2] + ", " + l.args[3] + ", found " +
                                                 (found.empty() ? "no banner" : found));
                         },
                         [](const ScriptLine& l) {
                             // ANCHOR is not a placeholder that the loader checks, so a misspelt
                             // anchor would otherwise only show up as a failed expectation in the
                             // middle of the run. The loop tries the anchors numbered 0 to 6.
                             for (int a = 0; a <= 6; ++a)
                                 if (l.args[2] == BannerAnchorName(*BannerAnchorFromInt(a))) return;
                             throw ScriptFailure("unknown banner anchor " + Quote(l.args[2]));
                         }});
    ScriptCommands::Add({"expect-ad-shown", "expect-ad-shown banner|interstitial|rewarded [COUNT]",
                         "an ad of that format was shown (COUNT times, when given)", 1, 2,
                         [](const ScriptLine& l, ScriptEnv&) -> ScriptWait {
                             auto format = ParseAdFormat(l.args[1]);
                             if (!format) throw ScriptFailure("expected banner, interstitial or rewarded, found " + Quote(l.args[1]));
                             // Counts the format over both networks and all units; expect-ad is
                             // the narrower question.
                             const std::size_t found = Ads().record().Count(*format);
                             if (l.args.size() == 3) {
                                 const int want = ParseInt(l, 2);
                                 if (static_cast<long long>(found) != want)
                                     throw ScriptFailure("expected " + std::to_string(want) + " " + l.args[1] + " ads shown, found " + std::to_string(found));
                             } else if (found == 0) {
                                 throw ScriptFailure("expected a " + l.args[1] + " ad to have been shown, found none");
                             }
                             return nullptr;
                         }});
    ScriptCommands::Add({"ad-viewer", "ad-viewer complete|skip|close|fail [SECONDS] [click|no-click]",
                         "how headless runs answer full-screen ads from now on: the answer, after SECONDS of game-clock "
                         "time (0: the next frame), pressing the ad first or not (in the window: answer-ad)",
                         1, 3,
                         [](const ScriptLine& l, ScriptEnv&) -> ScriptWait {
                             // Only runs that answer ads by a set policy have this viewer, so its
                             // absence means that the ads wait for answer-ad instead.
                             PolicyAdViewer* viewer = Ads().policyViewer();
                             if (!viewer) throw ScriptFailure("the window answers ads itself: use answer-ad there");
                             viewer->SetPolicy(*ParseViewerPolicy(l.args[1]));
                             // The optional words go by position, so choosing click or no-click
                             // requires SECONDS to be written too. A setting left out is not
                             // touched and keeps its earlier value.
                             if (l.args.size() > 2) viewer->SetAnswerDelay(ParseNumber(l, 2));
                             if (l.args.size() > 3) viewer->SetClick(l.args[3] == "click");
                             return nullptr;
                         }});
    ScriptCommands::Add({"answer-ad", "answer-ad close|skip|watch|click",
                         "in the window, answers the ad card as a player would: presses close or skip, watches the "
                         "countdown to its end and then closes, or presses the ad; waits up to 10 s for a card",
                         1, 1,
                         [](const ScriptLine& l, ScriptEnv& env) -> ScriptWait {
                             if (!env.adCards) throw ScriptFailure("answer-ad needs the window (headless runs answer by ad-viewer)");
                             // Copied, because the wait outlives this call; env is held by
                             // reference, so that each check sees the cards as they are then.
                             const std::string how = l.args[1];
                             // The limit runs on the real clock, so it also ends the wait when
                             // game time is stopped.
                             const double giveUp = Time::realtimeSinceStartup() + 10.0;
                             return [&env, how, giveUp] {
                                 AdCards& cards = *env.adCards;
                                 // The limit applies only while no card is up. Once one shows, the
                                 // checks below may take longer than 10 s, for example for a
                                 // countdown.
                                 if (!cards.Showing()) {
                                     if (Time::realtimeSinceStartup() >= giveUp)
                                         throw ScriptFailure("no ad card came up within 10 s of real time");
                                     return false;
                                 }
                                 if (!cards.Settled()) return false;  // a player sees it first
                                 // Holds back only "watch"; the other answers press as soon as the
                                 // card has settled, even during the countdown.
                                 if (how == "watch" && cards.CountdownLeft() > 0) return false;
                                 // "watch" falls through to Close, as its countdown has run out by
                                 // the time this line is reached.
                                 const AdCards::Control control = how == "skip"    ? AdCards::Control::Skip
                                                                  : how == "click" ? AdCards::Control::Body
                                                                                   : AdCards::Control::Close;
                                 const std::optional<Vec2> at = cards.ControlCentre(control);
                                 if (!at) throw ScriptFailure("the ad card shows no skip button (the ad cannot be skipped, or its countdown has ended)");
                                 // Presses at the button's position on the card, so the answer
                                 // takes the same way as a press with a pointer.
                                 cards.PointerDown(*at);
                                 return true;
                             };
                         }});
}

void AddServiceCommands() {
    ScriptCommands::Add({"expect-event", "expect-event NAME", "the analytics event NAME was sent in this run", 1, 1,
                         [](const ScriptLine& l, ScriptEnv&) -> ScriptWait {
                             const auto events = Services::Current().analytics.Events();
                             // Names must be equal in full. Without a match, all events sent so
                             // far are listed.
                             if (std::find(events.begin(), events.end(), l.args[1]) == events.end()) {
                                 std::string sent;
                                 for (const auto& e : events) sent += (sent.empty() ? "" : ", ") + e;
                                 throw ScriptFailure("expected analytics event " + Quote(l.args[1]) + ", found " +
                                                     (sent.empty() ? "none" : sent));
                             }
                             return nullptr;
                         }});
    ScriptCommands::Add({"set-online", "set-online true|false [carrier|local]",
                         "the machine is (not) reachable from now on; online through carrier data or a local network "
                         "(the default)",
                         1, 2,
                         [](const ScriptLine& l, ScriptEnv&) -> ScriptWait {
                             // The size is tested first, because the third word may be missing;
                             // without it the machine counts as being on a local network.
                             const int kind = l.args.size() == 3 && l.args[2] == "carrier" ? Reachability::kCarrier : Reachability::kLocalArea;
                             Services::Current().reachability.Force(ParseBool(l, 1) ? kind : Reachability::kNotReachable);
                             return nullptr;
                         },
                         [](const ScriptLine& l) {
                             // "set-online false carrier" passes the loader's test of each word,
                             // but the two contradict each other, so the pair is refused here.
                             if (l.args.size() == 3 && l.args[1] == "false") throw ScriptFailure("offline has no kind of reachability");
                         }});
    ScriptCommands::Add({"expect-url", "expect-url URL", "the game asked the browser to open URL", 1, 1,
                         [](const ScriptLine& l, ScriptEnv&) -> ScriptWait {
                             // One equal request anywhere in the run is enough, however many
                             // others were made.
                             for (const auto& r : Services::Current().urls.Requests())
                                 if (r.url == l.args[1]) return nullptr;
                             throw ScriptFailure("expected the address " + Quote(l.args[1]) + " to be opened, found none");
                         }});
}

}  // namespace

// ---- the table

GameObject& ObjectAt(ScriptEnv& env, const std::string& path) {
    // The path is looked up anew on each call, so it follows a change of scene.
    GameObject* o = env.world->Find(path);
    if (!o) throw ScriptFailure("no object at " + path);
    return *o;
}

void ScriptCommands::RegisterAll() {
    // Makes further calls harmless. This has to run before a script is loaded, because loading
    // refuses every command that is not yet in the table.
    static bool done = false;
    if (done) return;
    done = true;
    // Each of these fills the same table by name, so of two areas that use the same command name,
    // the one called later would win.
    AddTimeAndStateCommands();
    AddServiceCommands();
    AddUiCommands();
    AddAdCommands();
    AddObservationCommands();
    AddSoundCommands();
    AddDrivingCommands();
    AddGameplayCommands();
    AddMenuCommands();
    AddTaskCommands();
    AddGuidedCommands();
    AddObserveCommands();
}

}  // namespace hw
