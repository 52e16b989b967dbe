#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace trevanto::test {

// How the server misbehaves while sending a body.
enum class BodyMode {
  kWhole,
  kCutAtHalf,          // the connection closes halfway through the body
  kStallAtHalf,        // half the body, then nothing until the server stops
  kStallBeforeAnswer,  // the request is read, nothing is ever answered
};

struct TestResponse {
  int status = 200;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  BodyMode mode = BodyMode::kWhole;
  // The "Content-Length" sent; -1: the body's own length; -2: none (ends at close).
  long long announced_length = -1;
};

// A small HTTP/1.1 server on the loopback address for the download tests, on Linux
// and under Wine alike: it answers each path with its canned response, each connection
// on a thread of its own, and "304 Not Modified" when the request's If-None-Match matches the
// response's ETag. It counts the body bytes it sent.
class HttpTestServer {
 public:
  HttpTestServer();
  ~HttpTestServer();
  HttpTestServer(const HttpTestServer&) = delete;
  HttpTestServer& operator=(const HttpTestServer&) = delete;

  void route(const std::string& path, TestResponse response);
  // An answer for the next request of `path` only, whatever it asks (a server that says
  // "not changed" to anyone); the route's own answer after it.
  void answer_once(const std::string& path, TestResponse response);
  // "http://127.0.0.1:PORT/path"
  std::string url(std::string_view path) const;
  std::uint64_t body_bytes_sent() const { return body_bytes_sent_; }
  // The request heads received, in order.
  std::vector<std::string> requests() const;

 private:
  void serve();
  void answer(std::intptr_t client);
  void stall(std::intptr_t client);

  std::intptr_t listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_ = false;
  std::atomic<std::uint64_t> body_bytes_sent_ = 0;
  mutable std::mutex mutex_;
  std::map<std::string, TestResponse> routes_;
  std::map<std::string, std::vector<TestResponse>> once_;
  std::vector<std::string> requests_;
  std::thread thread_;
};

// The bytes of a zip holding one file, stored uncompressed, as the download tests need.
std::string stored_zip(const std::string& name, std::string_view content);

// The official history text ("YYYY/MM/DD<TAB>BA<TAB>n…") of the records of an
// eleven-wheel archive, as the operator publishes it.
std::string official_history_of(std::string_view archive_bytes);

}  // namespace trevanto::test
