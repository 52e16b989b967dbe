#include "platform/cache_folder.h"

#include <cstdlib>

#ifdef _WIN32
#include <wchar.h>
#endif

namespace trevanto {
namespace {

#ifdef _WIN32
// The wide variable: a user name with accents must survive.
std::filesystem::path from_environment(const wchar_t* name) {
  const wchar_t* value = _wgetenv(name);
  return value != nullptr && *value != L'\0' ? std::filesystem::path(value)
                                             : std::filesystem::path();
}
#else
std::filesystem::path from_environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? std::filesystem::path(value)
                                            : std::filesystem::path();
}
#endif

}  // namespace

std::filesystem::path user_cache_folder() {
#ifdef _WIN32
  const std::filesystem::path local = from_environment(L"LOCALAPPDATA");
  return local.empty() ? local : local / L"TREVANTO";
#else
  // The standard says a relative XDG_CACHE_HOME is to be ignored.
  if (const auto cache = from_environment("XDG_CACHE_HOME"); cache.is_absolute())
    return cache / "trevanto";
  const std::filesystem::path home = from_environment("HOME");
  return home.empty() ? home : home / ".cache" / "trevanto";
#endif
}

}  // namespace trevanto
