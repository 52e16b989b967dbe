// The download on Linux: libcurl, which checks certificates against the system's
// store and honours the proxy variables (https_proxy, no_proxy, …) by itself.
#include <algorithm>
#include <cctype>
#include <chrono>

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
  std::uint64_t announced = 0;
  std::uint64_t last_seen = 0;
  Clock::time_point last_byte = Clock::now();
  bool cancelled = false;
  bool stalled = false;
  bool oversized = false;
};

bool exceeds_limit(Transfer& transfer, std::uint64_t size) {
  if (size > transfer.request.limits.largest_body)
    transfer.oversized = true;
  return transfer.oversized;
}

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  const std::size_t bytes = size * count;
  if (exceeds_limit(transfer, transfer.result.body.size() + bytes))
    return 0;
  transfer.result.body.append(data, bytes);
  return bytes;
}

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
  if (line.size() <= name.size() || line[name.size()] != ':')
    return false;
  return std::equal(name.begin(), name.end(), line.begin(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
  });
}

// Each answer of a redirect chain starts with its status line: only the last one's
// validators describe the body.
std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  const std::string_view line(data, size * count);
  if (line.rfind("HTTP/", 0) == 0)
    transfer.result.validators = {};
  else if (header_is(line, "etag"))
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
  if (got != transfer.last_seen) {
    transfer.last_seen = got;
    transfer.last_byte = now;
  } else if (now - transfer.last_byte >= transfer.request.limits.stall) {
    transfer.stalled = true;
    return 1;
  }
  transfer.announced = static_cast<std::uint64_t>(total);
  if (exceeds_limit(transfer, transfer.announced))
    return 1;
  if (transfer.request.progress && !transfer.request.progress(got, transfer.announced)) {
    transfer.cancelled = true;
    return 1;
  }
  return 0;
}

// One transfer's handle and request headers, given back to the library at the end.
class CurlTransfer {
 public:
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
  void add_header(const std::string& line) {
    if (curl_slist* longer = library_.slist_append(headers_, line.c_str()))
      headers_ = longer;
  }
  curl_slist* headers() const { return headers_; }

 private:
  const CurlLibrary& library_;
  CURL* handle_;
  curl_slist* headers_ = nullptr;
};

std::string failure_of(const CurlLibrary& curl, CURLcode code, const Transfer& transfer,
                       const std::string& url) {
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

DownloadResult download(const DownloadRequest& request) {
  Transfer transfer{request, {}};
  DownloadResult& result = transfer.result;
  if (!is_download_address(request.url)) {
    result.failure = unusable_address(request.url);
    return result;
  }
  const CurlLibrary* library = CurlLibrary::load();
  const char* missing = "libreria di rete libcurl non disponibile (pacchetto libcurl4)";
  if (library == nullptr) {
    result.failure = transfer_failed(request.url, missing);
    return result;
  }
  const CurlLibrary& curl = *library;
  CurlTransfer transfer_handle(curl);
  if (transfer_handle.handle() == nullptr) {
    result.failure = transfer_failed(request.url, missing);
    return result;
  }
  // Plain http only when the user's own address asks for it, and a redirect never
  // leaves https for http.
  const bool secure = request.url.size() > 5 && std::tolower(request.url[4]) == 's';
  const char* protocols = secure ? "https" : "http,https";
  if (!request.sent.etag.empty())
    transfer_handle.add_header("If-None-Match: " + request.sent.etag);
  if (!request.sent.last_modified.empty())
    transfer_handle.add_header("If-Modified-Since: " + request.sent.last_modified);

  CURL* handle = transfer_handle.handle();
  curl.easy_setopt(handle, CURLOPT_URL, request.url.c_str());
  curl.easy_setopt(handle, CURLOPT_PROTOCOLS_STR, protocols);
  curl.easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
  curl.easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
  curl.easy_setopt(handle, CURLOPT_MAXREDIRS, request.limits.redirects);
  curl.easy_setopt(handle, CURLOPT_CONNECTTIMEOUT,
                   static_cast<long>(request.limits.connect.count()));
  curl.easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl.easy_setopt(handle, CURLOPT_USERAGENT, "TREVANTO/" TREVANTO_VERSION);
  curl.easy_setopt(handle, CURLOPT_HTTPHEADER, transfer_handle.headers());
  curl.easy_setopt(handle, CURLOPT_WRITEFUNCTION, on_body);
  curl.easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
  curl.easy_setopt(handle, CURLOPT_HEADERFUNCTION, on_header);
  curl.easy_setopt(handle, CURLOPT_HEADERDATA, &transfer);
  curl.easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, on_progress);
  curl.easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
  curl.easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);

  const CURLcode code = curl.easy_perform(handle);
  if (transfer.cancelled) {
    result = DownloadResult{DownloadResult::Outcome::kCancelled, {}, {}, {}};
    return result;
  }
  if (code != CURLE_OK) {
    result.failure = failure_of(curl, code, transfer, request.url);
    result.body.clear();
    return result;
  }
  long status = 0;
  curl.easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
  if (status == 304 && !request.sent.empty()) {
    result.outcome = DownloadResult::Outcome::kNotModified;
    result.body.clear();
    return result;
  }
  if (status < 200 || status >= 300) {
    result.failure = http_status_failure(request.url, status);
    result.body.clear();
    return result;
  }
  curl_off_t announced = -1;
  curl.easy_getinfo(handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
  return received_body(
      request, std::move(result),
      announced >= 0 ? std::optional(static_cast<std::uint64_t>(announced)) : std::nullopt);
}

}  // namespace trevanto
