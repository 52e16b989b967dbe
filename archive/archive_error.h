#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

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

// The reason the operating system gave for the last failed call, for messages.
std::string system_reason(int error_number);

}  // namespace trevanto
