#pragma once
// Play scripts: a line-based language that plays the game for demos and end-to-end tests.
//
//   # comment
//   wait-real 0.75
//   click Canvas/PrivacyPanel/Accept
//   expect-int Coins 1000
//
// A line is a command and its arguments, separated by spaces; an argument with spaces is written
// in double quotes (\" and \\ escape inside). Commands run between frames. A command either
// finishes at once (expect-..., set-..., click) or waits for a condition that is checked before
// every frame (wait-real, frames, hold, drive-to). A failed expectation stops the script.
//
// Every command lives in one table (ScriptCommands); each area adds its commands from
// src/script/ScriptCommands.cpp, so `haulway --help-script` and the README list them all.
//
// Every argument is checked when the file is loaded, before the first frame. The usage line says
// what each argument is, and the loader checks it by its placeholder:
//   SECONDS KMH R VOLUME   a number >= 0        N COUNT   a whole number >= 0
//   X Y Z DB SCALE         a number             INT       a 32-bit integer
//   a|b|c                  one of these words (CLIP|none: any word)
//   [ARG]                  optional             TEXT...   the rest of the line
// any other placeholder (PATH, KEY, TEXT, VALUE, ...) takes any word. What depends on more than
// one argument, or on the type registry, is checked by the command's own `check`.
// A script starts once the start scene is built and has run its first frame.
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace hw {

class GameObject;
class World;
class AdCards;

struct ScriptLine {
    int number = 0;
    std::string text;               // the line as written
    std::vector<std::string> args;  // args[0] is the command
};

// Thrown by a command: `what` says what was expected and what was found.
class ScriptFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What commands may use of the front end running them.
struct ScriptEnv {
    World* world = nullptr;
    // Screenshots: the window front end sets canScreenshot, saves `pendingScreenshot` after the
    // next frame is drawn, then clears it (setting screenshotError when saving failed).
    bool canScreenshot = false;
    std::string pendingScreenshot;
    std::string screenshotError;
    // The window's ad cards, which a script answers as a player would; null when headless.
    AdCards* adCards = nullptr;
};

// Returns true once the command has finished; checked before every frame.
using ScriptWait = std::function<bool()>;

struct ScriptCommand {
    std::string name;
    std::string usage;  // "wait-real SECONDS"
    std::string help;
    int minArgs = 0;
    int maxArgs = 0;
    // Returns null when the command is done at once. Throws ScriptFailure.
    std::function<ScriptWait(const ScriptLine&, ScriptEnv&)> run;
    // Optional: more checks at load time, beyond the usage's placeholders. Throws ScriptFailure.
    std::function<void(const ScriptLine&)> check;
};

class ScriptCommands {
public:
    static void Add(ScriptCommand command);
    static const ScriptCommand* Find(const std::string& name);
    static const std::map<std::string, ScriptCommand>& All();
    // Adds every area's commands once (see ScriptCommands.cpp).
    static void RegisterAll();
};

// Each area's commands, added by RegisterAll.
void AddDrivingCommands();   // DrivingCommands.cpp
void AddGameplayCommands();  // GameplayCommands.cpp
void AddMenuCommands();      // MenuCommands.cpp
void AddTaskCommands();      // TaskCommands.cpp
void AddGuidedCommands();    // GuidedCommands.cpp
void AddObserveCommands();   // ObserveCommands.cpp

// Splits one script line into words. Throws ScriptFailure on an unclosed quote.
std::vector<std::string> SplitScriptLine(const std::string& line);
// Checks the arguments of `line` against the placeholders of `usage` (see the top of this file).
// Throws ScriptFailure naming the argument.
void CheckScriptArgs(const std::string& usage, const ScriptLine& line);
double ParseNumber(const ScriptLine& line, std::size_t index);
int ParseInt(const ScriptLine& line, std::size_t index);
bool ParseBool(const ScriptLine& line, std::size_t index);
// A number in a script's message, with `digits` after the point ("12.5").
std::string Fixed(double v, int digits = 1);
// The object at `path` in the script's world. Throws ScriptFailure when there is none.
GameObject& ObjectAt(ScriptEnv& env, const std::string& path);

class ScriptRunner {
public:
    static constexpr std::size_t kMaxScriptBytes = 1 << 20;
    // Parses the whole file first: an unknown command or a wrong argument count is reported
    // with its line before anything runs. Returns false and fills `error`.
    bool Load(const std::string& file, std::string& error);
    bool LoadText(const std::string& name, const std::string& text, std::string& error);

    // Runs commands until one waits or the script ends. Call before every frame. Returns false
    // when the script is over (finished or failed).
    bool Advance(ScriptEnv& env);
    bool Failed() const { return failed_; }
    const std::string& FailureMessage() const { return failure_; }
    // Every line has run to its end.
    bool Finished() const { return !failed_ && !wait_ && next_ >= lines_.size(); }
    // "file:line: text" of the command running or due next; empty when finished.
    std::string Position() const;

private:
    std::string name_;
    std::vector<ScriptLine> lines_;
    std::size_t next_ = 0;
    ScriptWait wait_;
    const ScriptLine* waitingLine_ = nullptr;
    bool failed_ = false;
    std::string failure_;
};

}  // namespace hw
