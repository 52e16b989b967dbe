/*
 * Builds the per-user folders from environment variables alone. from_environment turns an unset or
 * empty variable into an empty path. xdg_folder falls back from a variable to a folder under HOME,
 * and the public functions append the program's folder name where they use one. Nothing is created
 * or checked on disk.
 */
#include "platform/user_folders.h"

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

namespace {

#ifndef _WIN32
// $NAME when it is absolute (the standard says a relative one is to be ignored), else
// the home folder's `fallback`.
std::filesystem::path xdg_folder(const char* name, const char* fallback) {
  // An unset variable gives an empty path, which is not absolute, so it falls back like a relative
  // one: XDG_CACHE_HOME=cache with HOME=/home/u gives /home/u/.cache.
  if (const auto folder = from_environment(name); folder.is_absolute())
    return folder;
  const std::filesystem::path home = from_environment("HOME");
  // Without HOME the result stays empty, and the callers' own empty checks pass it on instead of
  // building a relative trevanto folder.
  return home.empty() ? home : home / fallback;
}
#endif

}  // namespace

std::filesystem::path user_cache_folder() {
#ifdef _WIN32
  const std::filesystem::path local = from_environment(L"LOCALAPPDATA");
  return local.empty() ? local : local / L"TREVANTO";
#else
  const auto cache = xdg_folder("XDG_CACHE_HOME", ".cache");
  return cache.empty() ? cache : cache / "trevanto";
#endif
}

std::filesystem::path user_state_folder() {
#ifdef _WIN32
  // On Windows, state and cache share one folder.
  return user_cache_folder();
#else
  const auto state = xdg_folder("XDG_STATE_HOME", ".local/state");
  return state.empty() ? state : state / "trevanto";
#endif
}

std::filesystem::path user_config_folder() {
#ifdef _WIN32
  return {};
#else
  return xdg_folder("XDG_CONFIG_HOME", ".config");
#endif
}

std::filesystem::path user_data_folder() {
#ifdef _WIN32
  return {};
#else
  return xdg_folder("XDG_DATA_HOME", ".local/share");
#endif
}

}  // namespace trevanto
