#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "archive/os_file.h"

namespace trevanto {

// Where the program writes files. Archives, the draw counter and the settings are
// never left half-written: a new file is built under a temporary name, flushed to disk
// and renamed over the old one, and a failed append is cut back to the old length.

// Whether a replacement waits until its bytes and its name are on the disk. Files that
// hold the user's draws or settings do (kToDisk). A batch of files flushes each one's
// bytes before its rename (kBytesOnly) and then their folder once, with
// flush_folder(). kNone: whole after a crash of the program, but not after a power cut.
// On Windows every rename is made with write-through, so it lasts once it returns: the
// one way there to make a name durable, since a folder cannot be flushed.
enum class Flush { kToDisk, kBytesOnly, kNone };

// Writes a complete replacement for `target` into `temporary`. Any old file of that
// name is removed first and the new one is created exclusively, so a symbolic link
// planted there is never followed. commit() flushes it and renames it over `target`;
// if commit() is never reached, or fails, the temporary file is removed and `target`
// is left exactly as it was. Throws ArchiveError on any failure.
class ReplacementFile {
 public:
  ReplacementFile(std::filesystem::path temporary, std::filesystem::path target,
                  Flush flush = Flush::kToDisk);
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  // Buffered: bytes reach the file in large blocks, at the latest in commit().
  void write(std::string_view bytes);
  void commit();

 private:
  void flush_buffer();
  void discard() noexcept;

  std::filesystem::path temporary_;
  std::filesystem::path target_;
  Flush flush_;
  OsFile file_;
  bool committed_ = false;
  std::string buffer_;
};

// A temporary name in `folder` for a replacement of `name` that is this process's own
// ("storico-ufficiale.5f3a09c2e4b1d7a8.tmp"): two programs replacing the same file
// outside an archive folder's lock (the window and a scheduled run) never share one.
std::filesystem::path own_temporary(const std::filesystem::path& folder, const std::string& name);

// Replaces the whole content of `target` with `bytes` through `temporary`.
void replace_file(const std::filesystem::path& target, const std::filesystem::path& temporary,
                  std::string_view bytes, Flush flush = Flush::kToDisk);

// Appends `bytes` to an existing file and flushes them to disk. On failure the file
// is truncated back to its old length before ArchiveError is thrown (an archive's
// journal makes that cut durable).
void append_to_file(const std::filesystem::path& file, std::string_view bytes,
                    Flush flush = Flush::kToDisk);

// Waits until the bytes of an existing file are on the disk. Throws ArchiveError.
void flush_existing_file(const std::filesystem::path& file);

// Cuts an existing file back to `length` bytes and flushes it.
void cut_file(const std::filesystem::path& file, std::int64_t length);

// Empties an existing file and waits until that is on the disk: a removal that a
// power cut may undo (Windows cannot make one durable) then brings back an empty file.
void empty_file(const std::filesystem::path& file);

// Removes `file` if it is there; the removal becomes durable with the next flush of
// its folder. Throws ArchiveError when the file stays.
void remove_file(const std::filesystem::path& file);

// The whole content of a small file (settings, counter, journal). Throws ArchiveError
// naming the file when it is missing, a folder, unreadable or larger than `limit`.
std::string read_small_file(const std::filesystem::path& file, std::size_t limit = 1 << 20);

}  // namespace trevanto
