#pragma once
// Facts about the device the ad code decides on: model text, memory size, API level.
//
// On the desktop the defaults come from this machine; a device profile file replaces any of them,
// so a run can play out as a 599 MB phone on API level 27.
#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace hw {

// A device profile that cannot be used; the message names the file and the field.
class DeviceProfileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct DeviceInfo {
    static constexpr int kDesktopApiLevel = 34;

    std::string model;
    int memoryMB = 0;
    int apiLevel = kDesktopApiLevel;
    bool apiReadFails = false;  // reading the API level through the Java bridge throws

    // Model from the DMI product name (hostname when there is none), memory from /proc/meminfo.
    static DeviceInfo FromMachine();
    // Whole megabytes (MiB) of the MemTotal line of /proc/meminfo text (which counts in kB);
    // 0 when there is no such line.
    static int MemoryMBFromMeminfo(std::string_view meminfo);

    // A JSON object with any of "model" (text), "memoryMB" (whole number >= 0), "apiLevel"
    // (whole number >= 1), "apiReadFails" (true/false); comments are allowed. Fields left out keep
    // their value from `base`. Throws DeviceProfileError: "<file>: <field>: <what is wrong>".
    static constexpr std::size_t kMaxProfileBytes = 1 << 20;
    static DeviceInfo LoadProfile(const std::filesystem::path& file, const DeviceInfo& base = FromMachine());
    // Same, from text; `source` names it in messages.
    static DeviceInfo ParseProfile(std::string_view text, std::string_view source, const DeviceInfo& base);
};

}  // namespace hw
