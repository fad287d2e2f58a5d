#pragma once
/// Where the game keeps its per-user files when no --data-dir is given.

#include <string>

namespace platform {

/// The per-user data folder without a trailing slash: SDL's pref path for "hoopfall", or
/// $HOME/.local/share/hoopfall when SDL cannot name one. SDL may create the folder as a side
/// effect; callers must not rely on it existing (SqlitePrefStore::Open creates it). Needs no
/// SDL_Init and may be called from any thread.
std::string DefaultDataDir();

}  // namespace platform
