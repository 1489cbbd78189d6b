/*
 * Turns the preferences store into a checksummed text file and back, and drives both directions
 * from a menu page. Export takes the store's entries, formats them, asks Unwritable whether the
 * result would read back, and only then writes. Import reads the file with a size limit, parses
 * all of it, and replaces the store's contents only when the parse succeeded, after which the
 * panels already alive are refreshed. Format and Parse must change together, because the checksum
 * covers the exact bytes Format wrote. Each outcome ends in a status text on the page.
 */
#include "menus/ProgressTransfer.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "menus/GarageSelection.h"
#include "menus/LevelSelection.h"
#include "menus/MenuScreensController.h"
#include "menus/SettingPannal.h"
#include "platform/core/BoundedFile.h"
#include "platform/core/Log.h"
#include "platform/ui/Text.h"
#include "state/PersistedKeys.h"

namespace hw {
namespace progress {
namespace {

// Xor first, then multiply, for every byte. The result is stored in the files, so a change to the
// constants or to this order makes files saved earlier fail their checksum.
std::uint64_t Fnv1a(std::string_view bytes) {
    std::uint64_t h = 14695981039346656037ull;
    for (const char c : bytes) {
        // The cast keeps bytes from 0x80 up from being sign-extended where char is signed, which
        // would give the same file different sums on different platforms.
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;  // unsigned: wraps by definition
    }
    return h;
}

std::string Hex(std::uint64_t v) {
    // A 64-bit value needs at most 16 hex digits. to_chars writes no terminator and no leading
    // zeros, so the length comes from r.ptr and a small sum gives a shorter word.
    char buf[17];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, 16);
    return std::string(buf, r.ptr);
}

// Tests ASCII ranges directly, so the locale cannot change which bytes are escaped. '%' must stay
// out of this set, as it marks an escape.
bool Plain(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.' || c == '-';
}

// Keys are written with every byte outside [A-Za-z0-9_.-] as %XX, so a line always splits at
// its spaces.
std::string EscapeKey(std::string_view key) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : key) {
        if (Plain(c)) {
            out += c;
        } else {
            // Made unsigned before the shift, or a negative char would index outside kDigits. A
            // space is 0x20, so "a b" becomes "a%20b".
            const auto u = static_cast<unsigned char>(c);
            out += '%';
            out += kDigits[u >> 4];
            out += kDigits[u & 15];
        }
    }
    return out;
}

// The inverse of EscapeKey. It gives nullopt for a bare byte that should have been escaped, for a
// broken escape and for an empty key.
std::optional<std::string> UnescapeKey(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (Plain(text[i])) {
            out += text[i];
            continue;
        }
        // Both hex digits must lie inside the text: in "%20" i + 2 is 2 and the size 3, which
        // passes, while "%2" is refused.
        if (text[i] != '%' || i + 2 >= text.size()) return std::nullopt;
        unsigned value = 0;
        const auto r = std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16);
        // from_chars stops at the first character that is no hex digit, so "%2g" parses as 2 but
        // ends early; the pointer check catches that.
        if (r.ec != std::errc() || r.ptr != text.data() + i + 3) return std::nullopt;
        out += static_cast<char>(value);
        i += 2;
    }
    if (out.empty()) return std::nullopt;
    return out;
}

// Splits at single spaces. Two spaces in a row give an empty word between them, while one space at
// the end of the line adds none. The views point into the caller's text.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        const std::size_t j = line.find(' ', i);
        const std::size_t end = j == std::string_view::npos ? line.size() : j;
        out.push_back(line.substr(i, end - i));
        i = end + 1;
    }
    return out;
}

template <class T>
bool Number(std::string_view text, T& out) {
    // The whole word must be consumed and fit the type: "12x" stops early, and a value beyond the
    // range of T sets an error. Both are refused.
    const auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    return r.ec == std::errc() && r.ptr == text.data() + text.size() && !text.empty();
}

}  // namespace

std::string Format(const std::vector<KeyValueStore::Entry>& entries) {
    std::string body = std::string(kHeader) + " " + std::to_string(kVersion) + "\n";
    for (const KeyValueStore::Entry& e : entries) {
        char buf[64];
        std::to_chars_result r;
        // The kind is written with the value, so that Parse rebuilds the same variant alternative:
        // a float 1 is written as "float" and does not return as an int.
        if (const int* i = std::get_if<int>(&e.value)) {
            r = std::to_chars(buf, buf + sizeof buf, *i);
            body += "int ";
        } else {
            r = std::to_chars(buf, buf + sizeof buf, std::get<float>(e.value));  // shortest that reads back
            body += "float ";
        }
        body += EscapeKey(e.key) + " " + std::string(buf, r.ptr) + "\n";
    }
    // The sum covers everything before the end line, header and last newline included. Parse
    // hashes the same span, so the end line itself must stay outside it.
    return body + "end " + std::to_string(entries.size()) + " " + Hex(Fnv1a(body)) + "\n";
}

// The returned reasons are sentence parts without a full stop, because Export sets them between
// its own words. The first problem found is the one reported.
std::string Unwritable(const std::vector<KeyValueStore::Entry>& entries, std::size_t formattedBytes) {
    for (const KeyValueStore::Entry& e : entries) {
        if (e.key.empty()) return "a stored value has no name, and a progress file cannot hold it";
        if (const float* f = std::get_if<float>(&e.value); f && !std::isfinite(*f))
            return "the value of \"" + e.key + "\" is not a finite number, and a progress file cannot hold it";
    }
    if (formattedBytes > kMaxBytes)
        return std::to_string(entries.size()) + " stored values make a file of " + std::to_string(formattedBytes) +
               " bytes, more than the " + std::to_string(kMaxBytes) + " a progress file may hold";
    return "";
}

Parsed Parse(std::string_view text) {
    Parsed p;
    // Returns a copy of p with only the error set. The entries stay in a local list until the end
    // line has passed, so a refused text never hands out a partial list.
    const auto damaged = [&p](std::size_t line, const std::string& what) {
        p.error = "The file is damaged (line " + std::to_string(line) + ": " + what + ").";
        return p;
    };
    if (text.size() > kMaxBytes) {
        p.error = "The file is too large to be progress of this game.";
        return p;
    }
    const std::size_t firstEnd = text.find('\n');
    const std::string_view first = text.substr(0, firstEnd);
    const std::vector<std::string_view> head = Words(first);
    // kHeader is two words, so the first line must split into exactly three, the last being the
    // version. A file converted to CRLF gets past this but fails on "1\r" as a version.
    if (head.size() != 3 || std::string(head[0]) + " " + std::string(head[1]) != kHeader) {
        p.error = "That is not a Haulway progress file.";
        return p;
    }
    int version = 0;
    if (!Number(head[2], version)) return damaged(1, "no version");
    if (version > kVersion) {
        p.error = "The file comes from a newer version of the game.";
        return p;
    }
    if (version < 1) return damaged(1, "no such version");

    std::vector<KeyValueStore::Entry> entries;
    // Without a newline the first line is the whole text; pos then skips the loop and the text is
    // refused for lacking an end line.
    std::size_t pos = firstEnd == std::string_view::npos ? text.size() : firstEnd + 1;
    std::size_t lineNo = 1;
    while (pos < text.size()) {
        ++lineNo;
        const std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) return damaged(lineNo, "cut short");
        const std::string_view line = text.substr(pos, end - pos);
        const std::vector<std::string_view> w = Words(line);
        // Tested before the kinds. A stored key named "end" does not clash, since a key stands in
        // the second word.
        if (w.size() == 3 && w[0] == "end") {
            std::size_t count = 0;
            if (!Number(w[1], count) || count != entries.size()) return damaged(lineNo, "the count does not match");
            if (w[2] != Hex(Fnv1a(text.substr(0, pos)))) return damaged(lineNo, "the checksum does not match");
            // The newline closing the end line must be the last byte, so anything appended after
            // the checksummed part is noticed too.
            if (end + 1 != text.size()) return damaged(lineNo + 1, "text after the end");
            p.entries = std::move(entries);
            return p;
        }
        if (w.size() != 3) return damaged(lineNo, "not a kind, a key and a value");
        const std::optional<std::string> key = UnescapeKey(w[1]);
        if (!key) return damaged(lineNo, "a key that does not read");
        if (w[0] == "int") {
            int v = 0;
            if (!Number(w[2], v)) return damaged(lineNo, "not a whole number");
            entries.push_back({*key, v});
        } else if (w[0] == "float") {
            float v = 0;
            // from_chars accepts "inf" and "nan" as floats, so the finite check is needed as well.
            if (!Number(w[2], v) || !std::isfinite(v)) return damaged(lineNo, "not a number");
            entries.push_back({*key, v});
        } else {
            return damaged(lineNo, "no kind \"" + std::string(w[0]) + "\"");
        }
        pos = end + 1;
    }
    return damaged(lineNo + 1, "no end line");
}

}  // namespace progress

void ProgressTransfer::Describe(TypeBuilder<ProgressTransfer>& t) {
    t.Field("pathText", &ProgressTransfer::pathText);
    t.Field("statusText", &ProgressTransfer::statusText);
    t.Method("Export", &ProgressTransfer::Export);
    t.Method("Import", &ProgressTransfer::Import);
}

std::filesystem::path ProgressTransfer::FilePath() {
    return KeyValueStore::Current().File().parent_path() / progress::kFileName;
}

void ProgressTransfer::OnEnable() {
    if (Text* t = pathText.Get()) t->SetText(FilePath().string());
    SetStatus("");
}

void ProgressTransfer::Export() {
    PlayMenuClick();
    // One snapshot serves the format, the check and the count in the message, so the three agree.
    const std::vector<KeyValueStore::Entry> entries = KeyValueStore::Current().Entries();
    const std::filesystem::path file = FilePath();
    const std::string text = progress::Format(entries);
    if (const std::string why = progress::Unwritable(entries, text.size()); !why.empty()) {
        SetStatus("Progress was not saved: " + why + ".");
        Log::Warning("progress: not saved to " + file.string() + ": " + why);
        return;
    }
    // Written beside it first, then moved over it: a failed save never spoils a kept file.
    if (const std::string why = files::WriteReplacing(file, text); !why.empty()) {
        SetStatus("Could not write " + file.string() + ": " + why + ".");
        Log::Error("progress: " + why);
        return;
    }
    SetStatus("Saved " + std::to_string(entries.size()) + " values to " + file.string() + ".");
    Log::Info("progress: saved " + std::to_string(entries.size()) + " values to " + file.string());
}

void ProgressTransfer::Import() {
    PlayMenuClick();
    const std::filesystem::path file = FilePath();
    // The limit is the one Parse applies, so an oversized file is turned away at the read.
    const files::ReadResult read = files::ReadRegularFile(file, progress::kMaxBytes);
    switch (read.status) {
        case files::ReadStatus::Ok:
            break;
        case files::ReadStatus::Missing:
            SetStatus("There is no progress file at " + file.string() + ". Nothing changed.");
            return;
        case files::ReadStatus::NotAFile:
            SetStatus(file.string() + " is " + files::WhatStandsAt(file) + ", not a progress file. Nothing changed.");
            Log::Warning("progress: " + read.error);
            return;
        case files::ReadStatus::TooLarge:
            SetStatus("The file is too large to be progress of this game. Nothing changed.");
            return;
        case files::ReadStatus::Failed:
            SetStatus("Could not read " + file.string() + ". Nothing changed.");
            Log::Warning("progress: " + read.error);
            return;
    }
    const progress::Parsed parsed = progress::Parse(read.text);
    if (!parsed.entries) {
        SetStatus(parsed.error + " Nothing changed.");
        Log::Warning("progress: " + file.string() + " refused: " + parsed.error);
        return;
    }
    // Reached only with a complete list. An empty list is valid too: a file saved from an empty
    // store replaces the contents with nothing.
    if (!KeyValueStore::Current().ReplaceAll(*parsed.entries)) {
        const std::string why = KeyValueStore::Current().UnsavedReason();
        SetStatus("The store could not take the file" + (why.empty() ? std::string() : " (" + why + ")") + ". Nothing changed.");
        return;
    }
    RefreshLivePanels();
    SetStatus("Read " + std::to_string(parsed.entries->size()) + " values back from " + file.string() + ".");
    Log::Info("progress: read " + std::to_string(parsed.entries->size()) + " values from " + file.string());
}

void ProgressTransfer::RefreshLivePanels() {
    // Panels that showed the old values read the store again; the others read it when shown.
    if (GarageSelection* garage = GarageSelection::_Instance.Get()) {
        garage->TruckLockHandler();
        garage->TruckStatus(garage->index);
    }
    if (LevelSelection* levels = LevelSelection::_Insatnce.Get()) levels->RefreshLocks();
    // Starts at the parent and climbs, stopping at the nearest settings panel. Calling its
    // OnEnable directly makes it reload as if it had just been shown.
    for (GameObject* o = gameObject().parent(); o; o = o->parent())
        if (SettingPannal* settings = o->GetComponent<SettingPannal>()) {
            settings->OnEnable();
            break;
        }
}

void ProgressTransfer::SetStatus(std::string text) {
    if (Text* t = statusText.Get()) t->SetText(std::move(text));
}

std::string ProgressTransfer::status() const {
    const Text* t = statusText.Get();
    return t ? t->text : std::string();
}

}  // namespace hw
