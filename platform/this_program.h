#pragma once

#include <filesystem>

namespace trevanto {

// The full path of the running program, as the system knows it; empty when it cannot
// tell. What a schedule starts must be named by its full path.
std::filesystem::path this_program();

}  // namespace trevanto
