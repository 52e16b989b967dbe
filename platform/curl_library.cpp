/*
 * Loads the system's libcurl at run time with dlopen, refuses it when its version is below
 * kOldestCurl, resolves the easy-interface functions into one static CurlLibrary and runs the
 * global initialisation. CurlLibrary::load wraps this in std::call_once, so every later caller
 * gets the first caller's outcome, either the table or the failure text; a failed load is not
 * tried again.
 */
#include "platform/curl_library.h"

#include <dlfcn.h>

#include <mutex>

#include "platform/library_symbol.h"

namespace trevanto {
namespace {

constexpr const char* kPackage = "pacchetto libcurl4";

// The library, or nullptr with the reason in `failure`.
const CurlLibrary* load_once(std::string& failure) {
  // Never closed: libcurl and its TLS library do not expect to be unloaded.
  void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    failure = std::string("libreria di rete libcurl non disponibile (") + kPackage + ")";
    return nullptr;
  }
  using VersionInfo = curl_version_info_data* (*)(CURLversion);
  VersionInfo version_info = nullptr;
  // Without curl_version_info the version stays null, and the library is refused as too old with
  // an empty version in the message.
  const curl_version_info_data* version = resolve_symbol(library, "curl_version_info", version_info)
                                              ? version_info(CURLVERSION_NOW)
                                              : nullptr;
  // version_num holds major, minor and patch in one byte each: 7.84.0 is 0x075400, which is below
  // 0x075500 and so refused.
  if (version == nullptr || version->version_num < kOldestCurl) {
    failure = std::string("libreria di rete libcurl ") + (version ? version->version : "") +
              " troppo vecchia: serve la 7.85 o una successiva (" + kPackage + ")";
    return nullptr;
  }
  // Static, so the pointer handed out stays valid for the whole process.
  static CurlLibrary curl;
  const bool complete = resolve_symbol(library, "curl_easy_init", curl.easy_init) &&
                        resolve_symbol(library, "curl_easy_cleanup", curl.easy_cleanup) &&
                        resolve_symbol(library, "curl_easy_setopt", curl.easy_setopt) &&
                        resolve_symbol(library, "curl_easy_perform", curl.easy_perform) &&
                        resolve_symbol(library, "curl_easy_getinfo", curl.easy_getinfo) &&
                        resolve_symbol(library, "curl_easy_strerror", curl.easy_strerror) &&
                        resolve_symbol(library, "curl_slist_append", curl.slist_append) &&
                        resolve_symbol(library, "curl_slist_free_all", curl.slist_free_all);
  // Before any thread may use it, as libcurl asks.
  using GlobalInit = CURLcode (*)(long);
  GlobalInit global_init = nullptr;
  if (!complete || !resolve_symbol(library, "curl_global_init", global_init) ||
      global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    failure = std::string("libreria di rete libcurl incompleta (") + kPackage + ")";
    return nullptr;
  }
  return &curl;
}

}  // namespace

const CurlLibrary* CurlLibrary::load(std::string& failure) {
  static std::once_flag once;
  static const CurlLibrary* loaded = nullptr;
  static std::string why;
  std::call_once(once, [] { loaded = load_once(why); });
  // On success the kept reason is empty, so the caller's failure text is cleared.
  failure = why;
  return loaded;
}

}  // namespace trevanto
