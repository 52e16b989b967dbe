/* A stand-in for libcurl (libcurl.so.4), found first through LD_LIBRARY_PATH by a real
 * trevanto-cli run: an old library, or one that refuses to be told which protocols it
 * may use, as a user's system might have.
 *   TREVANTO_STAND_IN_CURL_VERSION   the version it says it is, in hex (0x074400)
 *   TREVANTO_STAND_IN_CURL_REFUSES   "names": refuses the protocols by name;
 *                                    "names,masks": by bit mask too
 *   TREVANTO_STAND_IN_CURL_ASKED     a file it creates if it is ever asked to download */
/* The functions are defined here, not called: curl's checking macros stand aside. */
#define CURL_DISABLE_TYPECHECK
#define CURL_DISABLE_DEPRECATION
#include <curl/curl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static curl_version_info_data version_data;

curl_version_info_data* curl_version_info(CURLversion stamp) {
  (void)stamp;
  const char* version = getenv("TREVANTO_STAND_IN_CURL_VERSION");
  version_data.age = CURLVERSION_NOW;
  version_data.version_num = version ? (unsigned)strtoul(version, NULL, 16) : 0x075800;
  version_data.version = "stand-in";
  return &version_data;
}

CURLcode curl_global_init(long flags) {
  (void)flags;
  return CURLE_OK;
}

static int handle;

CURL* curl_easy_init(void) {
  return &handle;
}

void curl_easy_cleanup(CURL* curl) {
  (void)curl;
}

static int refuses(const char* what) {
  const char* refused = getenv("TREVANTO_STAND_IN_CURL_REFUSES");
  return refused && strstr(refused, what) != NULL;
}

CURLcode curl_easy_setopt(CURL* curl, CURLoption option, ...) {
  (void)curl;
  if ((option == CURLOPT_PROTOCOLS_STR || option == CURLOPT_REDIR_PROTOCOLS_STR) &&
      refuses("names"))
    return CURLE_UNKNOWN_OPTION;
  if ((option == CURLOPT_PROTOCOLS || option == CURLOPT_REDIR_PROTOCOLS) && refuses("masks"))
    return CURLE_UNKNOWN_OPTION;
  return CURLE_OK;
}

CURLcode curl_easy_perform(CURL* curl) {
  (void)curl;
  const char* asked = getenv("TREVANTO_STAND_IN_CURL_ASKED");
  if (asked) {
    FILE* mark = fopen(asked, "w");
    if (mark)
      fclose(mark);
  }
  return CURLE_COULDNT_CONNECT;
}

CURLcode curl_easy_getinfo(CURL* curl, CURLINFO info, ...) {
  (void)curl;
  (void)info;
  return CURLE_OK;
}

const char* curl_easy_strerror(CURLcode code) {
  (void)code;
  return "stand-in";
}

struct curl_slist* curl_slist_append(struct curl_slist* list, const char* text) {
  (void)text;
  return list;
}

void curl_slist_free_all(struct curl_slist* list) {
  (void)list;
}
