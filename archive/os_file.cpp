/*
 * Wraps one Windows handle or POSIX descriptor with the few calls that safe archive writing needs;
 * the preprocessor picks one side. Each OsFile owns its handle, can be moved but never copied, and
 * closes the handle when destroyed. The static openers hand back a closed object and fill the
 * error code when opening fails. Free functions replace a file by rename and make names and bytes
 * durable per folder or per file system.
 */
#include "archive/os_file.h"

#include <cerrno>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace trevanto {

#ifdef _WIN32

namespace {

std::error_code last_error() {
  return std::error_code(static_cast<int>(GetLastError()), std::system_category());
}

// Other programs may read the file meanwhile (a companion program looking at its
// archive), and the lock file may be opened by every import at once.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Opens read-write with full sharing, and opens a link itself rather than its target. Failure
// yields nullptr, not INVALID_HANDLE_VALUE, so nullptr alone marks a closed OsFile.
void* open_handle(const std::filesystem::path& file, DWORD disposition, std::error_code& error) {
  HANDLE handle =
      CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr, disposition,
                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    error = last_error();
    return nullptr;
  }
  error.clear();
  return handle;
}

// True when another program has `file` open in a way that keeps it from being replaced.
bool held_open(const std::filesystem::path& file) {
  // Asking for DELETE access with no sharing fails with a sharing violation while any other handle
  // is open; other failures, a missing file among them, give false.
  HANDLE handle =
      CreateFileW(file.c_str(), DELETE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE)
    return GetLastError() == ERROR_SHARING_VIOLATION;
  CloseHandle(handle);
  return false;
}

// These codes may clear once another program lets go of the file; any other code stops the rename
// retries at once.
bool sharing_trouble(DWORD code) {
  return code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION ||
         code == ERROR_ACCESS_DENIED;
}

}  // namespace

OsFile::~OsFile() {
  close();
}

OsFile::OsFile(OsFile&& other) noexcept : handle_(other.handle_) {
  other.handle_ = nullptr;
}

OsFile& OsFile::operator=(OsFile&& other) noexcept {
  // Without the self check, close() would close the very handle that is about to be kept.
  if (this != &other) {
    close();
    handle_ = other.handle_;
    other.handle_ = nullptr;
  }
  return *this;
}

OsFile OsFile::create_new(const std::filesystem::path& file, std::error_code& error) {
  OsFile opened;
  // CREATE_NEW fails when the name already exists, so an existing file is never overwritten.
  opened.handle_ = open_handle(file, CREATE_NEW, error);
  return opened;
}

OsFile OsFile::open_for_append(const std::filesystem::path& file, std::error_code& error) {
  OsFile opened;
  opened.handle_ = open_handle(file, OPEN_EXISTING, error);
  if (opened.handle_ != nullptr) {
    // The handle opens at offset 0, and moving it to the end makes the next writes append; on
    // failure the handle is closed and the error kept.
    LARGE_INTEGER zero{};
    if (!SetFilePointerEx(opened.handle_, zero, nullptr, FILE_END)) {
      error = last_error();
      opened.close();
    }
  }
  return opened;
}

OsFile OsFile::open_for_update(const std::filesystem::path& file, std::error_code& error) {
  OsFile opened;
  opened.handle_ = open_handle(file, OPEN_EXISTING, error);
  return opened;
}

OsFile OsFile::open_or_create(const std::filesystem::path& file, std::error_code& error) {
  OsFile opened;
  opened.handle_ = open_handle(file, OPEN_ALWAYS, error);
  return opened;
}

bool OsFile::is_open() const {
  return handle_ != nullptr;
}

std::error_code OsFile::write_all(std::string_view bytes) {
  while (!bytes.empty()) {
    // WriteFile takes a 32-bit count, so writes go in pieces of at most 1 GiB; a 3 GiB buffer
    // takes three calls.
    const DWORD chunk = bytes.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(bytes.size());
    DWORD written = 0;
    if (!WriteFile(handle_, bytes.data(), chunk, &written, nullptr))
      return last_error();
    // A success that writes nothing would loop forever, so it is reported as a full disk.
    if (written == 0)
      return std::make_error_code(std::errc::no_space_on_device);
    bytes.remove_prefix(written);
  }
  return {};
}

std::error_code OsFile::flush_to_disk() {
  return FlushFileBuffers(handle_) ? std::error_code() : last_error();
}

std::error_code OsFile::cut_to_length(std::int64_t length) {
  LARGE_INTEGER position{};
  position.QuadPart = length;
  if (!SetFilePointerEx(handle_, position, nullptr, FILE_BEGIN) || !SetEndOfFile(handle_))
    return last_error();
  return {};
}

std::int64_t OsFile::length(std::error_code& error) const {
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(handle_, &size)) {
    error = last_error();
    return -1;
  }
  error.clear();
  return size.QuadPart;
}

bool OsFile::try_lock(std::error_code& error) {
  // The zeroed OVERLAPPED gives offset 0, and MAXDWORD in both halves gives the longest length, so
  // the lock covers the whole file; LOCKFILE_FAIL_IMMEDIATELY keeps a held lock from blocking.
  OVERLAPPED whole{};
  if (LockFileEx(handle_, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                 MAXDWORD, &whole)) {
    error.clear();
    return true;
  }
  const DWORD code = GetLastError();
  // A lock held elsewhere is not an error: the result is false with a cleared error, and
  // ERROR_IO_PENDING is taken the same way.
  if (code == ERROR_LOCK_VIOLATION || code == ERROR_IO_PENDING) {
    error.clear();
    return false;
  }
  error = std::error_code(static_cast<int>(code), std::system_category());
  return false;
}

std::error_code OsFile::close() {
  if (handle_ == nullptr)
    return {};
  const BOOL closed = CloseHandle(handle_);
  // The handle is cleared before the result is known, so the destructor never tries a failed close
  // again.
  handle_ = nullptr;
  return closed ? std::error_code() : last_error();
}

std::error_code replace_by_rename(const std::filesystem::path& from,
                                  const std::filesystem::path& to,
                                  std::chrono::milliseconds patience) {
  // A companion program that has the archive or a delay file open keeps Windows from
  // replacing it: wait a little for it to let go.
  const auto give_up = std::chrono::steady_clock::now() + patience;
  // Retries every 50 ms; with the default 2-second patience that is about forty attempts.
  for (;;) {
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return {};
    }
    const DWORD code = GetLastError();
    // Other failures, such as a missing source, return at once without waiting.
    if (!sharing_trouble(code))
      return std::error_code(static_cast<int>(code), std::system_category());
    if (std::chrono::steady_clock::now() >= give_up) {
      // Windows says "access denied" for a file another program has open: tell the
      // two apart, so the user learns that the file is in use, not forbidden.
      return std::error_code(static_cast<int>(held_open(to) ? ERROR_SHARING_VIOLATION : code),
                             std::system_category());
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

void flush_folder(const std::filesystem::path&) {}

bool flush_file_system(const std::filesystem::path&) {
  return false;
}

bool has_file_system_flush() {
  return false;
}

#else

namespace {

std::error_code last_error() {
  return std::error_code(errno, std::generic_category());
}

// Retries an open interrupted by a signal. O_CLOEXEC keeps the descriptor out of programs started
// from this one, and mode 0666, less the umask, applies only when O_CREAT creates the file.
int open_descriptor(const std::filesystem::path& file, int flags, std::error_code& error) {
  int fd = -1;
  do {
    fd = ::open(file.c_str(), flags | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0)
    error = last_error();
  else
    error.clear();
  return fd;
}

}  // namespace

OsFile::~OsFile() {
  close();
}

OsFile::OsFile(OsFile&& other) noexcept : descriptor_(other.descriptor_) {
  other.descriptor_ = -1;
}

OsFile& OsFile::operator=(OsFile&& other) noexcept {
  if (this != &other) {
    close();
    descriptor_ = other.descriptor_;
    other.descriptor_ = -1;
  }
  return *this;
}

OsFile OsFile::create_new(const std::filesystem::path& file, std::error_code& error) {
  OsFile opened;
  // O_EXCL also refuses a symbolic link planted under the name, dangling or not.
  opened.descriptor_ = open_descriptor(file, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, error);
  return opened;
}

OsFile OsFile::open_for_append(const std::filesystem::path& file, std::error_code& error) {
  OsFile opened;
  // O_APPEND places every write at the current end, even after another writer has grown the file.
  opened.descriptor_ = open_descriptor(file, O_WRONLY | O_APPEND, error);
  return opened;
}

OsFile OsFile::open_for_update(const std::filesystem::path& file, std::error_code& error) {
  OsFile opened;
  opened.descriptor_ = open_descriptor(file, O_WRONLY, error);
  return opened;
}

OsFile OsFile::open_or_create(const std::filesystem::path& file, std::error_code& error) {
  OsFile opened;
  // O_NOFOLLOW refuses a symbolic link as the final name, dangling or not.
  opened.descriptor_ = open_descriptor(file, O_RDWR | O_CREAT | O_NOFOLLOW, error);
  return opened;
}

bool OsFile::is_open() const {
  return descriptor_ >= 0;
}

std::error_code OsFile::write_all(std::string_view bytes) {
  // A short write is retried, never taken for the whole.
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor_, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR)
        continue;
      return last_error();
    }
    // As on Windows, a write of zero bytes is reported as a full disk so that the loop cannot
    // spin.
    if (written == 0)
      return std::make_error_code(std::errc::no_space_on_device);
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

std::error_code OsFile::flush_to_disk() {
  return ::fsync(descriptor_) == 0 ? std::error_code() : last_error();
}

std::error_code OsFile::cut_to_length(std::int64_t length) {
  return ::ftruncate(descriptor_, length) == 0 ? std::error_code() : last_error();
}

std::int64_t OsFile::length(std::error_code& error) const {
  // Seeking to the end also leaves the file position there, so a later write through this file
  // lands at the end.
  const off_t end = ::lseek(descriptor_, 0, SEEK_END);
  if (end < 0) {
    error = last_error();
    return -1;
  }
  error.clear();
  return end;
}

bool OsFile::try_lock(std::error_code& error) {
  // flock, not fcntl: its lock belongs to this open file, so two imports in one
  // process exclude each other too, and the system drops it when the process dies.
  if (::flock(descriptor_, LOCK_EX | LOCK_NB) == 0) {
    error.clear();
    return true;
  }
  // EWOULDBLOCK means another open file holds the lock; EINTR is answered the same way, so the
  // caller simply tries again.
  if (errno == EWOULDBLOCK || errno == EINTR) {
    error.clear();
    return false;
  }
  error = last_error();
  return false;
}

std::error_code OsFile::close() {
  if (descriptor_ < 0)
    return {};
  const int closed = ::close(descriptor_);
  descriptor_ = -1;
  return closed == 0 ? std::error_code() : last_error();
}

std::error_code replace_by_rename(const std::filesystem::path& from,
                                  const std::filesystem::path& to, std::chrono::milliseconds) {
  // POSIX renames over an open file, so no waiting is needed and patience is ignored.
  if (::rename(from.c_str(), to.c_str()) != 0)
    return last_error();
  return {};
}

void flush_folder(const std::filesystem::path& folder) {
  // An empty path means the current folder; failures to open or to flush are ignored without a
  // report.
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_CLOEXEC | O_DIRECTORY);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

bool flush_file_system(const std::filesystem::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_CLOEXEC | O_DIRECTORY);
  if (fd < 0)
    return false;
  // syncfs flushes the whole file system that holds the folder in one call.
  const bool flushed = ::syncfs(fd) == 0;
  ::close(fd);
  return flushed;
}

bool has_file_system_flush() {
  // A call on no file: the system answers EBADF when it knows syncfs at all.
  return ::syncfs(-1) != 0 && errno == EBADF;
}

#endif

}  // namespace trevanto
