/*
 * Fills the Lotto archive from official history draws. Both public entry points go through
 * import_draws, which gets the draws before locking the folder. merge_draws then matches each draw
 * to the stored record of its date: it adds missing dates to an ArchiveMerge, counts equal
 * records, and weighs records that differ against text-draw notes and the user's choices. The
 * merge and a File2 counter bump by the inserted count commit as one ArchiveTransaction. The delay
 * files are then rebuilt, or the import steps finished.
 */
#include "import/history_import.h"

#include <functional>
#include <unordered_map>

#include "acquire/official_history.h"
#include "acquire/update_file.h"
#include "archive/archive_error.h"
#include "archive/archive_format.h"
#include "archive/archive_merge.h"
#include "archive/archive_transaction.h"
#include "archive/delay_files.h"
#include "archive/durable_file.h"
#include "archive/folder_lock.h"
#include "archive/folder_session.h"
#include "archive/stored_records.h"
#include "import/folder_recovery.h"
#include "import/held_folder.h"
#include "import/merge_steps.h"
#include "import/running_import.h"
#include "import/text_draw_record.h"

namespace trevanto {
namespace {

// Every stored date of the archive, read once; a torn archive is refused here, before
// anything is merged.
std::unordered_map<DateKey, std::string> stored_records(const std::filesystem::path& archive,
                                                        int record_length) {
  StoredRecords records = read_records_by_date(archive, record_length);
  // Any byte past the last whole record makes the archive refused here and points to the repair
  // command; only an exact multiple of record_length passes.
  if (records.trailing_bytes != 0) {
    throw ArchiveError(
        "Archivio \"" + path_text(archive) + "\" danneggiato: la lunghezza non è un multiplo di " +
            std::to_string(record_length) + " byte (trevanto-cli check --repair può ripararlo)",
        archive);
  }
  return std::move(records.by_date);
}

// Takes the wheel's kNumbersPerWheel fixed-width fields, the k-th starting k*kNumberTextLength
// past wheel_offset(wheel), and joins them with single spaces, as in "88 15 75 09 12".
std::string wheel_text(std::string_view record, int wheel) {
  std::string text;
  for (int k = 0; k < kNumbersPerWheel; ++k) {
    if (k > 0)
      text += ' ';
    text += record.substr(static_cast<std::size_t>(wheel_offset(wheel) + k * kNumberTextLength),
                          kNumberTextLength);
  }
  return text;
}

}  // namespace

std::string describe_conflict(const HistoryConflict& conflict, int wheels) {
  std::string lines;
  const std::string date = display_date(conflict.date);
  // Only wheels whose text differs get a line, so two identical records give an empty string.
  for (int w = 0; w < wheels; ++w) {
    const std::string stored = wheel_text(conflict.archive_record, w);
    const std::string official = wheel_text(conflict.official_record, w);
    if (stored == official)
      continue;
    if (!lines.empty())
      lines += '\n';
    lines += date + " " + std::string(kWheelNames[static_cast<std::size_t>(w)]) + ": archivio " +
             stored + ", storico " + official;
  }
  return lines;
}

std::string no_lotto_archive(const std::filesystem::path& folder) {
  return "Nessun archivio del Lotto (\"00\" o \"10\") nella cartella \"" + path_text(folder) + "\"";
}

std::vector<HistoryDraw> read_official_history_file(const std::filesystem::path& file) {
  return read_official_history(
      official_history_text(read_small_file(file, kLargestHistoryFile), file), file);
}

namespace {

// A date the archive holds with other numbers: replaced when the draw came from a text
// or the user agreed, listed otherwise.
void weigh_conflict(const HistoryConflict& conflict, const std::vector<TextDrawNote>& notes,
                    const std::string& archive_name, const HistoryChoices& choices,
                    ArchiveMerge& merge, HistoryReport& report) {
  const DateKey key = date_key(conflict.date);
  const auto agreed = choices.agreed.find(key);
  // Checked first: a draw stored from a text is healed whatever the choices say.
  if (came_from_a_text(notes, archive_name, conflict.archive_record)) {
    merge.replace(key, conflict.official_record);
    report.healed.push_back(conflict);
  } else if (choices.replace_all ||
             (agreed != choices.agreed.end() && agreed->second == conflict.archive_record)) {
    merge.replace(key, conflict.official_record);
    report.replaced.push_back(conflict);
  } else {
    report.conflicts.push_back(conflict);
  }
}

// Merges the draws the archive lacks, counting those it holds and weighing the dates it
// holds with other numbers.
void merge_draws(const std::vector<HistoryDraw>& draws, const ArchiveFormat& format,
                 const std::filesystem::path& archive, const HistoryChoices& choices,
                 ArchiveMerge& merge, HistoryReport& report, ProgressDisplay& progress) {
  // The stored dates are read once, before the loop, so each draw is one map lookup.
  const auto stored = stored_records(archive, format.record_length);
  const std::vector<TextDrawNote> notes = noted_text_draws(archive.parent_path());
  const std::string archive_name = path_text(archive.filename());
  merge.reserve(draws.size());
  for (std::size_t i = 0; i < draws.size(); ++i) {
    const HistoryDraw& draw = draws[i];
    const std::string record = history_record(draw, format.wheels);
    if (const auto found = stored.find(draw.key); found != stored.end()) {
      if (found->second == record)
        ++report.present;
      else
        weigh_conflict({draw.date, found->second, record}, notes, archive_name, choices, merge,
                       report);
    } else if (merge.add(draw.key, record) != ArchiveMerge::Outcome::kAlreadyPresent) {
      ++report.inserted;
      report.inserted_dates.push_back(draw.date);
    }
    progress.show_total_progress(
        progress_percent(static_cast<long long>(i + 1), static_cast<long long>(draws.size())));
  }
}

// `read` gives the draws, read and checked whole, before the folder is touched; what
// it throws is shown like any failure of the import.
HistoryReport import_draws(WindowState& state, ImportHost& host,
                           const std::function<std::vector<HistoryDraw>()>& read,
                           const HistoryChoices& choices) {
  HistoryReport report;
  // A second import while one runs returns at once with ended_on_error and shows nothing.
  if (state.import_running) {
    report.ended_on_error = true;
    return report;
  }
  RunningImport running(state.import_running);
  host.pointer.set_busy(true);
  try {
    // Read before HeldFolder is built, so an unreadable or wrong file fails without locking the
    // folder.
    const std::vector<HistoryDraw> draws = read();

    HeldFolder held(state, host);
    // Refreshed under the lock, so the archive chosen is the one the folder holds now.
    state.lists.refresh();
    const auto format =
        select_lotto_archive(!state.lists.flnaz.empty(), !state.lists.dieci.empty());
    if (!format) {
      throw ArchiveError(no_lotto_archive(state.archive_folder), state.archive_folder);
    }
    report.archive_name = format->name;
    const FileList& list = state.lists.flnaz.empty() ? state.lists.dieci : state.lists.flnaz;
    ArchiveMerge merge(list.first_path(), format->record_length);
    merge_draws(draws, *format, list.first_path(), choices, merge, report, host.progress);

    ArchiveTransaction transaction(held.session());
    // Only report.inserted moves the counter; replaced and healed dates leave it as it is.
    const CounterBump counter(state.lists.File2, report.inserted);
    counter.add_to(transaction);
    transaction.include(merge, ArchiveTransaction::Game::kLotto);
    const bool changed = merge.has_changes();
    transaction.commit();
    // What was stored becomes final with the delay files' names, or on its own.
    const bool rebuild = changed || delay_files_need_rebuild(held.session().folder());
    const bool rebuilt = rebuild && host.finish.aggiorna_ritardi(state, held.host().messages);
    // Runs when no rebuild was needed or the rebuild failed; a failed rebuild that was needed also
    // marks the report as an error.
    if (!rebuilt)
      finish_import_steps(held.session().folder());
    if (rebuild && !rebuilt)
      report.ended_on_error = true;
  } catch (const FolderBusyError& busy) {
    report.ended_on_error = true;
    report.folder_busy = true;
    show_archive_failure(host.messages, describe_failure(busy));
  } catch (const std::exception& failure) {
    report.ended_on_error = true;
    show_archive_failure(host.messages, describe_failure(failure));
  }
  // Reached on success and on every caught failure, so the progress bar and the busy pointer are
  // always reset.
  host.progress.show_total_progress(0);
  host.pointer.set_busy(false);
  return report;
}

}  // namespace

HistoryReport import_official_history(WindowState& state, ImportHost& host,
                                      const std::filesystem::path& file,
                                      const HistoryChoices& choices) {
  // The lambda holds `file` by reference; this is safe because import_draws calls it before
  // returning.
  return import_draws(
      state, host, [&file] { return read_official_history_file(file); }, choices);
}

HistoryReport import_history_draws(WindowState& state, ImportHost& host,
                                   std::vector<HistoryDraw> draws, const HistoryChoices& choices) {
  // Moves the caller's draws out of the parameter; import_draws calls `read` only once.
  return import_draws(
      state, host, [&draws] { return std::move(draws); }, choices);
}

}  // namespace trevanto
