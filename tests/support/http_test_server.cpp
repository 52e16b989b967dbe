/*
 * Serves canned HTTP responses on a loopback port for the download tests, plus helpers that build
 * a one-file stored zip and an official history text. The constructor binds an ephemeral port and
 * starts serve(), which accepts connections and hands each one to a thread running answer().
 * answer() reads the request head and takes a response under mutex_: from the once queue, from the
 * route, or a 404. It then sends that response shaped by its BodyMode. Every loop waits in 50 ms
 * selects and checks stopping_, which the destructor sets before joining, so a stalled client
 * cannot keep the server alive.
 */
#include "tests/support/http_test_server.h"

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <stdexcept>

#include "acquire/official_history.h"
#include "archive/date_key.h"
#include "archive/record_format.h"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
using SocketLength = int;
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>
using SocketLength = socklen_t;
#endif

namespace trevanto::test {
namespace {

#ifdef _WIN32
using Socket = SOCKET;
void close_socket(Socket socket) {
  closesocket(socket);
}
constexpr int kSendFlags = 0;
#else
using Socket = int;
void close_socket(Socket socket) {
  close(socket);
}
// A client that hangs up must not end the test process with SIGPIPE.
constexpr int kSendFlags = MSG_NOSIGNAL;
#endif

Socket as_socket(std::intptr_t handle) {
  return static_cast<Socket>(handle);
}

// Waits up to 50 ms for `socket` to be readable, so the loops can see a stop.
bool readable(Socket socket) {
  fd_set set;
  FD_ZERO(&set);
  FD_SET(socket, &set);
  timeval wait{0, 50000};
  // select takes one more than the highest descriptor; a timeout and an error both read as not
  // ready.
  return select(static_cast<int>(socket + 1), &set, nullptr, nullptr, &wait) > 0;
}

bool writable(Socket socket) {
  fd_set set;
  FD_ZERO(&set);
  FD_SET(socket, &set);
  timeval wait{0, 50000};
  return select(static_cast<int>(socket + 1), nullptr, &set, nullptr, &wait) > 0;
}

// Sends while the client reads; gives up when the server stops (a client that has
// read all it wanted may keep the connection open without reading any more).
bool send_all(Socket socket, std::string_view bytes, const std::atomic<bool>& stopping) {
  while (!bytes.empty()) {
    if (stopping)
      return false;
    if (!writable(socket))
      continue;
    // A 40000-byte body goes out as 16384, 16384 and 7232 bytes when each send takes its whole
    // chunk.
    const std::size_t chunk = std::min<std::size_t>(bytes.size(), 16384);
    const int sent =
        static_cast<int>(send(socket, bytes.data(), static_cast<int>(chunk), kSendFlags));
    if (sent <= 0)
      return false;
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

std::string header_of(const std::string& head, const std::string& name) {
  std::size_t at = 0;
  // Only lines after a CRLF are tried, so the request line never matches. The name and its colon
  // are compared case-sensitively, and leading spaces of the value are skipped: "If-None-Match:
  // v1" gives "v1". An absent header gives an empty string.
  while ((at = head.find("\r\n", at)) != std::string::npos) {
    at += 2;
    if (head.compare(at, name.size() + 1, name + ":") != 0)
      continue;
    std::size_t start = at + name.size() + 1;
    while (start < head.size() && head[start] == ' ')
      ++start;
    return head.substr(start, head.find("\r\n", start) - start);
  }
  return {};
}

const char* reason_of(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 302:
      return "Found";
    case 304:
      return "Not Modified";
    case 404:
      return "Not Found";
    case 500:
      return "Internal Server Error";
    default:
      return "Status";
  }
}

// Little-endian, as zip fields are: 0x1234 is appended as 0x34 then 0x12.
void put16(std::string& out, unsigned value) {
  out += static_cast<char>(value & 0xff);
  out += static_cast<char>((value >> 8) & 0xff);
}

void put32(std::string& out, unsigned long value) {
  put16(out, static_cast<unsigned>(value & 0xffff));
  put16(out, static_cast<unsigned>((value >> 16) & 0xffff));
}

}  // namespace

HttpTestServer::HttpTestServer() {
#ifdef _WIN32
  WSADATA data;
  WSAStartup(MAKEWORD(2, 2), &data);
#endif
  const Socket listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port, which getsockname reads back.
  address.sin_port = 0;
  SocketLength length = sizeof address;
  if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener, 8) != 0 ||
      getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    throw std::runtime_error("the test server cannot listen on the loopback address");
  }
  listener_ = static_cast<std::intptr_t>(listener);
  port_ = ntohs(address.sin_port);
  // Started last, once listener_ and port_ are set, because serve() reads them.
  thread_ = std::thread([this] { serve(); });
}

HttpTestServer::~HttpTestServer() {
  // serve() and every client thread check stopping_ at least every 50 ms, so the join returns; the
  // listener is closed only after serve() has stopped accepting.
  stopping_ = true;
  thread_.join();
  close_socket(as_socket(listener_));
#ifdef _WIN32
  WSACleanup();
#endif
}

void HttpTestServer::route(const std::string& path, TestResponse response) {
  std::lock_guard lock(mutex_);
  routes_[path] = std::move(response);
}

void HttpTestServer::answer_once(const std::string& path, TestResponse response) {
  std::lock_guard lock(mutex_);
  // Queued answers are used first in, first out, one per request.
  once_[path].push_back(std::move(response));
}

std::string HttpTestServer::url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

std::vector<std::string> HttpTestServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void HttpTestServer::serve() {
  const Socket listener = as_socket(listener_);
  std::vector<std::thread> clients;
  while (!stopping_) {
    if (!readable(listener))
      continue;
    const Socket client = accept(listener, nullptr, nullptr);
    if (client == static_cast<Socket>(-1))
      continue;
    // Each connection on its own: one left stalling (a cancelled download whose
    // client has not hung up yet) must not hold up the next.
    clients.emplace_back([this, client] {
      answer(static_cast<std::intptr_t>(client));
      close_socket(client);
    });
  }
  for (std::thread& client : clients)
    client.join();
}

void HttpTestServer::stall(std::intptr_t handle) {
  // Until the server stops or the client hangs up, whichever comes first.
  const Socket client = as_socket(handle);
  char byte;
  while (!stopping_) {
    // Incoming bytes are read and dropped one at a time; a recv of zero or less means the client
    // hung up.
    if (readable(client) && recv(client, &byte, 1, 0) <= 0)
      return;
  }
}

void HttpTestServer::answer(std::intptr_t handle) {
  const Socket client = as_socket(handle);
  std::string head;
  char buffer[4096];
  // Only the head up to the blank line is awaited; any bytes read past it stay in `head` and are
  // recorded with it.
  while (head.find("\r\n\r\n") == std::string::npos) {
    if (stopping_)
      return;
    if (!readable(client))
      continue;
    const int got = static_cast<int>(recv(client, buffer, sizeof buffer, 0));
    if (got <= 0)
      return;
    head.append(buffer, static_cast<std::size_t>(got));
  }
  // The path is the request line's second word, query included: "GET /a.zip?x=1 HTTP/1.1" gives
  // "/a.zip?x=1", which must match a route key exactly.
  const std::size_t path_start = head.find(' ') + 1;
  const std::string path = head.substr(path_start, head.find(' ', path_start) - path_start);
  TestResponse response;
  {
    std::lock_guard lock(mutex_);
    requests_.push_back(head);
    const auto found = routes_.find(path);
    // A queued answer wins over the route, even for a path with no route.
    if (auto once = once_.find(path); once != once_.end() && !once->second.empty()) {
      response = once->second.front();
      once->second.erase(once->second.begin());
    } else if (found == routes_.end()) {
      response.status = 404;
    } else {
      response = found->second;
    }
  }
  if (response.mode == BodyMode::kStallBeforeAnswer) {
    stall(handle);
    // Nothing is sent; the connection's thread closes it after stall returns.
    return;
  }
  std::string etag;
  for (const auto& [name, value] : response.headers) {
    if (name == "ETag")
      etag = value;
  }
  // On an exact ETag match the reply becomes a 304 with no body and no Content-Length, though its
  // headers are still sent.
  if (!etag.empty() && header_of(head, "If-None-Match") == etag) {
    response.status = 304;
    response.body.clear();
    response.announced_length = -2;
  }
  std::string reply = "HTTP/1.1 " + std::to_string(response.status) + " " +
                      reason_of(response.status) + "\r\nConnection: close\r\n";
  for (const auto& [name, value] : response.headers)
    reply += name + ": " + value + "\r\n";
  // announced_length may differ from the body: announcing 100 while sending 40 makes a short body.
  if (response.announced_length == -1)
    reply += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
  else if (response.announced_length >= 0)
    reply += "Content-Length: " + std::to_string(response.announced_length) + "\r\n";
  reply += "\r\n";
  std::string_view body = response.body;
  const bool half =
      response.mode == BodyMode::kCutAtHalf || response.mode == BodyMode::kStallAtHalf;
  // A 1001-byte body sends 500 bytes; with kCutAtHalf, answer() then returns and the connection
  // closes early.
  if (half)
    body = body.substr(0, body.size() / 2);
  if (!send_all(client, reply, stopping_) || !send_all(client, body, stopping_))
    return;
  // Counted only when the head and the body were both sent in full.
  body_bytes_sent_ += body.size();
  if (response.mode == BodyMode::kStallAtHalf)
    stall(handle);
}

std::string stored_zip(const std::string& name, std::string_view content) {
  // zlib's crc32 from an initial 0 gives the checksum that both headers carry.
  const auto crc =
      crc32(0L, reinterpret_cast<const Bytef*>(content.data()), static_cast<uInt>(content.size()));
  const auto size = static_cast<unsigned long>(content.size());
  std::string zip;
  put32(zip, 0x04034b50);
  put16(zip, 10);  // version needed
  put16(zip, 0);   // flags
  put16(zip, 0);   // stored
  put32(zip, 0);   // time and date
  put32(zip, crc);
  put32(zip, size);
  put32(zip, size);
  put16(zip, static_cast<unsigned>(name.size()));
  put16(zip, 0);
  zip += name;
  zip += content;
  // The local header is 30 bytes plus the name, so for "a.txt" with 100 bytes of content the
  // central directory starts at 135.
  const auto directory = static_cast<unsigned long>(zip.size());
  put32(zip, 0x02014b50);
  put16(zip, 20);  // made by
  put16(zip, 10);
  put16(zip, 0);
  put16(zip, 0);
  put32(zip, 0);
  put32(zip, crc);
  put32(zip, size);
  put32(zip, size);
  put16(zip, static_cast<unsigned>(name.size()));
  put16(zip, 0);  // extra
  put16(zip, 0);  // comment
  put16(zip, 0);  // disk
  put16(zip, 0);  // internal attributes
  put32(zip, 0);  // external attributes
  put32(zip, 0);  // local header's offset
  zip += name;
  // The central directory entry is 46 bytes plus the name: 51 for "a.txt".
  const auto directory_size = static_cast<unsigned long>(zip.size()) - directory;
  put32(zip, 0x06054b50);
  // End record: disk numbers 0, one entry on this disk and in all, then the directory's size and
  // offset, and no comment.
  put16(zip, 0);
  put16(zip, 0);
  put16(zip, 1);
  put16(zip, 1);
  put32(zip, directory_size);
  put32(zip, directory);
  put16(zip, 0);
  return zip;
}

std::string official_history_of(std::string_view archive_bytes) {
  std::string text;
  // Whole records only; trailing bytes shorter than a record are ignored.
  for (std::size_t at = 0; at + kLottoRecordLength11 <= archive_bytes.size();
       at += kLottoRecordLength11) {
    const std::string_view record = archive_bytes.substr(at, kLottoRecordLength11);
    const auto date = parse_archive_date_text(record.substr(0, kDateTextLength));
    if (!date)
      throw std::runtime_error("unreadable date in the archive");
    char day[16];
    std::snprintf(day, sizeof day, "%04d/%02d/%02d", date->year, date->month, date->day);
    for (int wheel = 0; wheel < kAllWheels; ++wheel) {
      const std::string_view numbers =
          record.substr(static_cast<std::size_t>(wheel_offset(wheel)), kWheelTextLength);
      // A wheel with no draw, all zero digits, gives no line.
      if (numbers == "0000000000")
        continue;
      text += day;
      text += '\t';
      text += kHistoryWheelCodes[static_cast<std::size_t>(wheel)];
      // stoi drops leading zeros: "07" is written as 7.
      for (int k = 0; k < kNumbersPerWheel; ++k)
        text += '\t' + std::to_string(std::stoi(std::string(numbers.substr(k * 2, 2))));
      text += '\n';
    }
  }
  return text;
}

}  // namespace trevanto::test
