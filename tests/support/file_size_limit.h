#pragma once

#ifndef _WIN32
#include <sys/resource.h>
#endif
#include <csignal>
#include <cstdint>

namespace trevanto::test {

// Makes every write beyond `bytes` fail (EFBIG) while it lives: a real write failure,
// also for root, the way a full disk would stop an archive half-way. POSIX only:
// Windows has no per-process file size limit, and supported() says so.
class FileSizeLimit {
 public:
  static constexpr bool supported() {
#ifdef _WIN32
    return false;
#else
    return true;
#endif
  }
  static constexpr const char* kWhyUnsupported =
      "Windows has no file size limit to make a real write fail";

#ifdef _WIN32
  explicit FileSizeLimit(std::uint64_t) {}
#else
  explicit FileSizeLimit(std::uint64_t bytes) {
    previous_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit limit = previous_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previous_handler_);
  }

 private:
  rlimit previous_{};
  void (*previous_handler_)(int) = nullptr;
#endif

 public:
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
};

}  // namespace trevanto::test
