#pragma once

#include <filesystem>
#include <string>

#include "platform/clipboard.h"

namespace trevanto {

// A results text that comes from a file or from standard input instead of the
// clipboard: the imports read it through the same interface.
class TextSource : public Clipboard {
 public:
  explicit TextSource(std::string text) : text_(std::move(text)) {}
  std::string text() override { return text_; }

 private:
  std::string text_;
};

// A results page saved as a file, read as the clipboard import takes it (one byte more
// than the largest text, so that the import can say it is too long). Throws
// ArchiveError naming the file.
std::string read_results_text_file(const std::filesystem::path& file);

// What a file dropped on the window is, and so which import takes it.
enum class DroppedKind {
  kUpdateFile,         // "*.qze", whatever its letter case
  kOfficialHistory,    // a zip, or lines that begin "YYYY/MM/DD" and a TAB
  kLottoText,          // any other text: a saved results page
  kSuperEnalottoText,  // a results page that names SuperEnalotto or the Jolly
};

struct DroppedFile {
  DroppedKind kind = DroppedKind::kLottoText;
  std::string text;  // the page's text, for the two results-page kinds
};

// Looks at the file (its name, then its first bytes, then its text). Throws
// ArchiveError naming the file when it cannot be read.
DroppedFile examine_dropped_file(const std::filesystem::path& file);

// Copies an update file into the archive folder, where the update import looks for it,
// under a name no other file there has ("x-2.qze", …); a file already in that folder
// stays where it is. Throws ArchiveError naming both.
void copy_update_file_into(const std::filesystem::path& file,
                           const std::filesystem::path& archive_folder);

}  // namespace trevanto
