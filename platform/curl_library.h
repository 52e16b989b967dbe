#pragma once

#include <curl/curl.h>

#include <string>

namespace trevanto {

// libcurl, loaded the first time a download needs it rather than at every start:
// linked in, it and the thirty libraries it brings (TLS, HTTP/2, LDAP, Kerberos, …)
// would be loaded and relocated by every trevanto-cli run, most of which download
// nothing. The functions the download uses, or nothing when the library is missing.
struct CurlLibrary {
  CURL* (*easy_init)();
  void (*easy_cleanup)(CURL*);
  CURLcode (*easy_setopt)(CURL*, CURLoption, ...);
  CURLcode (*easy_perform)(CURL*);
  CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...);
  const char* (*easy_strerror)(CURLcode);
  curl_slist* (*slist_append)(curl_slist*, const char*);
  void (*slist_free_all)(curl_slist*);

  // The library of the system (Debian's libcurl4), or nullptr when it cannot be
  // loaded or is older than the download needs; `failure` then says why, in Italian.
  // Loaded once and kept for the life of the process.
  static const CurlLibrary* load(std::string& failure);
};

// The oldest libcurl the download accepts: 7.85 knows the allowed protocols by name
// (CURLOPT_PROTOCOLS_STR), on which the rule "never from https to http" rests.
inline constexpr unsigned kOldestCurl = 0x075500;

}  // namespace trevanto
