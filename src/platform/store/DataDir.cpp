#include "platform/store/DataDir.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace hw {

std::filesystem::path DefaultDataDir() {
    // A relative XDG_DATA_HOME is invalid by the XDG rules and is ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') return std::filesystem::path(xdg) / "haulway";
    const char* home = std::getenv("HOME");
    if (!home || home[0] == '\0') {
        if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) home = pw->pw_dir;
    }
    if (!home || home[0] == '\0') return std::filesystem::current_path() / "haulway-data";
    return std::filesystem::path(home) / ".local" / "share" / "haulway";
}

}  // namespace hw
