// The download on Windows: WinHTTP, part of every Windows, which checks certificates
// against the system's store and uses the system's proxy settings.
#include <windows.h>
#include <winhttp.h>
#include <winsock2.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/download.h"
#include "platform/download_shared.h"

namespace trevanto {
namespace {

struct HandleCloser {
  void operator()(void* handle) const { WinHttpCloseHandle(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

std::wstring wide(const std::string& text) {
  if (text.empty())
    return {};
  const int length =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring result(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(),
                      length);
  return result;
}

std::string narrow(const std::wstring& text) {
  if (text.empty())
    return {};
  const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
  std::string result(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), length,
                      nullptr, nullptr);
  return result;
}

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

}  // namespace

DownloadResult download(const DownloadRequest& request) {
  DownloadResult result;
  if (!is_download_address(request.url)) {
    result.failure = unusable_address(request.url);
    return result;
  }
  const std::wstring url = wide(request.url);
  URL_COMPONENTS parts{};
  parts.dwStructSize = sizeof parts;
  parts.dwHostNameLength = static_cast<DWORD>(-1);
  parts.dwUrlPathLength = static_cast<DWORD>(-1);
  parts.dwExtraInfoLength = static_cast<DWORD>(-1);
  if (!WinHttpCrackUrl(url.c_str(), 0, 0, &parts)) {
    result.failure = unusable_address(request.url);
    return result;
  }
  const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
  std::wstring path(parts.lpszUrlPath, parts.dwUrlPathLength);
  path.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
  if (path.empty())
    path = L"/";
  const bool secure = parts.nScheme == INTERNET_SCHEME_HTTPS;

  std::uint64_t total = 0;
  auto failed = [&](Stage stage) {
    result.failure = failure_of(GetLastError(), stage, request, result.body.size(), total);
    result.body.clear();
    return result;
  };
  const Handle session = open_session(request.limits);
  if (!session)
    return failed(Stage::kConnecting);
  const Handle connection(WinHttpConnect(session.get(), host.c_str(), parts.nPort, 0));
  if (!connection)
    return failed(Stage::kConnecting);
  const Handle http(WinHttpOpenRequest(connection.get(), L"GET", path.c_str(), nullptr,
                                       WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                       secure ? WINHTTP_FLAG_SECURE : 0));
  if (!http)
    return failed(Stage::kConnecting);
  // A redirect never leaves https for http (WinHTTP's default, said again here).
  DWORD policy = WINHTTP_OPTION_REDIRECT_POLICY_DISALLOW_HTTPS_TO_HTTP;
  WinHttpSetOption(http.get(), WINHTTP_OPTION_REDIRECT_POLICY, &policy, sizeof policy);
  DWORD redirects = static_cast<DWORD>(request.limits.redirects);
  WinHttpSetOption(http.get(), WINHTTP_OPTION_MAX_HTTP_AUTOMATIC_REDIRECTS, &redirects,
                   sizeof redirects);

  std::wstring headers;
  if (!request.sent.etag.empty())
    headers += L"If-None-Match: " + wide(request.sent.etag) + L"\r\n";
  if (!request.sent.last_modified.empty())
    headers += L"If-Modified-Since: " + wide(request.sent.last_modified) + L"\r\n";
  if (!WinHttpSendRequest(
          http.get(), headers.empty() ? WINHTTP_NO_ADDITIONAL_HEADERS : headers.c_str(),
          headers.empty() ? 0 : static_cast<DWORD>(-1), WINHTTP_NO_REQUEST_DATA, 0, 0, 0)) {
    return failed(Stage::kConnecting);
  }
  if (!WinHttpReceiveResponse(http.get(), nullptr))
    return failed(Stage::kReceiving);

  DWORD status = 0;
  DWORD size = sizeof status;
  WinHttpQueryHeaders(http.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                      WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX);
  if (status == 304) {
    result.outcome = DownloadResult::Outcome::kNotModified;
    return result;
  }
  if (status < 200 || status >= 300) {
    result.failure = http_status_failure(request.url, static_cast<long>(status));
    return result;
  }
  const std::wstring length = header_text(http.get(), WINHTTP_QUERY_CONTENT_LENGTH);
  const bool announced = !length.empty();
  total = announced ? std::wcstoull(length.c_str(), nullptr, 10) : 0;
  if (total > request.limits.largest_body) {
    result.failure = too_large(request.url, request.limits.largest_body);
    return result;
  }
  result.validators.etag = narrow(header_text(http.get(), WINHTTP_QUERY_ETAG));
  result.validators.last_modified = narrow(header_text(http.get(), WINHTTP_QUERY_LAST_MODIFIED));

  std::string buffer(64 * 1024, '\0');
  for (;;) {
    if (request.progress && !request.progress(result.body.size(), total)) {
      result = DownloadResult{DownloadResult::Outcome::kCancelled, {}, {}, {}};
      return result;
    }
    // Asked first, so a read returns with what has come instead of waiting for a
    // full buffer: the progress follows the bytes as they arrive.
    DWORD available = 0;
    if (!WinHttpQueryDataAvailable(http.get(), &available))
      return failed(Stage::kReceiving);
    if (available == 0)
      break;
    DWORD read = 0;
    if (!WinHttpReadData(http.get(), buffer.data(),
                         std::min(available, static_cast<DWORD>(buffer.size())), &read)) {
      return failed(Stage::kReceiving);
    }
    if (read == 0)
      break;
    if (result.body.size() + read > request.limits.largest_body) {
      result.failure = too_large(request.url, request.limits.largest_body);
      result.body.clear();
      return result;
    }
    result.body.append(buffer.data(), read);
  }
  return received_body(request, std::move(result), announced ? std::optional(total) : std::nullopt);
}

}  // namespace trevanto
