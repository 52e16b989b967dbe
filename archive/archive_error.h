#pragma once

#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace trevanto {

// Every run-time failure of the archives and imports: a missing or damaged file, a
// read or write that did not succeed. The text says what failed and on which file,
// ready to be shown to the user; the window and the command line choose the wording
// around it.
class ArchiveError : public std::runtime_error {
 public:
  ArchiveError(const std::string& description, std::filesystem::path file)
      : std::runtime_error(description), file_(std::move(file)) {}

  const std::filesystem::path& file() const { return file_; }

 private:
  std::filesystem::path file_;
};

// A path as UTF-8 text for messages, on every platform (never through the Windows
// ANSI code page, which would mangle or lose letters outside it).
std::string path_text(const std::filesystem::path& path);

// A path from UTF-8 text (the command line, settings, messages).
std::filesystem::path path_from_text(const std::string& text);

// Why a system call failed, in the user's language: "file o cartella inesistente",
// "permesso negato", "disco pieno", … The error_code form understands both POSIX
// numbers and the codes Windows puts in std::filesystem errors.
std::string system_reason(int error_number);
std::string system_reason(const std::error_code& error);

// The text to show for any failure that reaches an event handler: an ArchiveError's
// own description, or an Italian account of a library failure (memory, file system),
// never the library's English text.
std::string describe_failure(const std::exception& failure);

}  // namespace trevanto
