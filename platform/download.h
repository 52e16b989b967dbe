#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace trevanto {

// What a server said about the copy it sent, so the next request can ask whether it
// changed since ("If-None-Match", "If-Modified-Since").
struct DownloadValidators {
  std::string etag;
  std::string last_modified;

  bool empty() const { return etag.empty() && last_modified.empty(); }
};

// Limits a user understands: no connection within `connect`, or no byte for `stall`,
// ends the transfer; so does a body larger than `largest_body`, which the caller sets
// to what it can read.
struct DownloadLimits {
  std::chrono::seconds connect{20};
  std::chrono::seconds stall{30};
  std::uint64_t largest_body = 0;
  long redirects = 5;
};

// Bytes received so far and the size the server announced (0 when it did not);
// returns false to stop the transfer.
using DownloadProgress = std::function<bool(std::uint64_t received, std::uint64_t total)>;

struct DownloadRequest {
  std::string url;          // https://…, or http://… when the user names it
  DownloadValidators sent;  // asked as "changed since?" when not empty
  DownloadLimits limits;
  DownloadProgress progress;
};

struct DownloadResult {
  enum class Outcome { kReceived, kNotModified, kFailed, kCancelled };
  Outcome outcome = Outcome::kFailed;
  std::string body;               // kReceived: the whole body
  DownloadValidators validators;  // kReceived: what the server said about it
  std::string failure;            // kFailed: why, in Italian, naming the server
  long status = 0;                // the server's answer, when it gave one
  std::string retry_after;        // its Retry-After header (seconds or an HTTP date)
};

// One GET of `request.url` with the system's own HTTP library (libcurl on Linux,
// WinHTTP on Windows): certificates checked, the system's or environment's proxy
// honoured, a few redirects followed (never from https to http). Never throws for a
// network failure; only a 2xx answer with a whole body is kReceived.
DownloadResult download(const DownloadRequest& request);

}  // namespace trevanto
