#include "platform/curl_library.h"

#include <dlfcn.h>

#include <mutex>

namespace trevanto {
namespace {

template <typename Function>
bool resolve(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}

const CurlLibrary* load_once() {
  // Never closed: libcurl and its TLS library do not expect to be unloaded.
  void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr)
    return nullptr;
  static CurlLibrary curl;
  const bool complete = resolve(library, "curl_easy_init", curl.easy_init) &&
                        resolve(library, "curl_easy_cleanup", curl.easy_cleanup) &&
                        resolve(library, "curl_easy_setopt", curl.easy_setopt) &&
                        resolve(library, "curl_easy_perform", curl.easy_perform) &&
                        resolve(library, "curl_easy_getinfo", curl.easy_getinfo) &&
                        resolve(library, "curl_easy_strerror", curl.easy_strerror) &&
                        resolve(library, "curl_slist_append", curl.slist_append) &&
                        resolve(library, "curl_slist_free_all", curl.slist_free_all);
  if (!complete)
    return nullptr;
  // Before any thread may use it, as libcurl asks.
  using GlobalInit = CURLcode (*)(long);
  GlobalInit global_init = nullptr;
  if (!resolve(library, "curl_global_init", global_init) ||
      global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
    return nullptr;
  return &curl;
}

}  // namespace

const CurlLibrary* CurlLibrary::load() {
  static std::once_flag once;
  static const CurlLibrary* loaded = nullptr;
  std::call_once(once, [] { loaded = load_once(); });
  return loaded;
}

}  // namespace trevanto
