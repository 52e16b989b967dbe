// The download on Linux: libcurl, which checks certificates against the system's
// store and honours the proxy variables (https_proxy, no_proxy, …) by itself.

// The protocols' older bit masks (CURLOPT_PROTOCOLS) are the fallback where the names
// are refused: deprecated in curl's headers, and meant here.
#define CURL_DISABLE_DEPRECATION
#include <algorithm>
#include <cctype>
#include <chrono>
#include <optional>
#include <string>

#include "archive/ascii_text.h"
#include "platform/curl_library.h"
#include "platform/download.h"
#include "platform/download_shared.h"

namespace trevanto {
namespace {

using Clock = std::chrono::steady_clock;

// What the callbacks learn while curl runs.
struct Transfer {
  const DownloadRequest& request;
  DownloadResult result;
  // The size the server announced, as the progress callback last saw it (0 when unknown); it goes
  // into the message for a transfer cut short.
  std::uint64_t announced = 0;
  // The byte count at the last progress call and the time it last grew; a stall is measured from
  // these.
  std::uint64_t last_seen = 0;
  Clock::time_point last_byte = Clock::now();
  // Set by the callbacks before they stop curl, whose own code then only says that the transfer
  // was aborted or that a write failed; failure_of reads these flags first.
  bool cancelled = false;
  bool stalled = false;
  bool oversized = false;
};

// Sticky: once a size has gone over largest_body the answer stays true. The caller sets
// largest_body; at 0 every non-empty body is over it.
bool exceeds_limit(Transfer& transfer, std::uint64_t size) {
  if (size > transfer.request.limits.largest_body)
    transfer.oversized = true;
  return transfer.oversized;
}

// Returning fewer bytes than given makes curl end the transfer with a write error. Example: with a
// limit of 1000 and 900 bytes held, a chunk of 200 gives 1100, so nothing is appended and 0 is
// returned.
std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  const std::size_t bytes = size * count;
  if (exceeds_limit(transfer, transfer.result.body.size() + bytes))
    return 0;
  transfer.result.body.append(data, bytes);
  return bytes;
}

// Callers pass only lines that header_is matched, so the first colon is the one after the name;
// blanks before the value and the CR LF after it are cut, so 'ETag: "x"\r\n' gives '"x"'.
std::string header_value(std::string_view line) {
  const std::size_t colon = line.find(':');
  std::string_view value = line.substr(colon + 1);
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
    value.remove_prefix(1);
  while (!value.empty() && (value.back() == '\r' || value.back() == '\n' || value.back() == ' '))
    value.remove_suffix(1);
  return std::string(value);
}

bool header_is(std::string_view line, std::string_view name) {
  // The colon must follow the name at once, so 'etag :' and 'etags:' do not match; the size check
  // keeps that index inside the line.
  if (line.size() <= name.size() || line[name.size()] != ':')
    return false;
  return equal_ignoring_ascii_case(line.substr(0, name.size()), name);
}

// Each answer of a redirect chain starts with its status line: only the last one's
// validators describe the body.
std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  const std::string_view line(data, size * count);
  // A new status line starts another answer, so whatever an earlier redirect answer said is
  // dropped.
  if (line.rfind("HTTP/", 0) == 0) {
    transfer.result.validators = {};
    transfer.result.retry_after.clear();
  } else if (header_is(line, "retry-after")) {
    transfer.result.retry_after = header_value(line);
  } else if (header_is(line, "etag"))
    transfer.result.validators.etag = header_value(line);
  else if (header_is(line, "last-modified"))
    transfer.result.validators.last_modified = header_value(line);
  return size * count;
}

// Called about once a second even when nothing arrives: the place to notice a stall,
// a body announced too large, or the user's cancel.
int on_progress(void* user, curl_off_t total, curl_off_t received, curl_off_t, curl_off_t) {
  auto& transfer = *static_cast<Transfer*>(user);
  const auto now = Clock::now();
  const auto got = static_cast<std::uint64_t>(received);
  // Any change in the received count restarts the stall clock; the same count for limits.stall (30
  // s by default) stops the transfer.
  if (got != transfer.last_seen) {
    transfer.last_seen = got;
    transfer.last_byte = now;
  } else if (now - transfer.last_byte >= transfer.request.limits.stall) {
    transfer.stalled = true;
    return 1;
  }
  // curl reports 0 while the size is unknown, and 0 never exceeds the limit; a body announced as
  // too large is stopped before it arrives.
  transfer.announced = static_cast<std::uint64_t>(total);
  if (exceeds_limit(transfer, transfer.announced))
    return 1;
  // A nonzero return makes curl abort the transfer; the flags record which cause it was.
  if (transfer.request.progress && !transfer.request.progress(got, transfer.announced)) {
    transfer.cancelled = true;
    return 1;
  }
  return 0;
}

// One transfer's handle and request headers, given back to the library at the end.
class CurlTransfer {
 public:
  // easy_init may give a null handle; download checks for that before anything else uses it.
  explicit CurlTransfer(const CurlLibrary& library)
      : library_(library), handle_(library.easy_init()) {}
  ~CurlTransfer() {
    if (handle_ != nullptr)
      library_.easy_cleanup(handle_);
    if (headers_ != nullptr)
      library_.slist_free_all(headers_);
  }
  CurlTransfer(const CurlTransfer&) = delete;
  CurlTransfer& operator=(const CurlTransfer&) = delete;

  CURL* handle() const { return handle_; }
  // When slist_append fails, the list built so far is kept and only this line is left out.
  void add_header(const std::string& line) {
    if (curl_slist* longer = library_.slist_append(headers_, line.c_str()))
      headers_ = longer;
  }
  curl_slist* headers() const { return headers_; }

 private:
  const CurlLibrary& library_;
  CURL* handle_;
  // Owned here and freed in the destructor, after the handle: curl reads the list when the request
  // goes out, so it must outlive easy_perform.
  curl_slist* headers_ = nullptr;
};

std::string failure_of(const CurlLibrary& curl, CURLcode code, const Transfer& transfer,
                       const std::string& url) {
  // The callbacks' flags are checked before the code, which for their stops only says that the
  // transfer was aborted.
  if (transfer.oversized)
    return too_large(url, transfer.request.limits.largest_body);
  if (transfer.stalled)
    return no_data(url, transfer.request.limits.stall.count());
  switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
      return no_connection(url, transfer.request.limits.connect.count());
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return unknown_server(url);
    case CURLE_COULDNT_CONNECT:
      return connection_refused(url);
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
      return bad_certificate(url);
    case CURLE_SSL_CONNECT_ERROR:
      return secure_connection_failed(url);
    case CURLE_TOO_MANY_REDIRECTS:
      return too_many_redirects(url);
    case CURLE_UNSUPPORTED_PROTOCOL:
      return transfer_failed(url, "rimanda a un indirizzo non sicuro o non valido");
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
      return cut_short(url, transfer.result.body.size(), transfer.announced);
    default:
      return transfer_failed(url, curl.easy_strerror(code));
  }
}

}  // namespace

// Every option set, each result checked: the rules a download rests on (https only,
// certificates checked, a bounded number of redirects) must hold, or nothing is asked.
// Where the protocols cannot be named (CURLOPT_PROTOCOLS_STR), the older bit masks say
// the same. The reason when an option is refused.
std::optional<std::string> set_options(const CurlLibrary& curl, CurlTransfer& transfer_handle,
                                       Transfer& transfer) {
  const DownloadRequest& request = transfer.request;
  CURL* handle = transfer_handle.handle();
  std::optional<std::string> refused;
  // After the first refusal the remaining options are skipped, and that first reason is what the
  // caller gets.
  auto set = [&](CURLoption option, auto value, const char* what) {
    if (!refused && curl.easy_setopt(handle, option, value) != CURLE_OK)
      refused = std::string("la libreria di rete libcurl non accetta ") + what;
  };
  // Plain http only when the user's own address asks for it, and a redirect never
  // leaves https for http.
  const bool secure = request.url.size() > 5 && (request.url[4] == 's' || request.url[4] == 'S');
  const char* protocols = secure ? "https" : "http,https";
  const long mask = secure ? CURLPROTO_HTTPS : CURLPROTO_HTTP | CURLPROTO_HTTPS;
  // The named lists are tried first; if either is refused, the masks are set through set, so a
  // refusal of the masks ends the download.
  if (curl.easy_setopt(handle, CURLOPT_PROTOCOLS_STR, protocols) != CURLE_OK ||
      curl.easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, protocols) != CURLE_OK) {
    set(CURLOPT_PROTOCOLS, mask, "di limitare i protocolli a https");
    set(CURLOPT_REDIR_PROTOCOLS, mask, "di limitare i protocolli a https");
  }
  set(CURLOPT_URL, request.url.c_str(), "l'indirizzo");
  set(CURLOPT_SSL_VERIFYPEER, 1L, "di controllare i certificati");
  set(CURLOPT_SSL_VERIFYHOST, 2L, "di controllare i certificati");
  set(CURLOPT_FOLLOWLOCATION, 1L, "di seguire i rimandi");
  set(CURLOPT_MAXREDIRS, request.limits.redirects, "un limite ai rimandi");
  set(CURLOPT_CONNECTTIMEOUT, static_cast<long>(request.limits.connect.count()),
      "un limite di tempo");
  set(CURLOPT_NOSIGNAL, 1L, "di lavorare senza segnali");
  set(CURLOPT_USERAGENT, "TREVANTO/" TREVANTO_VERSION, "il nome del programma");
  set(CURLOPT_HTTPHEADER, transfer_handle.headers(), "le intestazioni della richiesta");
  set(CURLOPT_WRITEFUNCTION, on_body, "dove mettere i dati");
  set(CURLOPT_WRITEDATA, &transfer, "dove mettere i dati");
  set(CURLOPT_HEADERFUNCTION, on_header, "dove mettere le intestazioni");
  set(CURLOPT_HEADERDATA, &transfer, "dove mettere le intestazioni");
  set(CURLOPT_XFERINFOFUNCTION, on_progress, "di seguire l'avanzamento");
  set(CURLOPT_XFERINFODATA, &transfer, "di seguire l'avanzamento");
  set(CURLOPT_NOPROGRESS, 0L, "di seguire l'avanzamento");
  return refused;
}

DownloadResult download(const DownloadRequest& request) {
  // result lives inside transfer, so what the callbacks write is what is returned.
  Transfer transfer{request, {}};
  DownloadResult& result = transfer.result;
  if (!is_download_address(request.url)) {
    result.failure = unusable_address(request.url);
    return result;
  }
  std::string why;
  const CurlLibrary* library = CurlLibrary::load(why);
  if (library == nullptr) {
    result.failure = transfer_failed(request.url, why);
    return result;
  }
  const CurlLibrary& curl = *library;
  CurlTransfer transfer_handle(curl);
  if (transfer_handle.handle() == nullptr) {
    result.failure = transfer_failed(request.url, "libreria di rete libcurl non utilizzabile");
    return result;
  }
  // The headers are appended before set_options hands the list to curl: the first append to an
  // empty list makes a new list, which curl would not see if it were added afterwards.
  if (!request.sent.etag.empty())
    transfer_handle.add_header("If-None-Match: " + request.sent.etag);
  if (!request.sent.last_modified.empty())
    transfer_handle.add_header("If-Modified-Since: " + request.sent.last_modified);
  if (const auto refused = set_options(curl, transfer_handle, transfer)) {
    result.failure = transfer_failed(request.url, *refused);
    return result;
  }

  CURL* handle = transfer_handle.handle();
  const CURLcode code = curl.easy_perform(handle);
  // Checked before the code, which for a cancel is curl's abort; the result is replaced whole, so
  // no partial body or validators are returned.
  if (transfer.cancelled) {
    result = DownloadResult{DownloadResult::Outcome::kCancelled, {}, {}, {}, 0, {}};
    return result;
  }
  if (code != CURLE_OK) {
    result.failure = failure_of(curl, code, transfer, request.url);
    result.body.clear();
    return result;
  }
  long status = 0;
  curl.easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
  // 304 answers the If-None-Match or If-Modified-Since that was sent: the copy the caller holds is
  // still current.
  if (status == 304) {
    result.outcome = DownloadResult::Outcome::kNotModified;
    result.body.clear();
    return result;
  }
  if (status < 200 || status >= 300) {
    result.failure = http_status_failure(request.url, status);
    result.status = status;
    result.body.clear();
    return result;
  }
  // Stays -1 when the server announced no size, which is passed on as an empty optional.
  curl_off_t announced = -1;
  curl.easy_getinfo(handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
  return received_body(
      request, std::move(result),
      announced >= 0 ? std::optional(static_cast<std::uint64_t>(announced)) : std::nullopt);
}

}  // namespace trevanto
