#include "platform/file_list.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "archive/archive_error.h"
#include "archive/ascii_text.h"

namespace trevanto {
namespace {

char fold(char c) {
  return ascii_lower(c);
}

bool match_from(const std::string& name, std::size_t n, const std::string& pattern, std::size_t p) {
  // Iterative glob with one backtrack point: linear enough for file names.
  std::size_t star = std::string::npos;
  std::size_t after_star = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || fold(pattern[p]) == fold(name[n]))) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      after_star = n;
    } else if (star != std::string::npos) {
      p = star + 1;
      n = ++after_star;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*')
    ++p;
  return p == pattern.size();
}

bool less_ignoring_case(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return fold(x) < fold(y); });
}

}  // namespace

bool matches_pattern(const std::string& name, const std::string& pattern) {
  return match_from(name, 0, pattern, 0);
}

void FileList::set_folder(const std::filesystem::path& folder) {
  std::vector<std::string> found;
  std::error_code error;
  auto fail = [&folder](const std::error_code& reason) {
    throw ArchiveError(
        "Impossibile leggere la cartella \"" + path_text(folder) + "\": " + system_reason(reason),
        folder);
  };
  std::filesystem::directory_iterator entries(folder, error);
  if (error)
    fail(error);
  // A name with wildcards lists files only (a folder "x.qze" is no update file); an
  // exact name ("00", "14") lists whatever has it, so that a folder in the place of an
  // archive is reported when it is opened instead of being silently passed over.
  const bool exact_name = pattern_.find_first_of("*?") == std::string::npos;
  for (const std::filesystem::directory_iterator end; entries != end; entries.increment(error)) {
    if (error)
      fail(error);
    std::error_code kind_error;
    if (!exact_name && !entries->is_regular_file(kind_error))
      continue;
    std::string name = path_text(entries->path().filename());
    if (matches_pattern(name, pattern_))
      found.push_back(std::move(name));
  }
  if (error)
    fail(error);
  std::sort(found.begin(), found.end(), less_ignoring_case);
  folder_ = folder;
  names_ = std::move(found);
}

std::filesystem::path FileList::first_path() const {
  if (names_.empty())
    return {};
  return folder_ / path_from_text(names_.front());
}

}  // namespace trevanto
