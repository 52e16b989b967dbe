#include "cli/archive_commands.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <unordered_map>

#include "acquire/delay_rebuild.h"
#include "acquire/folder_recovery.h"
#include "acquire/history_import.h"
#include "acquire/official_history.h"
#include "archive/archive_check.h"
#include "archive/archive_error.h"
#include "archive/archive_format.h"
#include "archive/delay_files.h"
#include "archive/durable_file.h"
#include "archive/folder_session.h"
#include "archive/record_format.h"
#include "cli/cli.h"

namespace trevanto {
namespace {

std::string today_text() {
  using namespace std::chrono;
  const year_month_day today{floor<days>(system_clock::now())};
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
  if (!state.lists.flnaz.empty())
    archives.push_back({state.lists.flnaz.first_path(), *select_lotto_archive(true, false)});
  // Beside "00", a file "10" is usually NAZIONALE's delay file, not an archive.
  if (!state.lists.dieci.empty() &&
      !(!state.lists.flnaz.empty() && replaceable_by_delays(state.lists.dieci.first_path())))
    archives.push_back({state.lists.dieci.first_path(), *select_lotto_archive(false, true)});
  if (!state.lists.super.empty())
    archives.push_back({state.lists.super.first_path(), super_enalotto_archive()});
  return archives;
}

// The official history against the Lotto archive: dates missing, draws that differ.
int compare_with_history(const ArchiveInFolder& lotto, const std::filesystem::path& storico,
                         std::ostream& out) {
  const auto draws = read_official_history(official_history_text(storico), storico);
  const std::string bytes = read_small_file(lotto.file, 256u << 20);
  const auto length = static_cast<std::size_t>(lotto.format.record_length);
  std::unordered_map<DateKey, std::string_view> stored;
  for (std::size_t at = 0; at + length <= bytes.size(); at += length) {
    const std::string_view record = std::string_view(bytes).substr(at, length);
    if (const auto date = parse_archive_date_text(record.substr(0, kDateTextLength)))
      stored.emplace(date_key(*date), record);
  }
  int problems = 0;
  for (const HistoryDraw& draw : draws) {
    const std::string record = history_record(draw, lotto.format.wheels);
    const auto found = stored.find(draw.key);
    if (found == stored.end()) {
      out << lotto.format.name << ": manca l'estrazione del " << two_digits(draw.date.day) << '/'
          << two_digits(draw.date.month) << '/' << draw.date.year << '\n';
      ++problems;
    } else if (found->second != record) {
      out << lotto.format.name << ": "
          << describe_conflict(HistoryConflict{draw.date, std::string(found->second), record},
                               lotto.format.wheels)
          << '\n';
      ++problems;
    }
  }
  return problems;
}

}  // namespace

int run_history(WindowState& state, ImportHost& host, TerminalHost& terminal,
                const std::filesystem::path& file, std::ostream& out) {
  const HistoryReport report = import_official_history(state, host, file);
  terminal.clear_progress();
  if (report.ended_on_error && report.archive_name.empty())
    return kExitFailed;
  out << report.archive_name << ": " << report.inserted << " inserite, " << report.present
      << " già presenti\n";
  const int wheels = report.archive_name == "10" ? kRegionalWheels : kAllWheels;
  for (const HistoryConflict& conflict : report.conflicts) {
    terminal.show_message("data presente con numeri diversi, non sovrascritta: " +
                              describe_conflict(conflict, wheels),
                          kTitle, MessageIcon::kExclamation);
  }
  return report.ended_on_error || !report.conflicts.empty() ? kExitFailed : kExitDone;
}

int run_check(WindowState& state, TerminalHost& terminal, const CheckRequest& request,
              std::ostream& out) {
  try {
    FolderSession session(state.archive_folder, state.lock_patience);
    announce_recovery(terminal, session);
    state.lists.refresh();
    const std::vector<ArchiveInFolder> archives = archives_of(state);
    if (archives.empty()) {
      terminal.show_message("Nessun archivio (\"00\", \"10\" o \"SE\") nella cartella \"" +
                                path_text(state.archive_folder) + "\".",
                            kTitle, MessageIcon::kExclamation);
      return kExitFailed;
    }
    int problems = 0;
    bool delays_to_rebuild = false;
    for (const ArchiveInFolder& archive : archives) {
      auto found = check_archive(archive.file, archive.format);
      if (request.repair && std::any_of(found.begin(), found.end(),
                                        [](const ArchiveProblem& p) { return p.repairable; })) {
        const std::string copy = repair_archive(archive.file, archive.format, today_text());
        out << archive.format.name << ": riparato; l'archivio com'era è in \"" << copy << "\"\n";
        delays_to_rebuild = delays_to_rebuild || archive.format.wheels > 0;
        found = check_archive(archive.file, archive.format);
      }
      for (const ArchiveProblem& problem : found)
        out << archive.format.name << ": " << problem.text << '\n';
      if (found.empty())
        out << archive.format.name << ": nessun problema\n";
      problems += static_cast<int>(found.size());
    }
    const ArchiveInFolder& lotto = archives.front();
    if (lotto.format.wheels > 0) {
      auto delays = check_delay_files(lotto.file, lotto.format);
      if (request.repair && (!delays.empty() || delays_to_rebuild)) {
        if (aggiorna_ritardi(state, terminal))
          delays = check_delay_files(lotto.file, lotto.format);
      }
      for (const ArchiveProblem& problem : delays)
        out << "ritardi: " << problem.text << '\n';
      problems += static_cast<int>(delays.size());
      if (request.storico)
        problems += compare_with_history(lotto, *request.storico, out);
    }
    return problems == 0 ? kExitDone : kExitFailed;
  } catch (const std::exception& failure) {
    show_archive_failure(terminal, describe_failure(failure));
    return kExitFailed;
  }
}

}  // namespace trevanto
