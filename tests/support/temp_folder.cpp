/*
 * Gives tests a uniquely named scratch folder and whole-file byte I/O. The constructor claims a
 * fresh folder under the system temporary folder. write, read and exists resolve names inside it
 * through write_file and read_file, and the destructor deletes the whole tree. Both helpers open
 * files in binary mode, so bytes pass unchanged, and each throws std::runtime_error when its
 * stream fails.
 */
#include "tests/support/temp_folder.h"

#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <stdexcept>

namespace trevanto::test {

TempFolder::TempFolder() {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto candidate =
        std::filesystem::temp_directory_path() / ("trevanto-test-" + std::to_string(random()));
    // create_directory returns false when the name is already taken, so a clash moves on to
    // another random name; after 100 clashes the constructor throws.
    if (std::filesystem::create_directory(candidate)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary folder");
}

TempFolder::~TempFolder() {
  // The error_code overload keeps remove_all from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void TempFolder::write(const std::string& name, const std::string& bytes) const {
  write_file(path_ / name, bytes);
}

std::string TempFolder::read(const std::string& name) const {
  return read_file(path_ / name);
}

bool TempFolder::exists(const std::string& name) const {
  return std::filesystem::exists(path_ / name);
}

std::string read_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in)
    throw std::runtime_error("cannot read " + file.string());
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

void write_file(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out)
    throw std::runtime_error("cannot write " + file.string());
}

std::filesystem::path real_archive(const std::string& name) {
  return std::filesystem::path(TREVANTO_REAL_DATA) / name;
}

}  // namespace trevanto::test
