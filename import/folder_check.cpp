/*
 * Checks the folder's archives, repairs them on request, checks and rebuilds the delay files, and
 * compares the Lotto archive with the official history, gathering one line per finding in a
 * FolderCheckReport. check_archive_folder holds the folder through a FolderSession for the whole
 * run, and its messages wait until the session is released. archives_of decides which of "00",
 * "10" and "SE" count as archives. obvious_archive_damage is a quick check of each archive's
 * length and last date, run without a session.
 */
#include "import/folder_check.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>

#include "acquire/official_history.h"
#include "archive/archive_check.h"
#include "archive/archive_error.h"
#include "archive/archive_format.h"
#include "archive/delay_files.h"
#include "archive/folder_session.h"
#include "archive/record_format.h"
#include "archive/stored_records.h"
#include "import/delay_rebuild.h"
#include "import/folder_recovery.h"
#include "import/held_folder.h"
#include "import/history_import.h"

namespace trevanto {
namespace {

std::string today_text() {
  using namespace std::chrono;
  // Today's date from system_clock cut to whole days, which is the UTC day. It is written as
  // YYYY-MM-DD and passed to repair_archive.
  const year_month_day today{floor<days>(system_clock::now())};
  // 16 bytes hold the ten characters and the terminator.
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(today.year()),
                static_cast<unsigned>(today.month()), static_cast<unsigned>(today.day()));
  return text;
}

struct ArchiveInFolder {
  std::filesystem::path file;
  ArchiveFormat format;
};

// The archives the folder holds, in the order "00", "10", "SE".
std::vector<ArchiveInFolder> archives_of(const WindowState& state) {
  std::vector<ArchiveInFolder> archives;
  const HiddenFileLists& lists = state.lists;
  // Order matters: check_archive_folder treats archives.front() as the Lotto archive.
  if (!lists.flnaz.empty())
    archives.push_back({lists.flnaz.first_path(), *select_lotto_archive(true, false)});
  // Beside "00", a file "10" is usually NAZIONALE's delay file, not an archive.
  if (!lists.dieci.empty() &&
      !(!lists.flnaz.empty() && replaceable_by_delays(lists.dieci.first_path())))
    archives.push_back({lists.dieci.first_path(), *select_lotto_archive(false, true)});
  if (!lists.super.empty())
    archives.push_back({lists.super.first_path(), super_enalotto_archive()});
  return archives;
}

void add_problems(FolderCheckReport& report, const std::string& prefix,
                  const std::vector<ArchiveProblem>& problems) {
  for (const ArchiveProblem& problem : problems) {
    // Each problem adds one line and one to the count. The report becomes repairable as soon as
    // any single problem is.
    report.lines.push_back(prefix + problem.text);
    ++report.problems;
    report.repairable = report.repairable || problem.repairable;
  }
}

// The official history against the Lotto archive: dates missing, draws that differ.
void compare_with_history(FolderCheckReport& report, const ArchiveInFolder& lotto,
                          const std::filesystem::path& storico) {
  const auto draws = read_official_history_file(storico);
  // A torn last record is reported by the check itself.
  const auto stored = read_records_by_date(lotto.file, lotto.format.record_length).by_date;
  const std::string prefix = lotto.format.name + ": ";
  for (const HistoryDraw& draw : draws) {
    // The history draw is rendered with the archive's wheel count, so the two records compare as
    // plain strings.
    const std::string record = history_record(draw, lotto.format.wheels);
    const auto found = stored.find(draw.key);
    if (found == stored.end()) {
      report.lines.push_back(prefix + "manca l'estrazione del " + display_date(draw.date));
      ++report.problems;
    } else if (found->second != record) {
      report.lines.push_back(prefix +
                             describe_conflict(HistoryConflict{draw.date, found->second, record},
                                               lotto.format.wheels));
      ++report.problems;
    }
  }
}

}  // namespace

FolderCheckReport check_archive_folder(WindowState& state, MessageBoxes& shown,
                                       const FolderCheckRequest& request) {
  // Declared first, so what is said waits until the session has freed the folder.
  HeldMessages messages(shown);
  FolderSession session(state.archive_folder, state.lock_patience);
  // Any recovery the session made on opening is announced first. The lists are then refreshed so
  // they match the folder as it is now.
  announce_recovery(messages, session);
  state.lists.refresh();
  const std::vector<ArchiveInFolder> archives = archives_of(state);
  // With no archive there is nothing to check, so the ArchiveError names the folder.
  if (archives.empty()) {
    throw ArchiveError("Nessun archivio (\"00\", \"10\" o \"SE\") nella cartella \"" +
                           path_text(state.archive_folder) + "\"",
                       state.archive_folder);
  }
  FolderCheckReport report;
  bool delays_to_rebuild = false;
  for (const ArchiveInFolder& archive : archives) {
    auto found = check_archive(archive.file, archive.format);
    const bool mendable = std::any_of(found.begin(), found.end(),
                                      [](const ArchiveProblem& p) { return p.repairable; });
    // A repair is tried only when it was requested and at least one problem is repairable. The
    // archive is checked again afterwards, so the report lists only what remains.
    if (request.repair && mendable) {
      const std::string copy = repair_archive(archive.file, archive.format, today_text());
      // An empty name means no repair was made. A repaired archive with wheels marks the delay
      // files for rebuilding.
      if (!copy.empty()) {
        report.lines.push_back(archive.format.name + ": riparato; l'archivio com'era è in \"" +
                               copy + "\"");
        report.repaired = true;
        delays_to_rebuild = delays_to_rebuild || archive.format.wheels > 0;
      }
      found = check_archive(archive.file, archive.format);
    }
    // A clean archive gets an explicit "nessun problema" line, because add_problems adds nothing
    // for it.
    if (found.empty())
      report.lines.push_back(archive.format.name + ": nessun problema");
    add_problems(report, archive.format.name + ": ", found);
  }
  const ArchiveInFolder& lotto = archives.front();
  // The delay and history steps run only when the first archive has wheels, which is never the
  // case when only "SE" is present.
  if (lotto.format.wheels > 0) {
    std::vector<ArchiveProblem> delays;
    try {
      delays = check_delay_files(lotto.file, lotto.format);
    } catch (const ArchiveError&) {
      // An archive too damaged to compute delays from: its own lines say why.
    }
    // Delays are rebuilt when a repair was requested and either they are wrong or an archive
    // repair changed the data. A failed rebuild returns nullopt and keeps the earlier findings; a
    // successful one is checked again.
    if (request.repair && (!delays.empty() || delays_to_rebuild) &&
        aggiorna_ritardi(state, messages)) {
      // Only a rebuild that fixed reported delay problems counts as a repair here; a rebuild that
      // follows an archive repair was already counted.
      report.repaired = report.repaired || !delays.empty();
      delays = check_delay_files(lotto.file, lotto.format);
    }
    add_problems(report, "ritardi: ", delays);
    // The history comparison runs only when a history file was given, and its lines come after the
    // delay lines.
    if (request.storico)
      compare_with_history(report, lotto, *request.storico);
  }
  return report;
}

std::optional<std::string> obvious_archive_damage(const WindowState& state) {
  for (const ArchiveInFolder& archive : archives_of(state)) {
    std::error_code error;
    const auto length = std::filesystem::file_size(archive.file, error);
    const auto record = static_cast<std::uintmax_t>(archive.format.record_length);
    // An archive whose size cannot be read is skipped by this quick check.
    if (error)
      continue;
    // A length that is not a multiple of the record length means a torn last record. For example,
    // with 60-byte records, a 130-byte file reports 10 bytes too many.
    if (length % record != 0) {
      return "L'archivio \"" + path_text(archive.file) +
             "\" è danneggiato: l'ultimo record è "
             "troncato (" +
             std::to_string(length % record) + " byte in più).";
    }
    // An empty archive has no last record to read, so it passes.
    if (length == 0)
      continue;
    std::ifstream in(archive.file, std::ios::binary);
    // Seeks to the start of the last record and reads only its date text, which must both be
    // complete and parse.
    in.seekg(static_cast<std::streamoff>(length - record));
    char date[kDateTextLength];
    in.read(date, kDateTextLength);
    if (in.gcount() != kDateTextLength ||
        !parse_archive_date_text(std::string_view(date, kDateTextLength))) {
      return "L'archivio \"" + path_text(archive.file) +
             "\" è danneggiato: la data dell'ultimo record non si legge.";
    }
  }
  // nullopt means only that nothing obvious was found; the full check may still report problems.
  return std::nullopt;
}

}  // namespace trevanto
