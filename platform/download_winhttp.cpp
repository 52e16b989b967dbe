// The download on Windows: WinHTTP, part of every Windows, which checks certificates
// against the system's store and uses the system's proxy settings.
#include <windows.h>
#include <winhttp.h>
#include <winsock2.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "platform/download.h"
#include "platform/download_shared.h"
#include "platform/windows_text.h"

namespace trevanto {
namespace {

struct HandleCloser {
  void operator()(void* handle) const { WinHttpCloseHandle(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

// A header of the answer as text, empty when the server sent none.
std::wstring header_text(HINTERNET request, DWORD which) {
  DWORD size = 0;
  WinHttpQueryHeaders(request, which, WINHTTP_HEADER_NAME_BY_INDEX, WINHTTP_NO_OUTPUT_BUFFER, &size,
                      WINHTTP_NO_HEADER_INDEX);
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0)
    return {};
  std::wstring value(size / sizeof(wchar_t), L'\0');
  if (!WinHttpQueryHeaders(request, which, WINHTTP_HEADER_NAME_BY_INDEX, value.data(), &size,
                           WINHTTP_NO_HEADER_INDEX)) {
    return {};
  }
  value.resize(size / sizeof(wchar_t));
  return value;
}

// Where the transfer was when WinHTTP gave up: a timeout while connecting is a
// server that does not answer at all, a timeout later one that stopped sending.
enum class Stage { kConnecting, kReceiving };

std::string failure_of(DWORD error, Stage stage, const DownloadRequest& request,
                       std::uint64_t received, std::uint64_t total) {
  const std::string& url = request.url;
  switch (error) {
    // Socket errors as some WinHTTPs (Wine's among them) pass them on.
    case WSAETIMEDOUT:
    case ERROR_WINHTTP_TIMEOUT:
      return stage == Stage::kConnecting ? no_connection(url, request.limits.connect.count())
                                         : no_data(url, request.limits.stall.count());
    case ERROR_WINHTTP_NAME_NOT_RESOLVED:
      return unknown_server(url);
    case WSAECONNREFUSED:
    case ERROR_WINHTTP_CANNOT_CONNECT:
      return connection_refused(url);
    case ERROR_WINHTTP_SECURE_FAILURE:
    case ERROR_WINHTTP_SECURE_CERT_DATE_INVALID:
    case ERROR_WINHTTP_SECURE_CERT_CN_INVALID:
    case ERROR_WINHTTP_SECURE_INVALID_CA:
    case ERROR_WINHTTP_SECURE_CERT_REV_FAILED:
    case ERROR_WINHTTP_SECURE_CERT_REVOKED:
    case ERROR_WINHTTP_SECURE_INVALID_CERT:
    case ERROR_WINHTTP_SECURE_CHANNEL_ERROR:
      return bad_certificate(url);
    case ERROR_WINHTTP_REDIRECT_FAILED:
      return too_many_redirects(url);
    case WSAECONNRESET:
    case WSAECONNABORTED:
    case ERROR_WINHTTP_CONNECTION_ERROR:
      return stage == Stage::kConnecting ? connection_refused(url)
                                         : cut_short(url, received, total);
    case ERROR_WINHTTP_INVALID_SERVER_RESPONSE:
      return transfer_failed(url, "risposta non valida");
    case ERROR_WINHTTP_INVALID_URL:
    case ERROR_WINHTTP_UNRECOGNIZED_SCHEME:
      return unusable_address(url);
    default:
      return transfer_failed(url, "errore di rete " + std::to_string(error));
  }
}

DWORD milliseconds(std::chrono::seconds seconds) {
  return static_cast<DWORD>(seconds.count() * 1000);
}

// Opens the session with the system's proxy settings (automatic detection where the
// system offers it, Windows 8.1 on; the configured proxy otherwise).
Handle open_session(const DownloadLimits& limits) {
  const wchar_t* agent = L"TREVANTO/" TREVANTO_VERSION;
  Handle session(WinHttpOpen(agent, WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY, WINHTTP_NO_PROXY_NAME,
                             WINHTTP_NO_PROXY_BYPASS, 0));
  if (!session) {
    session.reset(WinHttpOpen(agent, WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                              WINHTTP_NO_PROXY_BYPASS, 0));
  }
  if (session) {
    WinHttpSetTimeouts(session.get(), static_cast<int>(milliseconds(limits.connect)),
                       static_cast<int>(milliseconds(limits.connect)),
                       static_cast<int>(milliseconds(limits.stall)),
                       static_cast<int>(milliseconds(limits.stall)));
  }
  return session;
}

// Where a request goes, from its address.
struct Target {
  std::wstring host;
  std::wstring path;
  INTERNET_PORT port = 0;
  bool secure = false;
};

std::optional<Target> target_of(const std::string& address) {
  const std::wstring url = wide_text(address);
  URL_COMPONENTS parts{};
  parts.dwStructSize = sizeof parts;
  parts.dwHostNameLength = static_cast<DWORD>(-1);
  parts.dwUrlPathLength = static_cast<DWORD>(-1);
  parts.dwExtraInfoLength = static_cast<DWORD>(-1);
  if (!WinHttpCrackUrl(url.c_str(), 0, 0, &parts))
    return std::nullopt;
  Target target{std::wstring(parts.lpszHostName, parts.dwHostNameLength),
                std::wstring(parts.lpszUrlPath, parts.dwUrlPathLength), parts.nPort,
                parts.nScheme == INTERNET_SCHEME_HTTPS};
  target.path.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
  if (target.path.empty())
    target.path = L"/";
  return target;
}

// The rules a download rests on, each checked: a redirect never leaves https for http
// (WinHTTP's default, said again here), and only a few are followed.
bool set_rules(HINTERNET http, const DownloadLimits& limits) {
  DWORD policy = WINHTTP_OPTION_REDIRECT_POLICY_DISALLOW_HTTPS_TO_HTTP;
  DWORD redirects = static_cast<DWORD>(limits.redirects);
  return WinHttpSetOption(http, WINHTTP_OPTION_REDIRECT_POLICY, &policy, sizeof policy) &&
         WinHttpSetOption(http, WINHTTP_OPTION_MAX_HTTP_AUTOMATIC_REDIRECTS, &redirects,
                          sizeof redirects);
}

bool send(HINTERNET http, const DownloadValidators& sent) {
  std::wstring headers;
  if (!sent.etag.empty())
    headers += L"If-None-Match: " + wide_text(sent.etag) + L"\r\n";
  if (!sent.last_modified.empty())
    headers += L"If-Modified-Since: " + wide_text(sent.last_modified) + L"\r\n";
  return WinHttpSendRequest(http, headers.empty() ? WINHTTP_NO_ADDITIONAL_HEADERS : headers.c_str(),
                            headers.empty() ? 0 : static_cast<DWORD>(-1), WINHTTP_NO_REQUEST_DATA,
                            0, 0, 0);
}

// Reads the body as it comes, following the progress and the limit; false when
// WinHTTP failed (its error is then the last one).
bool read_body(HINTERNET http, const DownloadRequest& request, std::uint64_t total,
               DownloadResult& result) {
  std::string buffer(64 * 1024, '\0');
  for (;;) {
    if (request.progress && !request.progress(result.body.size(), total)) {
      result = DownloadResult{DownloadResult::Outcome::kCancelled, {}, {}, {}, 0, {}};
      return true;
    }
    // Asked first, so a read returns with what has come instead of waiting for a
    // full buffer: the progress follows the bytes as they arrive.
    DWORD available = 0;
    if (!WinHttpQueryDataAvailable(http, &available))
      return false;
    if (available == 0)
      return true;
    DWORD read = 0;
    if (!WinHttpReadData(http, buffer.data(),
                         std::min(available, static_cast<DWORD>(buffer.size())), &read)) {
      return false;
    }
    if (read == 0)
      return true;
    if (result.body.size() + read > request.limits.largest_body) {
      result.failure = too_large(request.url, request.limits.largest_body);
      result.body.clear();
      return true;
    }
    result.body.append(buffer.data(), read);
  }
}

// The answer to a request sent: its status, its validators, its body.
DownloadResult answer_of(HINTERNET http, const DownloadRequest& request) {
  DownloadResult result;
  std::uint64_t total = 0;
  auto failed = [&](Stage stage) {
    result.failure = failure_of(GetLastError(), stage, request, result.body.size(), total);
    result.body.clear();
    return result;
  };
  if (!WinHttpReceiveResponse(http, nullptr))
    return failed(Stage::kReceiving);
  DWORD status = 0;
  DWORD size = sizeof status;
  WinHttpQueryHeaders(http, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                      WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX);
  if (status == 304) {
    result.outcome = DownloadResult::Outcome::kNotModified;
    return result;
  }
  if (status < 200 || status >= 300) {
    result.failure = http_status_failure(request.url, static_cast<long>(status));
    result.status = static_cast<long>(status);
    result.retry_after = utf8_text(header_text(http, WINHTTP_QUERY_RETRY_AFTER));
    return result;
  }
  const std::wstring length = header_text(http, WINHTTP_QUERY_CONTENT_LENGTH);
  total = length.empty() ? 0 : std::wcstoull(length.c_str(), nullptr, 10);
  if (total > request.limits.largest_body) {
    result.failure = too_large(request.url, request.limits.largest_body);
    return result;
  }
  result.validators.etag = utf8_text(header_text(http, WINHTTP_QUERY_ETAG));
  result.validators.last_modified = utf8_text(header_text(http, WINHTTP_QUERY_LAST_MODIFIED));
  if (!read_body(http, request, total, result))
    return failed(Stage::kReceiving);
  if (!result.failure.empty() || result.outcome == DownloadResult::Outcome::kCancelled)
    return result;
  return received_body(request, std::move(result),
                       length.empty() ? std::nullopt : std::optional(total));
}

}  // namespace

DownloadResult download(const DownloadRequest& request) {
  DownloadResult result;
  const std::optional<Target> target =
      is_download_address(request.url) ? target_of(request.url) : std::nullopt;
  if (!target) {
    result.failure = unusable_address(request.url);
    return result;
  }
  auto failed = [&](Stage stage) {
    result.failure = failure_of(GetLastError(), stage, request, 0, 0);
    return result;
  };
  const Handle session = open_session(request.limits);
  if (!session)
    return failed(Stage::kConnecting);
  const Handle connection(WinHttpConnect(session.get(), target->host.c_str(), target->port, 0));
  if (!connection)
    return failed(Stage::kConnecting);
  const Handle http(WinHttpOpenRequest(connection.get(), L"GET", target->path.c_str(), nullptr,
                                       WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                       target->secure ? WINHTTP_FLAG_SECURE : 0));
  if (!http)
    return failed(Stage::kConnecting);
  if (!set_rules(http.get(), request.limits)) {
    result.failure = transfer_failed(request.url, "WinHTTP non accetta le regole dei rimandi");
    return result;
  }
  if (!send(http.get(), request.sent))
    return failed(Stage::kConnecting);
  return answer_of(http.get(), request);
}

}  // namespace trevanto
