#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/download.h"

namespace trevanto {

// What both downloads share, whichever library fetched the body: the words every
// failure is told in, and how a body that has arrived is judged whole.

// The server's name in `url` ("www.example.it"), or the address itself when it has none.
std::string server_of(const std::string& url);

// True for an address the download may use: https://…, or http://… (named by the user).
bool is_download_address(const std::string& url);

std::string unusable_address(const std::string& url);
std::string http_status_failure(const std::string& url, long status);
std::string no_connection(const std::string& url, std::int64_t seconds);
std::string no_data(const std::string& url, std::int64_t seconds);
std::string unknown_server(const std::string& url);
std::string connection_refused(const std::string& url);
std::string bad_certificate(const std::string& url);
std::string secure_connection_failed(const std::string& url);
std::string too_many_redirects(const std::string& url);
std::string too_large(const std::string& url, std::uint64_t limit);
std::string cut_short(const std::string& url, std::uint64_t received, std::uint64_t total);
std::string transfer_failed(const std::string& url, const std::string& reason);

// The end of a 2xx answer: kReceived when the body is as long as the server announced
// (when it did), its last progress told; otherwise cut short, and the body dropped.
// Bytes past the announced length are not the body's.
DownloadResult received_body(const DownloadRequest& request, DownloadResult result,
                             std::optional<std::uint64_t> announced);

}  // namespace trevanto
