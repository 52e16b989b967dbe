#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace trevanto {

// A hidden list of the files in one folder whose names match a pattern ("*.qze",
// "00"): the window's way of telling which archives and update files are there.
//
// Like the list it stands for, it takes its snapshot when its folder is set and is not
// refreshed until the folder is set again. Names match case-insensitively ("x.QZE" is
// an update file, "se" is the SuperEnalotto archive) and are listed in
// case-insensitive alphabetical order, each as the folder really spells it.
class FileList {
 public:
  explicit FileList(std::string pattern) : pattern_(std::move(pattern)) {}

  // Throws ArchiveError when the folder cannot be read; the list keeps its old folder
  // and names then.
  void set_folder(const std::filesystem::path& folder);

  const std::filesystem::path& folder() const { return folder_; }
  const std::string& pattern() const { return pattern_; }
  const std::vector<std::string>& names() const { return names_; }
  std::size_t count() const { return names_.size(); }
  bool empty() const { return names_.empty(); }

  // The path of the first listed file (the one to open); empty when there is none.
  std::filesystem::path first_path() const;

 private:
  std::string pattern_;
  std::filesystem::path folder_;
  std::vector<std::string> names_;
};

// Case-insensitive match of a name against a pattern with "*" and "?".
bool matches_pattern(const std::string& name, const std::string& pattern);

}  // namespace trevanto
