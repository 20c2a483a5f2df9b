#pragma once
// Where the player's data lives: the directory given on the command line, or
// the platform's per-user data directory.
#include <filesystem>

namespace engine {

// $XDG_DATA_HOME/gemfall when XDG_DATA_HOME is set and absolute, else
// $HOME/.local/share/gemfall. Throws StorageError when neither is usable.
std::filesystem::path DefaultDataDir();

// The directory set by SetDataDir, else DefaultDataDir(). Not created here.
std::filesystem::path DataDir();
// Set it before the first use of KeyValueStore::Default(); an empty path
// returns to the default.
void SetDataDir(std::filesystem::path dir);

}  // namespace engine
