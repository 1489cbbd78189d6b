/*
 * Builds a DeviceInfo from facts read off the machine and, where a JSON profile is given,
 * overrides taken from it. FromMachine tries Linux system files first and library calls when those
 * give nothing, ending at "desktop" or 0 if both fail. LoadProfile reads a bounded file and hands
 * its text to ParseProfile, which works on a copy of the base facts, so a refused profile changes
 * nothing.
 */
#include "platform/services/DeviceInfo.h"

#include <unistd.h>

#include <climits>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <nlohmann/json.hpp>

#include "platform/core/BoundedFile.h"

namespace hw {
namespace {

std::string Trimmed(std::string text) {
    // The parameter is unsigned so that UTF-8 bytes from 0x80 up count as text; as signed chars
    // they would be negative and be trimmed like blanks. Blank here means the space and the
    // control characters below it.
    const auto notSpace = [](unsigned char c) { return c > ' '; };
    std::size_t end = text.size();
    while (end > 0 && !notSpace(static_cast<unsigned char>(text[end - 1]))) --end;
    std::size_t begin = 0;
    while (begin < end && !notSpace(static_cast<unsigned char>(text[begin]))) ++begin;
    return text.substr(begin, end - begin);
}

std::string MachineModel() {
    std::ifstream in("/sys/devices/virtual/dmi/id/product_name");
    std::string line;
    if (in && std::getline(in, line)) {
        line = Trimmed(line);
        if (!line.empty()) return line;
    }
    char host[256] = {};
    // The last byte stays zero, since gethostname need not terminate a name it had to cut.
    if (gethostname(host, sizeof host - 1) == 0 && host[0] != '\0') return host;
    return "desktop";
}

int MachineMemoryMB() {
    std::ifstream in("/proc/meminfo");
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    std::uint64_t mb = static_cast<std::uint64_t>(DeviceInfo::MemoryMBFromMeminfo(text));
    if (mb == 0) {
        const long pages = sysconf(_SC_PHYS_PAGES);
        const long pageSize = sysconf(_SC_PAGE_SIZE);
        // Dividing by pages per MiB avoids multiplying pages by bytes: with 4096-byte pages the
        // divisor is 256, and 2097152 pages give 8192.
        if (pages > 0 && pageSize > 0)
            mb = static_cast<std::uint64_t>(pages) / (1024 * 1024 / static_cast<std::uint64_t>(pageSize));
    }
    return mb > INT_MAX ? INT_MAX : static_cast<int>(mb);
}

const char* KindName(const nlohmann::json& value) {
    // is_number is true for whole numbers too, so the narrower test comes first.
    if (value.is_number_integer()) return "a whole number";
    if (value.is_number()) return "a fractional number";
    if (value.is_string()) return "text";
    if (value.is_boolean()) return "true/false";
    if (value.is_null()) return "null";
    if (value.is_array()) return "a list";
    return "an object";
}

}  // namespace

DeviceInfo DeviceInfo::FromMachine() {
    DeviceInfo info;
    info.model = MachineModel();
    info.memoryMB = MachineMemoryMB();
    return info;
}

int DeviceInfo::MemoryMBFromMeminfo(std::string_view meminfo) {
    std::istringstream in{std::string(meminfo)};
    std::string name;
    // Each pass reads the first word of a line and skips the rest. "MemTotal: 613376 kB" gives
    // 613376 / 1024 = 599; an unreadable figure gives 0, which makes MachineMemoryMB ask sysconf.
    while (in >> name) {
        if (name == "MemTotal:") {
            std::uint64_t kib = 0;
            if (!(in >> kib)) return 0;
            const std::uint64_t mb = kib / 1024;
            return mb > INT_MAX ? INT_MAX : static_cast<int>(mb);
        }
        in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    }
    return 0;
}

DeviceInfo DeviceInfo::LoadProfile(const std::filesystem::path& file, const DeviceInfo& base) {
    const files::ReadResult read = files::ReadRegularFile(file, kMaxProfileBytes);
    if (!read.ok()) throw DeviceProfileError(read.error + " (a device profile is a JSON file of at most " + std::to_string(kMaxProfileBytes) + " bytes)");
    return ParseProfile(read.text, file.string(), base);
}

DeviceInfo DeviceInfo::ParseProfile(std::string_view text, std::string_view source, const DeviceInfo& base) {
    const std::string where(source);
    nlohmann::json root;
    try {
        root = nlohmann::json::parse(text, nullptr, true, /*ignore_comments=*/true);
    } catch (const nlohmann::json::parse_error& e) {
        // Drop the library's "[json.exception.parse_error.101] " tag; keep its line and column.
        std::string message = e.what();
        if (const std::size_t tag = message.find("] "); tag != std::string::npos) message.erase(0, tag + 2);
        throw DeviceProfileError(where + ": " + message);
    }
    if (!root.is_object()) throw DeviceProfileError(where + ": a device profile is an object, got " + KindName(root));

    DeviceInfo info = base;
    const auto wholeNumber = [&](const std::string& field, const nlohmann::json& value, int min) {
        const auto bad = [&](const std::string& what) { return DeviceProfileError(where + ": " + field + ": " + what); };
        // What counts is how the number is written: 599.0 is parsed as floating point and refused.
        if (!value.is_number_integer()) throw bad(std::string("expected a whole number, got ") + KindName(value));
        std::int64_t n = 0;
        // The parser keeps non-negative whole numbers as unsigned 64-bit, and the largest would
        // turn negative in an int64. Anything over INT_MAX therefore becomes INT_MAX + 1, which
        // the range test below refuses: 4294967296 turns into 2147483648, while the message still
        // quotes 4294967296.
        if (value.is_number_unsigned())
            n = value.get<std::uint64_t>() > INT_MAX ? std::int64_t{INT_MAX} + 1 : static_cast<std::int64_t>(value.get<std::uint64_t>());
        else
            n = value.get<std::int64_t>();
        if (n < min || n > INT_MAX)
            throw bad("must be between " + std::to_string(min) + " and " + std::to_string(INT_MAX) + ", got " + value.dump());
        return static_cast<int>(n);
    };
    // Fields come sorted by name, not in file order, so of two bad fields the first by name is
    // reported.
    for (const auto& [field, value] : root.items()) {
        if (field == "model") {
            if (!value.is_string()) throw DeviceProfileError(where + ": model: expected text, got " + KindName(value));
            info.model = value.get<std::string>();
        } else if (field == "memoryMB") {
            info.memoryMB = wholeNumber(field, value, 0);
        } else if (field == "apiLevel") {
            info.apiLevel = wholeNumber(field, value, 1);
        } else if (field == "apiReadFails") {
            if (!value.is_boolean())
                throw DeviceProfileError(where + ": apiReadFails: expected true/false, got " + KindName(value));
            info.apiReadFails = value.get<bool>();
        } else {
            // An unknown name is refused, so a misspelt field cannot pass unnoticed with the base
            // value still in force.
            throw DeviceProfileError(where + ": " + field +
                                     ": not a device profile field (known: model, memoryMB, apiLevel, apiReadFails)");
        }
    }
    return info;
}

}  // namespace hw
