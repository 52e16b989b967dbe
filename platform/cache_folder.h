#pragma once

#include <filesystem>

namespace trevanto {

// Where the program keeps what it can fetch again (the last official history it
// downloaded): $XDG_CACHE_HOME/trevanto, else ~/.cache/trevanto; %LOCALAPPDATA%\TREVANTO
// on Windows. Empty when the environment names no such folder. Not created here.
std::filesystem::path user_cache_folder();

}  // namespace trevanto
