/*
 * Finds the Lotto archive named by the hidden file lists and rebuilds the delay files from it,
 * turning any exception into message boxes.
 */
#include "acquire/delay_rebuild.h"

#include "acquire/import_host.h"
#include "archive/archive_error.h"
#include "archive/archive_format.h"
#include "archive/delay_files.h"

namespace trevanto {

std::vector<std::string> aggiorna_ritardi(const WindowState& state, MessageBoxes& messages) {
  const HiddenFileLists& lists = state.lists;
  const auto archive = select_lotto_archive(!lists.flnaz.empty(), !lists.dieci.empty());
  if (!archive)
    return {};
  // When both lists hold entries, the "00" list (flnaz) wins over "10" (dieci).
  const FileList& list = lists.flnaz.empty() ? lists.dieci : lists.flnaz;
  try {
    return rebuild_delay_files(list.first_path(), *archive);
  } catch (const std::exception& failure) {
    show_archive_failure(messages, failure.what());
    return {};
  }
}

}  // namespace trevanto
