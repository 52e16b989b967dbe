/*
 * Rebuilds the delay files from the Lotto archive that the hidden lists show, and turns any
 * exception into the two archive failure messages instead of throwing.
 */
#include "import/delay_rebuild.h"

#include "archive/archive_error.h"
#include "archive/archive_format.h"
#include "archive/delay_files.h"
#include "import/import_host.h"

namespace trevanto {

std::optional<std::vector<std::string>> aggiorna_ritardi(const WindowState& state,
                                                         MessageBoxes& messages) {
  const HiddenFileLists& lists = state.lists;
  const auto archive = select_lotto_archive(!lists.flnaz.empty(), !lists.dieci.empty());
  if (!archive)
    return std::vector<std::string>{};
  // The same preference that chose the format: "00" when it is listed, otherwise "10".
  const FileList& list = lists.flnaz.empty() ? lists.dieci : lists.flnaz;
  try {
    std::vector<std::string> written = rebuild_delay_files(list.first_path(), *archive);
    // Fewer files than wheels means the last one was left alone. With 11 wheels, that is the file
    // named "10" (wheels - 1).
    if (written.size() < static_cast<std::size_t>(archive->wheels)) {
      messages.show_message(
          "Il file \"" + path_text(list.folder() / std::to_string(archive->wheels - 1)) +
              "\" non è stato sostituito dai ritardi della ruota NAZIONALE: non è un file dei "
              "ritardi (potrebbe essere un archivio a 10 ruote).",
          kTitle, MessageIcon::kExclamation);
    }
    return written;
  } catch (const std::exception& failure) {
    show_archive_failure(messages, describe_failure(failure));
    // nullopt differs from the empty list returned when there is no archive: it tells callers that
    // the rebuild failed.
    return std::nullopt;
  }
}

}  // namespace trevanto
