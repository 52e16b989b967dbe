#include "archive/durable_file.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

#include "archive/archive_error.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace trevanto {
namespace {

constexpr std::size_t kWriteBlockBytes = 1 << 16;

#ifdef _WIN32
int open_for_writing(const std::filesystem::path& file, bool truncate) {
  int flags = _O_WRONLY | _O_BINARY | (truncate ? (_O_CREAT | _O_TRUNC) : _O_APPEND);
  return _wopen(file.c_str(), flags, _S_IREAD | _S_IWRITE);
}
long long write_some(int fd, const char* data, std::size_t size) {
  return _write(fd, data, static_cast<unsigned>(size > 1u << 30 ? 1u << 30 : size));
}
int flush_to_disk(int fd) {
  return _commit(fd);
}
int close_file(int fd) {
  return _close(fd);
}
int cut_to_length(int fd, std::int64_t length) {
  return _chsize_s(fd, length);
}
std::int64_t length_of(int fd) {
  return _lseeki64(fd, 0, SEEK_END);
}
void flush_folder(const std::filesystem::path&) {}
#else
int open_for_writing(const std::filesystem::path& file, bool truncate) {
  int flags = O_WRONLY | O_CLOEXEC | (truncate ? (O_CREAT | O_TRUNC) : O_APPEND);
  return ::open(file.c_str(), flags, 0666);
}
long long write_some(int fd, const char* data, std::size_t size) {
  return ::write(fd, data, size);
}
int flush_to_disk(int fd) {
  return ::fsync(fd);
}
int close_file(int fd) {
  return ::close(fd);
}
int cut_to_length(int fd, std::int64_t length) {
  return ::ftruncate(fd, length);
}
std::int64_t length_of(int fd) {
  return ::lseek(fd, 0, SEEK_END);
}
// A rename is only durable once the folder that holds the name is flushed too.
void flush_folder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}
#endif

[[noreturn]] void fail(const std::string& what, const std::filesystem::path& file, int error) {
  throw ArchiveError(what + " \"" + file.string() + "\": " + system_reason(error), file);
}

// Writes every byte or reports the failure: a short write is retried, not ignored.
int write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const long long written = write_some(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR)
        continue;
      return errno;
    }
    if (written == 0)
      return ENOSPC;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

}  // namespace

std::string system_reason(int error_number) {
  return std::generic_category().message(error_number);
}

ReplacementFile::ReplacementFile(std::filesystem::path temporary, std::filesystem::path target,
                                 Flush flush)
    : temporary_(std::move(temporary)), target_(std::move(target)), flush_(flush) {
  descriptor_ = open_for_writing(temporary_, true);
  if (descriptor_ < 0)
    fail("Impossibile creare il file", temporary_, errno);
}

ReplacementFile::~ReplacementFile() {
  if (!committed_)
    discard();
}

void ReplacementFile::discard() noexcept {
  if (descriptor_ >= 0)
    close_file(descriptor_);
  descriptor_ = -1;
  std::error_code ignored;
  std::filesystem::remove(temporary_, ignored);
}

void ReplacementFile::write(std::string_view bytes) {
  buffer_.append(bytes);
  if (buffer_.size() >= kWriteBlockBytes)
    flush_buffer();
}

void ReplacementFile::flush_buffer() {
  const int error = write_all(descriptor_, buffer_);
  buffer_.clear();
  if (error != 0) {
    discard();
    fail("Scrittura non riuscita nel file", temporary_, error);
  }
}

void ReplacementFile::commit() {
  flush_buffer();
  if (flush_ == Flush::kToDisk && flush_to_disk(descriptor_) != 0) {
    const int error = errno;
    discard();
    fail("Scrittura non riuscita nel file", temporary_, error);
  }
  const int closed = close_file(descriptor_);
  descriptor_ = -1;
  if (closed != 0) {
    const int error = errno;
    discard();
    fail("Scrittura non riuscita nel file", temporary_, error);
  }
  std::error_code error;
  std::filesystem::rename(temporary_, target_, error);
  if (error) {
    discard();
    throw ArchiveError(
        "Impossibile sostituire il file \"" + target_.string() + "\": " + error.message(), target_);
  }
  committed_ = true;
  if (flush_ == Flush::kToDisk)
    flush_folder(target_.parent_path());
}

void replace_file(const std::filesystem::path& target, const std::filesystem::path& temporary,
                  std::string_view bytes, Flush flush) {
  ReplacementFile file(temporary, target, flush);
  file.write(bytes);
  file.commit();
}

void append_to_file(const std::filesystem::path& file, std::string_view bytes) {
  const int fd = open_for_writing(file, false);
  if (fd < 0)
    fail("Impossibile aprire in scrittura il file", file, errno);
  const std::int64_t old_length = length_of(fd);
  int error = old_length < 0 ? errno : write_all(fd, bytes);
  if (error == 0 && flush_to_disk(fd) != 0)
    error = errno;
  if (error != 0) {
    // Whatever part of the new records reached the file goes again, so the archive
    // keeps only whole records.
    if (old_length >= 0) {
      cut_to_length(fd, old_length);
      flush_to_disk(fd);
    }
    close_file(fd);
    fail("Scrittura non riuscita nel file", file, error);
  }
  if (close_file(fd) != 0)
    fail("Scrittura non riuscita nel file", file, errno);
}

}  // namespace trevanto
