/*
 * Returns the running program's path, or an empty path on failure: on Windows from the module file
 * name, elsewhere from the /proc/self/exe link.
 */
#include "platform/this_program.h"

#ifdef _WIN32
#include <windows.h>
#endif

#include <string>

namespace trevanto {

std::filesystem::path this_program() {
#ifdef _WIN32
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0)
      return {};
    // A length equal to the buffer size means the name was cut, so the buffer doubles and the call
    // repeats.
    if (length < path.size()) {
      path.resize(length);
      return std::filesystem::path(path);
    }
    path.resize(path.size() * 2);
  }
#else
  std::error_code error;
  const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : program;
#endif
}

}  // namespace trevanto
