#pragma once
// Where the game keeps what outlives a run: the preferences store and the analytics log.
#include <filesystem>

namespace hw {

// $XDG_DATA_HOME/haulway when XDG_DATA_HOME is an absolute path, else ~/.local/share/haulway.
// The directory is not created here; the stores create it when they open.
std::filesystem::path DefaultDataDir();

}  // namespace hw
