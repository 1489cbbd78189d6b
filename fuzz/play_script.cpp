// The play-script reader on arbitrary text, with every command of the game in its table and
// every type registered (commands check paths and fields against it): a script is loaded or
// refused with a "file:line: ..." message, before anything runs.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/Script.h"
#include "app/Session.h"
#include "platform/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        hw::Log::SetEcho(false);
        hw::RegisterAllTypes();
        hw::ScriptCommands::RegisterAll();
        return true;
    }();
    (void)ready;
    const std::string text(reinterpret_cast<const char*>(data), size);
    hw::ScriptRunner runner;
    std::string error;
    if (!runner.LoadText("fuzz.play", text, error) && error.rfind("fuzz.play:", 0) != 0) __builtin_trap();
    hw::Log::Clear();
    return 0;
}
