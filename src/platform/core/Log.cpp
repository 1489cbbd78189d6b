/*
 * Writes log lines to stderr and keeps the recent ones in memory, where they can be searched,
 * counted and checked for order. Info, Warning, Error and Notice all pass through Write, which
 * adds the thread's current context and updates the watches. The shared state sits behind one
 * mutex, while the context is kept per thread.
 */
#include "platform/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <map>

namespace hw {
namespace {

struct OrderWatch {
    std::vector<std::string> texts;
    // Both the number of texts seen so far and the index of the next one expected.
    std::size_t matched = 0;
};

struct LogState {
    std::mutex mutex;
    std::deque<std::string> lines;
    std::map<std::string, std::uint64_t, std::less<>> counts;  // watched texts
    std::vector<OrderWatch> orders;
    std::deque<std::string> notices;
    // Counts dropped notices too, so it can serve as a running position for NoticesSince.
    std::size_t noticesPosted = 0;
    bool echo = true;
};

LogState& State() {
    // Built on first use, so logging also works while other static objects are being constructed.
    static LogState state;
    return state;
}

}  // namespace

void Log::Info(std::string_view line) { Write(LogLevel::Info, line); }
void Log::Warning(std::string_view line) { Write(LogLevel::Warning, line); }
void Log::Error(std::string_view line) { Write(LogLevel::Error, line); }

namespace {
thread_local const Log::Context* tContext = nullptr;
}  // namespace

// Contexts form a stack through outer_, so they must end in reverse order on the thread that made
// them.
Log::Context::Context(std::string where) : where_(std::move(where)), outer_(tContext) { tContext = this; }
Log::Context::~Context() { tContext = outer_; }

void Log::Write(LogLevel level, std::string_view text) {
    std::string placed;
    std::string_view line = text;
    // Skips text that already starts with the context: inside "Door", "stuck" becomes "Door:
    // stuck", while "Door: stuck" stays as it is.
    if (tContext && (level == LogLevel::Warning || level == LogLevel::Error) &&
        !(text.starts_with(tContext->where_) && text.substr(tContext->where_.size()).starts_with(": "))) {
        placed = tContext->where_ + ": " + std::string(text);
        line = placed;
    }
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.echo) {
        const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: "
                             : level == LogLevel::Notice  ? "notice: "
                                                          : "";
        // A string_view need not end in a zero byte, so the length is passed along.
        std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(line.size()), line.data());
    }
    s.lines.emplace_back(line);
    if (s.lines.size() > kMaxKept) s.lines.pop_front();
    // A line adds one however often the text occurs in it, and counts outlive lines dropped from
    // the kept list.
    for (auto& [watched, count] : s.counts)
        if (line.find(watched) != std::string_view::npos) ++count;
    // Each line advances an order by one step at most, even if it contains several of the expected
    // texts.
    for (OrderWatch& o : s.orders)
        if (o.matched < o.texts.size() && line.find(o.texts[o.matched]) != std::string_view::npos) ++o.matched;
}

void Log::Watch(std::string_view text) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.counts.find(text) == s.counts.end()) s.counts.emplace(std::string(text), 0);
}

std::optional<std::uint64_t> Log::WatchedCount(std::string_view text) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    const auto it = s.counts.find(text);
    if (it == s.counts.end()) return std::nullopt;
    return it->second;
}

void Log::WatchOrder(const std::vector<std::string>& texts) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // Watching the same list again keeps its progress.
    for (const OrderWatch& o : s.orders)
        if (o.texts == texts) return;
    s.orders.push_back({texts, 0});
}

std::optional<std::size_t> Log::OrderMatched(const std::vector<std::string>& texts) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    for (const OrderWatch& o : s.orders)
        if (o.texts == texts) return o.matched;
    return std::nullopt;
}

void Log::Notice(std::string_view line) {
    // Write takes the same non-recursive mutex, so it must return before the lock below.
    Write(LogLevel::Notice, line);
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.notices.emplace_back(line);
    ++s.noticesPosted;
    if (s.notices.size() > kMaxKept) s.notices.pop_front();
}

std::vector<std::string> Log::NoticesSince(std::size_t& seen) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // With 10 posted and 4 kept, first is 6. A caller at 3 gets numbers 6 to 9 from slots 0 to 3,
    // misses the dropped 3 to 5, and leaves with seen at 10.
    const std::size_t first = s.noticesPosted - s.notices.size();  // number of the oldest kept
    std::vector<std::string> out;
    for (std::size_t i = std::max(seen, first); i < s.noticesPosted; ++i) out.push_back(s.notices[i - first]);
    seen = s.noticesPosted;
    return out;
}

bool Log::Contains(std::string_view text) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    for (const std::string& l : s.lines)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

std::vector<std::string> Log::Lines() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    return {s.lines.begin(), s.lines.end()};
}

// Watches stay registered and start again from zero. Notices and their total are kept, so
// positions held by NoticesSince callers remain valid.
void Log::Clear() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.lines.clear();
    for (auto& [text, count] : s.counts) count = 0;
    for (OrderWatch& o : s.orders) o.matched = 0;
}

void Log::SetEcho(bool echo) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.echo = echo;
}

}  // namespace hw
