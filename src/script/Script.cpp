/*
 * Turns the text of a play script into checked lines and runs them between frames. LoadText splits
 * each line into words, looks the first word up in a command table shared by the whole process,
 * and tests the argument count and the arguments before it keeps the line, so the table has to be
 * filled before a script is loaded. Advance then runs the kept lines in order until one has to
 * wait or the script is over. The parse helpers report bad input by throwing ScriptFailure, which
 * loading and Advance turn into messages with the script's name and line number.
 */
#include "script/Script.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <sstream>

#include "platform/core/BoundedFile.h"

namespace hw {
namespace {
std::map<std::string, ScriptCommand>& Table() {
    static std::map<std::string, ScriptCommand> table;
    return table;
}
}  // namespace

void ScriptCommands::Add(ScriptCommand command) {
    const std::string name = command.name;
    // A second command of the same name replaces the first. A map's entries do not move when
    // others are added, so a pointer handed out by Find stays usable.
    Table()[name] = std::move(command);
}

const ScriptCommand* ScriptCommands::Find(const std::string& name) {
    auto it = Table().find(name);
    return it == Table().end() ? nullptr : &it->second;
}

const std::map<std::string, ScriptCommand>& ScriptCommands::All() { return Table(); }

// Quotes count only at the start of a word; inside an unquoted word they are ordinary characters.
// A closing quote ends the word at once, so "a"b gives the two words a and b, and "" gives an
// empty word.
std::vector<std::string> SplitScriptLine(const std::string& line) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        // "#" opens a comment at the start of a word when a space or the line's end follows it, or
        // at the start of the line; "#ff8000" elsewhere is a colour.
        if (i >= line.size()) break;
        // At this point i is on the first character of a word. In "click A # note" the rest is
        // dropped, while in "click A #note" the word #note is kept as an argument.
        if (line[i] == '#' && (out.empty() || i + 1 == line.size() || line[i + 1] == ' ' || line[i + 1] == '\t')) break;
        std::string word;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                const char c = line[i++];
                if (c == '\\' && i < line.size()) {
                    // The character after a backslash is taken as it stands, whatever it is: \"
                    // gives a quote and \n gives the letter n, not a line break.
                    word += line[i++];
                } else if (c == '"') {
                    closed = true;
                    break;
                } else {
                    word += c;
                }
            }
            if (!closed) throw ScriptFailure("unclosed quote");
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t') word += line[i++];
        }
        out.push_back(std::move(word));
    }
    return out;
}

// Accepts the argument only if the number uses up all of it: "1.5x" stops after 3 of 4 characters
// and is refused. "inf" and "nan" do parse, so the finite test is what turns them away.
double ParseNumber(const ScriptLine& line, std::size_t index) {
    const std::string& s = line.args.at(index);
    std::size_t used = 0;
    double v = 0;
    try {
        v = std::stod(s, &used);
    } catch (const std::exception&) {
        // Text with no number in it and values too large for a double both end here.
        used = 0;
    }
    if (used != s.size() || !std::isfinite(v)) throw ScriptFailure("expected a number, found \"" + s + "\"");
    return v;
}

int ParseInt(const ScriptLine& line, std::size_t index) {
    const std::string& s = line.args.at(index);
    std::size_t used = 0;
    // Parsed wider than the result so the range can be tested: 3000000000 fits a long long and is
    // then refused, instead of wrapping around in the cast.
    long long v = 0;
    try {
        v = std::stoll(s, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != s.size() || v < INT32_MIN || v > INT32_MAX)
        throw ScriptFailure("expected a 32-bit integer, found \"" + s + "\"");
    return static_cast<int>(v);
}

bool ParseBool(const ScriptLine& line, std::size_t index) {
    const std::string& s = line.args.at(index);
    if (s == "true") return true;
    if (s == "false") return false;
    throw ScriptFailure("expected true or false, found \"" + s + "\"");
}

std::string Fixed(double v, int digits) {
    std::ostringstream s;
    s.setf(std::ios::fixed);
    // With the fixed format, precision counts the digits after the point: 12.34 with 1 digit gives
    // "12.3", and 5 gives "5.0".
    s.precision(digits);
    s << v;
    return s.str();
}

namespace {

// One placeholder of a usage line, as the loader checks it.
void CheckScriptArg(const std::string& placeholder, const ScriptLine& line, std::size_t index) {
    static const char* const kNonNegative[] = {"SECONDS", "KMH", "R", "VOLUME"};
    static const char* const kNumbers[] = {"X", "Y", "Z", "DB", "SCALE"};
    const std::string& s = line.args[index];
    // Cuts the dots off a repeating placeholder, so "TEXT..." is looked up as "TEXT".
    const std::string name = placeholder.substr(0, placeholder.find_first_of("."));
    // Every number goes to the game as a 32-bit float: one beyond its range would arrive as an
    // infinity.
    const auto asFloat = [&] {
        const double v = ParseNumber(line, index);
        if (std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max()))
            throw ScriptFailure(name + " is beyond the range of a 32-bit float (3.4e38), found \"" + s + "\"");
        return v;
    };
    for (const char* p : kNonNegative)
        if (name == p) {
            if (asFloat() < 0) throw ScriptFailure(name + " must be 0 or more, found \"" + s + "\"");
            return;
        }
    for (const char* p : kNumbers)
        if (name == p) {
            asFloat();
            return;
        }
    if (name == "N" || name == "COUNT") {
        std::size_t used = 0;
        // Starts below the allowed range, so an argument from which nothing could be read fails
        // the test for v < 0.
        long long v = -1;
        try {
            v = std::stoll(s, &used);
        } catch (const std::exception&) {
            used = 0;
        }
        if (used != s.size() || v < 0 || v > INT32_MAX)
            throw ScriptFailure(name + " must be a whole number from 0 up, found \"" + s + "\"");
        return;
    }
    if (name == "INT") {
        ParseInt(line, index);
        return;
    }
    if (name.find('|') != std::string::npos) {
        std::string options = name;
        std::size_t from = 0;
        while (true) {
            const std::size_t bar = options.find('|', from);
            // For the last option bar is npos, and the oversized length simply makes substr run to
            // the end.
            const std::string option = options.substr(from, bar - from);
            // A placeholder among the words ("CLIP|none") lets any word through.
            if (option == s || (!option.empty() && std::isupper(static_cast<unsigned char>(option[0])))) return;
            if (bar == std::string::npos) break;
            from = bar + 1;
        }
        std::string list = options;
        for (char& c : list)
            if (c == '|') c = '/';
        throw ScriptFailure("expected one of " + list + ", found \"" + s + "\"");
    }
}

}  // namespace

// Pairs argument i with placeholder i - 1, since args[0] is the command. Brackets and quotes are
// stripped from the usage, so an optional argument is checked like a required one when it is
// given; whether it may be left out is decided by minArgs.
void CheckScriptArgs(const std::string& usage, const ScriptLine& line) {
    std::vector<std::string> placeholders;
    std::istringstream in(usage);
    std::string word;
    in >> word;  // the command
    while (in >> word) {
        std::string p;
        for (char c : word)
            if (c != '[' && c != ']' && c != '"') p += c;
        if (!p.empty()) placeholders.push_back(p);
    }
    for (std::size_t i = 1; i < line.args.size(); ++i) {
        if (placeholders.empty()) break;
        // Words beyond the last placeholder are held against that last one, as in
        // expect-log-order, where every word is checked as TEXT.
        const std::size_t k = std::min(i - 1, placeholders.size() - 1);
        // Only a placeholder ending in "..." repeats for the remaining words.
        if (i - 1 >= placeholders.size() && placeholders.back().find("...") == std::string::npos) break;
        CheckScriptArg(placeholders[k], line, i);
    }
}

std::string ScriptRunner::Position() const {
    // While a command waits, next_ already points past it, so the line has to come from
    // waitingLine_.
    const ScriptLine* line = wait_ ? waitingLine_ : (next_ < lines_.size() ? &lines_[next_] : nullptr);
    if (!line) return {};
    return name_ + ":" + std::to_string(line->number) + ": " + line->text;
}

bool ScriptRunner::Load(const std::string& file, std::string& error) {
    files::ReadResult read = files::ReadRegularFile(file, kMaxScriptBytes);
    if (!read.ok()) {
        error = read.error + " (a play script is a text file of at most " + std::to_string(kMaxScriptBytes) + " bytes)";
        return false;
    }
    return LoadText(file, read.text, error);
}

bool ScriptRunner::LoadText(const std::string& name, const std::string& text, std::string& error) {
    name_ = name;
    lines_.clear();
    next_ = 0;
    // A byte-order mark some editors put at the start of a UTF-8 file is not part of the first line.
    constexpr std::string_view kBom = "\xEF\xBB\xBF";
    std::istringstream in(text.starts_with(kBom) ? text.substr(kBom.size()) : text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        // Counts blank and comment lines too, so messages give the line number an editor shows,
        // although such lines are not kept.
        ++number;
        // getline removes only the line feed, so a file with CR LF endings would otherwise carry a
        // carriage return into its last word.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        ScriptLine line;
        line.number = number;
        line.text = raw;
        try {
            line.args = SplitScriptLine(raw);
        } catch (const ScriptFailure& f) {
            error = name + ":" + std::to_string(number) + ": " + f.what();
            return false;
        }
        if (line.args.empty()) continue;
        const ScriptCommand* cmd = ScriptCommands::Find(line.args[0]);
        if (!cmd) {
            error = name + ":" + std::to_string(number) + ": unknown command \"" + line.args[0] + "\"";
            return false;
        }
        const int given = static_cast<int>(line.args.size()) - 1;
        // The count is tested before the arguments, so a command's own check can index up to
        // minArgs without testing the size.
        if (given < cmd->minArgs || given > cmd->maxArgs) {
            error = name + ":" + std::to_string(number) + ": usage: " + cmd->usage;
            return false;
        }
        try {
            CheckScriptArgs(cmd->usage, line);
            if (cmd->check) cmd->check(line);
        } catch (const ScriptFailure& f) {
            error = name + ":" + std::to_string(number) + ": " + f.what() + " (usage: " + cmd->usage + ")";
            return false;
        }
        lines_.push_back(std::move(line));
    }
    return true;
}

// One call may run many commands. A finished wait and a command that returned null both go round
// the loop again at once, so only an unfinished wait gives the frame back to the game.
bool ScriptRunner::Advance(ScriptEnv& env) {
    while (true) {
        if (failed_) return false;
        if (wait_) {
            try {
                if (!wait_()) return true;
            } catch (const ScriptFailure& f) {
                failed_ = true;
                failure_ = name_ + ":" + std::to_string(waitingLine_->number) + ": " + waitingLine_->text + "\n  " + f.what();
                return false;
            }
            wait_ = nullptr;
        }
        if (next_ >= lines_.size()) return false;
        // next_ moves on before the command runs, so a command that waits is not started again on
        // the next call. The reference and waitingLine_ point into lines_, which must not change
        // while the script runs.
        const ScriptLine& line = lines_[next_++];
        const ScriptCommand* cmd = ScriptCommands::Find(line.args[0]);
        try {
            // The loop tests a returned wait straight away, so one that is already fulfilled costs
            // no frame.
            wait_ = cmd->run(line, env);
            waitingLine_ = &line;
        } catch (const ScriptFailure& f) {
            failed_ = true;
            failure_ = name_ + ":" + std::to_string(line.number) + ": " + line.text + "\n  " + f.what();
            // Must stand after the ScriptFailure handler, because ScriptFailure is a
            // std::exception as well and would lose its own message form here.
            return false;
        } catch (const std::exception& e) {
            failed_ = true;
            failure_ = name_ + ":" + std::to_string(line.number) + ": " + line.text + "\n  error: " + e.what();
            return false;
        }
    }
}

}  // namespace hw
