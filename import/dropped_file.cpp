/*
 * Decides what a file dropped on the window is, and reads it for the import that takes it.
 * examine_dropped_file looks at the extension first, then the first 16 bytes, then the whole text,
 * and stops at the first that settles the kind. copy_update_file_into places an update file beside
 * the archives under a name not yet used there.
 */
#include "import/dropped_file.h"

#include <fstream>
#include <string_view>

#include "acquire/results_text.h"
#include "acquire/zip_text.h"
#include "archive/archive_error.h"
#include "archive/ascii_text.h"
#include "archive/durable_file.h"

namespace trevanto {
namespace {

// How much of a page is searched for the name of its game.
constexpr std::size_t kGameNameWindow = 1 << 16;

bool looks_like_official_history(std::string_view head) {
  if (looks_like_zip(head))
    return true;
  // The lambda also refuses positions past the end, so a short head fails instead of being read
  // beyond its size.
  auto digits = [&](std::size_t from, std::size_t count) {
    for (std::size_t i = from; i < from + count; ++i) {
      if (i >= head.size() || head[i] < '0' || head[i] > '9')
        return false;
    }
    return true;
  };
  // At least 11 bytes are needed: four digits, '/', two digits, '/', two digits, then a TAB at
  // index 10.
  return head.size() >= 11 && digits(0, 4) && head[4] == '/' && digits(5, 2) && head[7] == '/' &&
         digits(8, 2) && head[10] == '\t';
}

bool names_super_enalotto(std::string_view text) {
  // Only the first 64 KiB are searched, upper-cased, so letter case does not matter.
  const std::string upper = ascii_upper(text.substr(0, kGameNameWindow));
  return upper.find("SUPERENALOTTO") != std::string::npos ||
         upper.find("JOLLY") != std::string::npos;
}

}  // namespace

std::string read_results_text_file(const std::filesystem::path& file) {
  return read_small_file(file, kLargestResultsText + 1);
}

DroppedFile examine_dropped_file(const std::filesystem::path& file) {
  if (ascii_upper(path_text(file.extension())) == ".QZE")
    return DroppedFile{DroppedKind::kUpdateFile, {}};
  std::ifstream in(file, std::ios::binary);
  char start[16] = {};
  in.read(start, sizeof start);
  // gcount is used, so a file shorter than 16 bytes is judged on the bytes it actually has.
  if (looks_like_official_history(std::string_view(start, static_cast<std::size_t>(in.gcount()))))
    return DroppedFile{DroppedKind::kOfficialHistory, {}};
  // Read whole, also when the first bytes could not be: the read names the reason.
  std::string text = read_results_text_file(file);
  const DroppedKind kind =
      names_super_enalotto(text) ? DroppedKind::kSuperEnalottoText : DroppedKind::kLottoText;
  return DroppedFile{kind, std::move(text)};
}

void copy_update_file_into(const std::filesystem::path& file,
                           const std::filesystem::path& archive_folder) {
  std::filesystem::path target = archive_folder / file.filename();
  std::error_code error;
  // When source and target are the same file, the update file is already in the folder and nothing
  // is copied.
  if (std::filesystem::equivalent(file, target, error))
    return;
  // Counts from 2 until a name is free: x.qze, then x-2.qze, x-3.qze and so on. Each new name ends
  // in lower-case ".qze".
  for (int n = 2; std::filesystem::exists(target, error); ++n) {
    target =
        archive_folder / path_from_text(path_text(file.stem()) + "-" + std::to_string(n) + ".qze");
  }
  std::filesystem::copy_file(file, target, error);
  // copy_file reports through the error code instead of throwing; the code becomes an ArchiveError
  // naming the file and the system reason.
  if (error) {
    throw ArchiveError("Impossibile copiare \"" + path_text(file) +
                           "\" nella cartella degli archivi: " + system_reason(error),
                       file);
  }
}

}  // namespace trevanto
