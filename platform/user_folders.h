#pragma once

#include <filesystem>

namespace trevanto {

// The folders of the user's own where the program keeps its files, as each system
// names them. Each is empty when the environment names no such folder; none is
// created here.

// Where the program keeps what it can fetch again (the last official history it
// downloaded): $XDG_CACHE_HOME/trevanto, else ~/.cache/trevanto; %LOCALAPPDATA%\TREVANTO
// on Windows. Empty when the environment names no such folder. Not created here.
std::filesystem::path user_cache_folder();

// Where the unattended runs keep their state and their log: $XDG_STATE_HOME/trevanto,
// else ~/.local/state/trevanto; %LOCALAPPDATA%\TREVANTO on Windows.
std::filesystem::path user_state_folder();

// Where the user's own settings of other programs go (the systemd user units, the
// autostart entries): $XDG_CONFIG_HOME, else ~/.config. Empty on Windows.
std::filesystem::path user_config_folder();

// Where the user's own data of other programs is (systemd keeps its timers' stamps
// there): $XDG_DATA_HOME, else ~/.local/share. Empty on Windows.
std::filesystem::path user_data_folder();

}  // namespace trevanto
