#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "acquire/official_history.h"
#include "archive/date_key.h"
#include "import/draw_conflict.h"
#include "import/import_host.h"
#include "import/window_state.h"

namespace trevanto {

// A date the archive holds with other numbers than the official history.
struct HistoryConflict {
  DrawDate date;
  std::string archive_record;
  std::string official_record;
};

struct HistoryReport {
  bool ended_on_error = false;  // the failure messages were shown
  bool folder_busy = false;     // another import held the folder: nothing was done
  std::string archive_name;     // "00" or "10"
  std::int64_t inserted = 0;
  std::int64_t present = 0;
  std::vector<DrawDate> inserted_dates;    // oldest first
  std::vector<HistoryConflict> conflicts;  // left as they are
  // Draws stored from a text that the history contradicted: now the history's.
  std::vector<HistoryConflict> healed;
  // Dates replaced with the history's on the user's word.
  std::vector<HistoryConflict> replaced;
};

// What the user said of the dates the archive holds with other numbers: replace them
// all with the history's (--replace), or the ones agreed to, each with the archive's
// record that was shown. Draws that came from a text are replaced in any case.
struct HistoryChoices {
  bool replace_all = false;
  Replacements agreed;
};

// Fills every gap of the Lotto archive ("00", else "10") from the official history
// (text or zip, see official_history.h). The file is read whole and checked before the
// folder is touched; then, under the folder's lock, every date the archive lacks is
// merged in one write of the archive, "14" grows by the draws added (one all-or-nothing
// step with the archive) and the delay files are rebuilt. A date the archive holds with
// other numbers is listed in the report and left as it is, but for a draw TREVANTO
// stored from a copied text (text_draw_record.h), which the history puts right, and
// the dates `choices` names; a replacement is part of the same step, and "14" does not
// move for it. Failures are shown with the archive failure messages.
HistoryReport import_official_history(WindowState& state, ImportHost& host,
                                      const std::filesystem::path& file,
                                      const HistoryChoices& choices = {});

// The same from draws already read and checked whole (a download).
HistoryReport import_history_draws(WindowState& state, ImportHost& host,
                                   std::vector<HistoryDraw> draws,
                                   const HistoryChoices& choices = {});

// "Nessun archivio del Lotto ("00" o "10") nella cartella "…"", for every command that
// needs one.
std::string no_lotto_archive(const std::filesystem::path& folder);

// The draws of an official history file, read and checked whole; throws ArchiveError
// naming the file when it cannot be read or is not the history.
std::vector<HistoryDraw> read_official_history_file(const std::filesystem::path& file);

// "13/12/2022 NAZIONALE: archivio 88 15 75 09 12, storico 88 15 75 09 13", one line per
// wheel that differs.
std::string describe_conflict(const HistoryConflict& conflict, int wheels);

}  // namespace trevanto
