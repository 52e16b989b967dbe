#include "unattended/auto_run.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <optional>

#include "archive/archive_error.h"
#include "archive/archive_format.h"
#include "archive/durable_file.h"
#include "archive/record_format.h"
#include "archive/stored_records.h"
#include "import/closing_message.h"
#include "import/history_import.h"
#include "import/window_state.h"

namespace trevanto {
namespace {

namespace fs = std::filesystem;

// What an import says in a run nobody watches: kept for the log.
class LoggedHost : public MessageBoxes, public ProgressDisplay, public BusyPointer {
 public:
  void show_message(const std::string& text, const std::string&, MessageIcon) override {
    std::string line = text;
    for (char& c : line) {
      if (c == '\r' || c == '\n')
        c = ' ';
    }
    said.push_back(line);
  }
  void show_current_progress(int) override {}
  void show_total_progress(int) override {}
  void set_busy(bool) override {}
  std::vector<std::string> said;
};

DrawCalendar calendar_of(const fs::path& file, int record_length) {
  try {
    std::vector<DateKey> keys;
    for (const RecordView& record :
         records_of(read_small_file(file, kLargestArchiveBytes), record_length)) {
      if (record.key)
        keys.push_back(*record.key);
    }
    const Game game =
        record_length == kSuperEnalottoRecordLength ? Game::kSuperEnalotto : Game::kLotto;
    return DrawCalendar(game, std::move(keys));
  } catch (const std::exception&) {
    return DrawCalendar();
  }
}

bool is_file(const fs::path& file) {
  std::error_code error;
  return fs::is_regular_file(file, error);
}

// "Wed, 21 Oct 2015 07:28:00 GMT": the moment, or nothing.
std::optional<Moment> http_date(const std::string& text) {
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  char weekday[4] = {};
  char month[4] = {};
  int day = 0;
  int year = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
  if (std::sscanf(text.c_str(), "%3s, %d %3s %d %d:%d:%d", weekday, &day, month, &year, &hour,
                  &minute, &second) != 7)
    return std::nullopt;
  for (int m = 0; m < 12; ++m) {
    if (std::string_view(month) == kMonths[m] && is_calendar_date(day, m + 1, year)) {
      return Moment{std::chrono::sys_days{std::chrono::days{day_number({day, m + 1, year})}}} +
             std::chrono::hours(hour) + std::chrono::minutes(minute) + std::chrono::seconds(second);
    }
  }
  return std::nullopt;
}

// The history stored in the folder's Lotto archive, under a hold that waits for nobody.
HistoryReport import_quietly(const fs::path& folder, std::vector<HistoryDraw> draws,
                             std::vector<std::string>& log) {
  LoggedHost quiet;
  ClosingMessageOnly finish(quiet, quiet);
  ImportHost host{quiet, quiet, quiet, finish};
  WindowState state;
  state.archive_folder = folder;
  state.lock_patience = std::chrono::milliseconds(0);
  HistoryReport report;
  try {
    state.lists.point_at(folder);
    report = import_history_draws(state, host, std::move(draws));
  } catch (const std::exception& failure) {
    report.ended_on_error = true;
    quiet.said.push_back(describe_failure(failure));
  }
  for (const std::string& line : quiet.said)
    log.push_back(line);
  return report;
}

bool lacks_any(const DrawCalendar& archive, const std::vector<HistoryDraw>& draws) {
  return std::any_of(draws.begin(), draws.end(),
                     [&](const HistoryDraw& draw) { return !archive.holds(draw.date); });
}

// What a run's request and import came to.
struct RunResult {
  Answer answer;
  std::vector<HistoryConflict> conflicts;  // dates the history gives other numbers
  std::vector<HistoryConflict> healed;     // draws from a text the history put right
  bool folder_busy = false;                // another import held the folder
  bool import_failed = false;
  // The Lotto archive's calendar when it was read for a 304 and then left as it was:
  // the decision needs no second reading of the archive.
  std::optional<DrawCalendar> lotto_untouched;
};

// The one request of a run (none when there is no Lotto archive, or while the server
// asked to wait), and the import of what it brought.
RunResult ask_and_import(const AutoRequest& request, const AutoState& before,
                         std::vector<std::string>& log) {
  RunResult result;
  const bool has_lotto = is_file(request.archive_folder / kLotto11ArchiveName) ||
                         is_file(request.archive_folder / kLotto10ArchiveName);
  if (!has_lotto) {
    result.answer.kind = ServerAnswer::kNoArchive;
    return result;
  }
  if (!may_ask(request.now, before)) {
    result.answer.kind = ServerAnswer::kNotAsked;
    return result;
  }
  HistoryDownload download;
  download.address = request.address;
  download.cache_folder = request.cache_folder;
  FetchedHistory fetched = fetch_official_history(download);
  result.answer = answer_of(fetched, request.now, request.address);
  // Unchanged on the server, but the saved copy has draws the archive lacks (a run
  // that found the folder busy, an archive put back from a copy): they are stored.
  // Otherwise a 304 touches nothing.
  bool copy_has_more = false;
  if (fetched.outcome == FetchedHistory::Outcome::kUnchanged) {
    DrawCalendar lotto = lotto_calendar_of(request.archive_folder);
    copy_has_more = lacks_any(lotto, fetched.draws);
    if (!copy_has_more)
      result.lotto_untouched = std::move(lotto);
  }
  if (fetched.outcome != FetchedHistory::Outcome::kFetched && !copy_has_more)
    return result;
  const HistoryReport report =
      import_quietly(request.archive_folder, std::move(fetched.draws), log);
  if (report.folder_busy) {
    // Another import holds the folder: the next run does the job.
    log.push_back("cartella occupata da un altro aggiornamento: nulla è stato fatto");
    result.folder_busy = true;
  } else if (report.ended_on_error) {
    result.import_failed = true;
    result.answer.kind = ServerAnswer::kFailed;
    result.answer.reason = log.empty() ? "acquisizione non riuscita" : log.back();
  } else if (!report.inserted_dates.empty()) {
    result.answer.kind = ServerAnswer::kNewDraws;
    result.answer.added = report.inserted_dates;
  }
  result.conflicts = report.conflicts;
  result.healed = report.healed;
  return result;
}

// Dates the history gives other numbers than the archive: said once, as long as they
// stay the same.
void say_conflicts(AutoDecision& decision, const std::vector<HistoryConflict>& conflicts) {
  if (conflicts.empty() || !decision.state.said
                                .insert("conflitto " + std::to_string(conflicts.size()) + " " +
                                        std::to_string(date_key(conflicts[0].date)))
                                .second)
    return;
  decision.notices.push_back("Lo storico ufficiale ha numeri diversi dall'archivio per " +
                             std::to_string(conflicts.size()) + " date (la prima il " +
                             display_date(conflicts[0].date) +
                             "): l'archivio non è stato cambiato, verificare");
  decision.log.push_back("avviso: " + decision.notices.back());
}

// Draws stored from a copied text that the official history put right: said once each
// (a healed draw is the history's from then on).
void say_healed(AutoDecision& decision, const std::vector<HistoryConflict>& healed) {
  for (const HistoryConflict& conflict : healed) {
    decision.notices.push_back("Lotto: l'estrazione del " + display_date(conflict.date) +
                               ", presa da un testo copiato, aveva numeri diversi dallo storico "
                               "ufficiale: ora ha quelli dello storico");
    decision.log.push_back("avviso: " + decision.notices.back());
  }
}

}  // namespace

std::optional<Moment> retry_moment(const std::string& header, Moment now) {
  if (!header.empty() && header.find_first_not_of("0123456789") == std::string::npos &&
      header.size() <= 9)
    return now + std::chrono::seconds(std::stol(header));
  return http_date(header);
}

Answer answer_of(const FetchedHistory& fetched, Moment now, const std::string& address) {
  Answer answer;
  answer.address = address;
  answer.reason = fetched.failure;
  using Outcome = FetchedHistory::Outcome;
  if (fetched.outcome == Outcome::kUnchanged) {
    answer.kind = ServerAnswer::kNotModified;
    return answer;
  }
  if (fetched.outcome != Outcome::kFailed) {
    answer.kind = ServerAnswer::kNothingNew;
    return answer;
  }
  const long status = fetched.status;
  const auto retry = retry_moment(fetched.retry_after, now);
  if ((status == 429 || status == 503) && retry) {
    answer.kind = ServerAnswer::kWaitAsked;
    answer.retry_at = retry;
  } else if (status == 403) {
    answer.kind = ServerAnswer::kForbidden;
  } else if (status == 404 || status == 410 || fetched.web_page) {
    answer.kind = ServerAnswer::kMoved;
  } else if (fetched.from_the_server && (status == 0 || status >= 500)) {
    answer.kind = ServerAnswer::kUnreachable;
  } else {
    answer.kind = ServerAnswer::kFailed;
  }
  return answer;
}

DrawCalendar lotto_calendar_of(const fs::path& folder) {
  const bool eleven = is_file(folder / kLotto11ArchiveName);
  const auto format = select_lotto_archive(eleven, is_file(folder / kLotto10ArchiveName));
  if (!format)
    return DrawCalendar();
  return calendar_of(folder / format->name, format->record_length);
}

DrawCalendar super_enalotto_calendar_of(const fs::path& folder) {
  const fs::path file = folder / kSuperEnalottoArchiveName;
  return is_file(file) ? calendar_of(file, kSuperEnalottoRecordLength) : DrawCalendar();
}

AutoOutcome run_auto(const AutoRequest& request) {
  AutoOutcome outcome;
  std::vector<std::string> log;
  const AutoState before = read_auto_state(request.state_folder, request.archive_folder, log);
  RunResult result = ask_and_import(request, before, log);
  if (result.folder_busy) {
    append_auto_log(request.state_folder, request.archive_folder, request.now, log);
    return outcome;
  }
  outcome.ended_on_error = result.import_failed;
  AutoDecision decision = decide(request.now, before, result.answer,
                                 result.lotto_untouched ? std::move(*result.lotto_untouched)
                                                        : lotto_calendar_of(request.archive_folder),
                                 super_enalotto_calendar_of(request.archive_folder));
  say_healed(decision, result.healed);
  say_conflicts(decision, result.conflicts);
  log.insert(log.end(), decision.log.begin(), decision.log.end());
  outcome.notices = decision.notices;
  try {
    if (!(decision.state == before))
      write_auto_state(request.state_folder, request.archive_folder, decision.state);
  } catch (const std::exception& failure) {
    outcome.ended_on_error = true;
    log.push_back(describe_failure(failure));
  }
  append_auto_log(request.state_folder, request.archive_folder, request.now, log);
  return outcome;
}

void give_auto_notices(const AutoRequest& request, const AutoOutcome& outcome,
                       DesktopNotices& desktop, std::ostream* out) {
  if (outcome.notices.empty())
    return;
  std::string text;
  for (const std::string& notice : outcome.notices) {
    if (out)
      *out << notice << '\n';
    text += (text.empty() ? "" : "\n") + notice;
  }
  if (out)
    out->flush();
  if (!desktop.show("TREVANTO ESTRAZIONI 32", text)) {
    append_auto_log(request.state_folder, request.archive_folder, request.now,
                    {"nessuno mostra gli avvisi sul desktop: avvisi solo nel registro"});
  }
}

std::string wait_asked_text(const fs::path& state_folder, const fs::path& archive_folder,
                            Moment now) {
  std::vector<std::string> unused;
  const AutoState state = read_auto_state(state_folder, archive_folder, unused);
  if (!state.not_before || *state.not_before <= now)
    return {};
  return "il server ha chiesto agli aggiornamenti automatici di non scaricare lo storico prima "
         "di " +
         rome_time_text(*state.not_before) +
         ": questo scaricamento, chiesto da voi, si fa lo stesso";
}

}  // namespace trevanto
