#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace trevanto {

// The only place that talks to the operating system about writing files. Archives,
// the draw counter and the settings are never left half-written: a new file is
// built under a temporary name, flushed to disk and renamed over the old one, and a
// failed append is cut back to the old length.

// Whether a replacement waits until its bytes are on the disk. Files that hold the
// user's draws or settings do; files rebuilt from them at any time (the delay files)
// need only be whole, which the rename alone guarantees.
enum class Flush { kToDisk, kNone };

// Writes a complete replacement for `target` into `temporary` (created empty, any old
// file of that name replaced). commit() flushes it and renames it over `target`; if
// commit() is never reached, or fails, the temporary file is removed and `target` is
// left exactly as it was. Throws ArchiveError on any failure.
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
  int descriptor_ = -1;
  bool committed_ = false;
  std::string buffer_;
};

// Replaces the whole content of `target` with `bytes` through `temporary`.
void replace_file(const std::filesystem::path& target, const std::filesystem::path& temporary,
                  std::string_view bytes, Flush flush = Flush::kToDisk);

// Appends `bytes` to an existing file and flushes them to disk. On failure the file
// is truncated back to its old length before ArchiveError is thrown.
void append_to_file(const std::filesystem::path& file, std::string_view bytes);

}  // namespace trevanto
