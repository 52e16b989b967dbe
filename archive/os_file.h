#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace trevanto {

// The few operating-system calls that safe writing needs, with a POSIX and a Windows
// side. Everything else in the program goes through the standard library.
//
// Failures come back as std::error_code (errno on POSIX, GetLastError() on Windows);
// the callers turn them into messages that name the file.

class OsFile {
 public:
  OsFile() = default;
  ~OsFile();
  OsFile(OsFile&& other) noexcept;
  OsFile& operator=(OsFile&& other) noexcept;
  OsFile(const OsFile&) = delete;
  OsFile& operator=(const OsFile&) = delete;

  // A new file that must not exist yet, never reached through a symbolic link.
  static OsFile create_new(const std::filesystem::path& file, std::error_code& error);
  // An existing file, for writing at its end.
  static OsFile open_for_append(const std::filesystem::path& file, std::error_code& error);
  // An existing file, for writing anywhere (cutting it back, for instance).
  static OsFile open_for_update(const std::filesystem::path& file, std::error_code& error);
  // Created when missing, kept as it is otherwise: for the folder's lock file.
  static OsFile open_or_create(const std::filesystem::path& file, std::error_code& error);

  bool is_open() const;
  std::error_code write_all(std::string_view bytes);
  std::error_code flush_to_disk();
  std::error_code cut_to_length(std::int64_t length);
  std::int64_t length(std::error_code& error) const;
  // Tries once to take the exclusive lock on the whole file; false when another
  // process (or another open of the file in this one) holds it.
  bool try_lock(std::error_code& error);
  std::error_code close();

 private:
#ifdef _WIN32
  void* handle_ = nullptr;
#else
  int descriptor_ = -1;
#endif
};

// Renames `from` over `to` in one step (durably on Windows; on POSIX the caller
// flushes the folder when the new name must last). On Windows a file that another
// program holds open is retried for `patience` before the failure is reported.
std::error_code replace_by_rename(const std::filesystem::path& from,
                                  const std::filesystem::path& to,
                                  std::chrono::milliseconds patience = std::chrono::seconds(2));

// Makes the names created, renamed or removed in `folder` durable. POSIX only: Windows
// has no folder flush, so there nothing the recovery needs rests on one (the names
// that count are given by write-through renames of flushed files).
void flush_folder(const std::filesystem::path& folder);

// Waits until everything written on the file system that holds `folder` (bytes and
// names) is on the disk, with one wait instead of one per file. False where the system
// cannot (Windows): the caller then flushes each file.
bool flush_file_system(const std::filesystem::path& folder);

// Whether the system has that one wait, asked without waiting. Where it has none, no
// name is durable but through a write-through rename (Windows has no folder flush):
// every step is then built on flushed bytes and such renames.
bool has_file_system_flush();

}  // namespace trevanto
