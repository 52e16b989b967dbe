#pragma once

#include <cstdint>
#include <string>

namespace trevanto {

// The words every download failure is told in, whichever library fetched it.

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

}  // namespace trevanto
