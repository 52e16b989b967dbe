/*
 * Runs one unattended update of an archive folder. It checks that the folder and a Lotto archive
 * exist, asks the official history at most once, and imports what arrives through the same import
 * a watched download uses. It then hands the server's answer and both archives' calendars to
 * decide, writes the state only if it changed, and appends the log. ask_and_import keeps in
 * AutoState the saved copy's checksum and short dates, so a later 304 can tell from the state
 * alone whether the archive lacks any of the copy's draws. wait_asked_text and download_answered
 * let a download the user started read and clear that state.
 */
#include "unattended/auto_run.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "archive/archive_error.h"
#include "archive/archive_format.h"
#include "archive/durable_file.h"
#include "archive/record_format.h"
#include "archive/stored_records.h"
#include "archive/utf8_text.h"
#include "import/closing_message.h"
#include "import/history_import.h"
#include "import/window_state.h"
#include "unattended/auto_notices.h"

namespace trevanto {
namespace {

namespace fs = std::filesystem;

// What an import says in a run nobody watches: kept for the log. The words about
// damaged or missing archive files that come before a failure's own are left out:
// the failure says what it is (a busy folder is no damage).
class LoggedHost : public MessageBoxes, public ProgressDisplay, public BusyPointer {
 public:
  // Messages titled kArchiveTroubleTitle are dropped. Every other message is kept with its line
  // breaks turned into blanks, so each one becomes a single log line.
  void show_message(const std::string& text, const std::string& title, MessageIcon) override {
    if (title == kArchiveTroubleTitle)
      return;
    std::string line = text;
    for (char& c : line) {
      if (c == '\r' || c == '\n')
        c = ' ';
    }
    said.push_back(line);
  }
  // Progress and the busy pointer have nobody to see them, so these do nothing.
  void show_current_progress(int) override {}
  void show_total_progress(int) override {}
  void set_busy(bool) override {}
  std::vector<std::string> said;
};

// Records that yield no key are skipped. The file read is bounded by kLargestArchiveBytes.
std::vector<DateKey> keys_of(const fs::path& file, int record_length) {
  std::vector<DateKey> keys;
  for (const RecordView& record :
       records_of(read_small_file(file, kLargestArchiveBytes), record_length)) {
    if (record.key)
      keys.push_back(*record.key);
  }
  return keys;
}

DrawCalendar calendar_of(const fs::path& file, int record_length) {
  // Any exception while reading or parsing yields a default calendar, so an unreadable archive
  // counts as one holding no draws.
  try {
    // The record length alone picks the game: only kSuperEnalottoRecordLength gives SuperEnalotto.
    const Game game =
        record_length == kSuperEnalottoRecordLength ? Game::kSuperEnalotto : Game::kLotto;
    return DrawCalendar(game, keys_of(file, record_length));
  } catch (const std::exception&) {
    return DrawCalendar();
  }
}

bool is_file(const fs::path& file) {
  // The error_code overloads keep a missing or unreadable path from throwing; any error reads as
  // false.
  std::error_code error;
  return fs::is_regular_file(file, error);
}

bool is_folder(const fs::path& folder) {
  std::error_code error;
  return fs::is_directory(folder, error);
}

// "Wed, 21 Oct 2015 07:28:00 GMT": the moment, or nothing for any field out of range.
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
  // Texts over 64 bytes are refused before sscanf runs. The %3s widths fit the four-byte buffers
  // with their terminator. The weekday is read but never checked.
  if (text.size() > 64 || std::sscanf(text.c_str(), "%3s, %2d %3s %4d %2d:%2d:%2d", weekday, &day,
                                      month, &year, &hour, &minute, &second) != 7)
    return std::nullopt;
  // A second of 60 is allowed. The day is checked together with the month below, by
  // is_calendar_date.
  if (year < 1970 || hour > 23 || minute > 59 || second > 60 || hour < 0 || minute < 0 ||
      second < 0)
    return std::nullopt;
  for (int m = 0; m < 12; ++m) {
    // For example, "Oct" matches m = 9, which is month 10. sys_days takes day_number's result as
    // days since 1970, and the time of day is then added on that clock.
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
  // A zero lock_patience means the run does not wait for another import's hold on the folder. That
  // case comes back in report.folder_busy.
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

// True when any key's date is missing from the archive. No keys gives false.
bool lacks_any(const DrawCalendar& archive, const std::vector<DateKey>& keys) {
  return std::any_of(keys.begin(), keys.end(),
                     [&](DateKey key) { return !archive.holds(date_of_key(key)); });
}

std::vector<DateKey> keys_of(const std::vector<HistoryDraw>& draws) {
  std::vector<DateKey> keys;
  keys.reserve(draws.size());
  for (const HistoryDraw& draw : draws)
    keys.push_back(draw.key);
  return keys;
}

// What a run's request and import came to.
struct RunResult {
  Answer answer;
  std::vector<HistoryConflict> conflicts;  // dates the history gives other numbers
  std::vector<HistoryConflict> healed;     // draws from a text the history put right
  bool folder_busy = false;                // another import held the folder
  // The Lotto archive's calendar when the run read it and then left it as it was: the
  // decision needs no second reading of the archive.
  std::optional<DrawCalendar> lotto_untouched;
};

// The saved copy's draws, as the state knows them, when a 304 says they are still the
// history: read only when the archive lacks some of them.
std::optional<std::vector<HistoryDraw>> copy_to_import(const AutoRequest& request,
                                                       const FetchedHistory& fetched,
                                                       AutoState& state, RunResult& result,
                                                       std::vector<std::string>& log) {
  // The Lotto calendar is read first. When the archive holds every date of the copy, the calendar
  // is handed to run_auto through result, which saves a second reading.
  DrawCalendar lotto = lotto_calendar_of(request.archive_folder);
  // If the copy was not read, its dates come from the state's short record. Otherwise they come
  // from the draws the fetch did read.
  const std::vector<DateKey> copy =
      fetched.copy_unread ? dates_of_short(state.copy_dates) : keys_of(fetched.draws);
  if (!copy.empty())
    result.answer.history_newest = date_of_key(copy.back());
  if (!lacks_any(lotto, copy)) {
    result.lotto_untouched = std::move(lotto);
    return std::nullopt;
  }
  if (!fetched.copy_unread)
    return fetched.draws;
  // Only here, with the archive lacking a draw and the copy not yet read, is the saved copy read
  // from the cache folder.
  auto draws = read_saved_history(request.cache_folder, request.address);
  if (!draws) {
    log.push_back(
        "la copia salvata dello storico non si legge più: la prossima esecuzione la "
        "scarica di nuovo");
    // Clearing both fields means the next request offers no known copy, because known_copy is set
    // only while copy_dates is not empty.
    state.copy_checksum.clear();
    state.copy_dates.clear();
  }
  return draws;
}

// The one request of a run (none while the server asked to wait), and the import of
// what it brought. `state` learns what the saved copy now holds.
RunResult ask_and_import(const AutoRequest& request, AutoState& state,
                         std::vector<std::string>& log) {
  RunResult result;
  result.answer.folder = foreign_text(path_text(request.archive_folder));
  // While a wait the server asked for lasts, no request is made and the answer is kNotAsked.
  if (!may_ask(request.now, state)) {
    result.answer.kind = ServerAnswer::kNotAsked;
    return result;
  }
  HistoryDownload download;
  download.address = request.address;
  download.cache_folder = request.cache_folder;
  // The checksum is offered only when the state knows the copy's dates, since a 304 is judged
  // against those dates.
  if (!state.copy_dates.empty())
    download.known_copy = state.copy_checksum;
  FetchedHistory fetched = fetch_official_history(download);
  // answer_of builds a fresh Answer, which drops the folder set above; the next line sets it
  // again.
  result.answer = answer_of(fetched, request.now, request.address);
  result.answer.folder = foreign_text(path_text(request.archive_folder));
  std::optional<std::vector<HistoryDraw>> draws;
  // A full fetch replaces the state's record of the copy with the new checksum and dates.
  if (fetched.outcome == FetchedHistory::Outcome::kFetched) {
    state.copy_checksum = fetched.copy_checksum;
    state.copy_dates = short_dates(keys_of(fetched.draws));
    if (!fetched.draws.empty())
      result.answer.history_newest = fetched.draws.back().date;
    draws = std::move(fetched.draws);
  } else if (fetched.outcome == FetchedHistory::Outcome::kUnchanged) {
    // On a 304, the record is refreshed only when the fetch actually read the copy. An unread copy
    // leaves the record as it was.
    if (!fetched.copy_unread) {
      state.copy_checksum = fetched.copy_checksum;
      state.copy_dates = short_dates(keys_of(fetched.draws));
    }
    draws = copy_to_import(request, fetched, state, result, log);
  }
  // Nothing is imported after a failed fetch, or after a 304 whose draws the archive already holds
  // or whose copy no longer reads.
  if (!draws)
    return result;
  const HistoryReport report = import_quietly(request.archive_folder, std::move(*draws), log);
  // A busy folder is tested before an error, so it never becomes a failure answer.
  if (report.folder_busy) {
    // Another import holds the folder: the next run does the job.
    log.push_back("cartella occupata da un altro aggiornamento: nulla è stato fatto");
    result.folder_busy = true;
  } else if (report.ended_on_error) {
    result.answer.kind = ServerAnswer::kFailed;
    result.answer.failed_here = true;
    // After a thrown failure the last logged line is its description. With an empty log, a generic
    // reason is used instead.
    result.answer.reason = foreign_text(log.empty() ? "acquisizione non riuscita" : log.back());
  } else if (!report.inserted_dates.empty()) {
    result.answer.kind = ServerAnswer::kNewDraws;
    result.answer.added = report.inserted_dates;
  }
  // Conflicts and healed draws are passed on in every branch, including the busy and failed ones.
  result.conflicts = report.conflicts;
  result.healed = report.healed;
  return result;
}

// Dates the history gives other numbers than the archive: said once, as long as they
// stay the same.
void say_conflicts(AutoDecision& decision, const std::vector<HistoryConflict>& conflicts) {
  // The key kept in state.said joins "conflitto", the count and the first date's key. A later run
  // with the same count and first date finds that key and stays silent, while any change says the
  // conflicts again.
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
  // Healed draws keep no record in state.said: each is said in the run whose import reports it.
  // Each notice is also logged with the prefix "avviso: ".
  for (const HistoryConflict& conflict : healed) {
    decision.notices.push_back("Lotto: l'estrazione del " + display_date(conflict.date) +
                               ", presa da un testo copiato, aveva numeri diversi dallo storico "
                               "ufficiale: ora ha quelli dello storico");
    decision.log.push_back("avviso: " + decision.notices.back());
  }
}

// Why the run cannot ask at all: the folder is gone, or holds no Lotto archive.
std::optional<ServerAnswer> cannot_ask(const fs::path& folder) {
  if (!is_folder(folder))
    return ServerAnswer::kNoFolder;
  // Either Lotto archive name is enough to allow a request.
  if (!is_file(folder / kLotto11ArchiveName) && !is_file(folder / kLotto10ArchiveName))
    return ServerAnswer::kNoArchive;
  return std::nullopt;
}

}  // namespace

// kDone gives 0 and kTemporaryFailure gives kExitTemporaryFailure. kLastingFailure, or any value
// outside the enum, falls through to 1.
int exit_status_of(RunEnd end) {
  switch (end) {
    case RunEnd::kDone:
      return 0;
    case RunEnd::kTemporaryFailure:
      return kExitTemporaryFailure;
    case RunEnd::kLastingFailure:
      break;
  }
  return 1;
}

RetryAfter retry_after_of(const std::string& header, Moment now) {
  RetryAfter retry;
  // A header made only of digits is a count of seconds. Anything else, including an empty header,
  // is tried as an HTTP date.
  if (!header.empty() && header.find_first_not_of("0123456789") == std::string::npos) {
    long long seconds = 0;
    const auto [end, error] =
        std::from_chars(header.data(), header.data() + header.size(), seconds);
    // A count too large for long long, or longer than kLongestWait, is out of range and sets no
    // moment. For example, "120" gives now plus two minutes.
    if (error != std::errc() || seconds > std::chrono::seconds(kLongestWait).count()) {
      retry.out_of_range = true;
      return retry;
    }
    retry.at = now + std::chrono::seconds(seconds);
    return retry;
  }
  const auto date = http_date(header);
  // A date past now + kLongestWait is out of range. A date at or before now, or one that does not
  // parse, sets neither a moment nor out_of_range.
  if (date && *date > now + kLongestWait)
    retry.out_of_range = true;
  else if (date && *date > now)
    retry.at = date;
  return retry;
}

Answer answer_of(const FetchedHistory& fetched, Moment now, const std::string& address) {
  Answer answer;
  // What the server and the address say reaches notices and the log as one valid line.
  answer.address = foreign_text(address);
  answer.reason = foreign_text(fetched.failure);
  using Outcome = FetchedHistory::Outcome;
  if (fetched.outcome == Outcome::kUnchanged) {
    answer.kind = ServerAnswer::kNotModified;
    return answer;
  }
  // Any fetch that neither failed nor came back unchanged reads as kNothingNew here.
  // ask_and_import changes that to kNewDraws when the import inserts dates.
  if (fetched.outcome != Outcome::kFailed) {
    answer.kind = ServerAnswer::kNothingNew;
    return answer;
  }
  const long status = fetched.status;
  const RetryAfter retry = retry_after_of(fetched.retry_after, now);
  // The order of these tests matters. A 429 or 503 with a usable Retry-After asks for a wait. With
  // an over-long one it reads as unreachable and keeps the header, cut to 64, for
  // ignored_wait_notice. With neither, it falls through: a 503 from the server is then
  // unreachable, and a 429 ends as kFailed.
  if ((status == 429 || status == 503) && retry.at) {
    answer.kind = ServerAnswer::kWaitAsked;
    answer.retry_at = retry.at;
  } else if ((status == 429 || status == 503) && retry.out_of_range) {
    answer.kind = ServerAnswer::kUnreachable;
    answer.ignored_wait = foreign_text(fetched.retry_after, 64);
  } else if (status == 403) {
    answer.kind = ServerAnswer::kForbidden;
  } else if (status == 404 || status == 410 || fetched.web_page) {
    answer.kind = ServerAnswer::kMoved;
  } else if (fetched.from_the_server && (status == 0 || status >= 500)) {
    answer.kind = ServerAnswer::kUnreachable;
  } else {
    answer.kind = ServerAnswer::kFailed;
    // failed_here marks a failure that did not come from the server.
    answer.failed_here = !fetched.from_the_server;
  }
  return answer;
}

DrawCalendar lotto_calendar_of(const fs::path& folder) {
  // select_lotto_archive chooses among whichever of the two Lotto files exist. With neither, the
  // calendar is empty.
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
  // Leftover temporary files in both folders are removed before the state is read.
  remove_stale_temporaries(request.state_folder);
  remove_stale_temporaries(request.cache_folder);
  const ReadState read = read_auto_state(request.state_folder, request.archive_folder, log);
  AutoState before = read.state;
  RunResult result;
  // A gone folder or a missing Lotto archive skips the request, and the run goes straight to the
  // decision with that answer.
  if (const auto stop = cannot_ask(request.archive_folder)) {
    result.answer.kind = *stop;
    result.answer.folder = foreign_text(path_text(request.archive_folder));
  } else {
    result = ask_and_import(request, before, log);
  }
  // A busy folder ends the run with only the log appended. There is no decision, no state write
  // and no notices, and the end stays kDone.
  if (result.folder_busy) {
    append_auto_log(request.state_folder, request.archive_folder, request.now, log);
    return outcome;
  }
  // The calendar read during a 304 that needed no import is reused. In every other case the
  // archive is read now, after any import.
  const DrawCalendar lotto = result.lotto_untouched ? std::move(*result.lotto_untouched)
                                                    : lotto_calendar_of(request.archive_folder);
  const DrawCalendar super_enalotto = super_enalotto_calendar_of(request.archive_folder);
  // After a lost state, assume_said rebuilds it from the current calendars. The logged line says
  // the notices of draws missing now are not repeated.
  if (read.lost) {
    before = assume_said(before, lotto, super_enalotto, request.now);
    log.push_back("gli avvisi delle estrazioni che mancano ora non si ripetono");
  }
  AutoDecision decision =
      decide(request.now, before, result.answer, lotto, super_enalotto, request.reminders);
  // Healed and conflict notices come after the decision's own notices and log lines.
  say_healed(decision, result.healed);
  say_conflicts(decision, result.conflicts);
  log.insert(log.end(), decision.log.begin(), decision.log.end());
  outcome.notices = decision.notices;
  outcome.end = decision.end;
  try {
    // The state is written only when the decision changed it from what was read. A failed write
    // makes the end kLastingFailure and is logged, but the notices still go out.
    if (!(decision.state == read.state))
      write_auto_state(request.state_folder, request.archive_folder, decision.state);
  } catch (const std::exception& failure) {
    outcome.end = RunEnd::kLastingFailure;
    log.push_back(describe_failure(failure));
  }
  append_auto_log(request.state_folder, request.archive_folder, request.now, log);
  return outcome;
}

void give_auto_notices(const AutoRequest& request, const AutoOutcome& outcome,
                       DesktopNotices& desktop, std::ostream* out, std::size_t desktop_limit) {
  // With no notices, nothing is written to out, the desktop or the log.
  if (outcome.notices.empty())
    return;
  if (out) {
    for (const std::string& notice : outcome.notices)
      *out << foreign_text(notice) << '\n';
    out->flush();
  }
  // A false return from desktop.show is recorded in the log. By then the notices have already gone
  // to out when it was given.
  if (!desktop.show("TREVANTO ESTRAZIONI 32", desktop_text(outcome.notices, desktop_limit))) {
    append_auto_log(request.state_folder, request.archive_folder, request.now,
                    {"nessuno mostra gli avvisi sul desktop: avvisi solo nel registro"});
  }
}

std::string wait_asked_text(const fs::path& state_folder, const fs::path& archive_folder,
                            Moment now) {
  std::vector<std::string> unused;
  const AutoState state = read_auto_state(state_folder, archive_folder, unused).state;
  // Only the wait recorded in the state is used; the messages from reading it are discarded.
  const auto until = wait_until(now, state);
  if (!until)
    return {};
  return "il server ha chiesto agli aggiornamenti automatici di non scaricare lo storico prima "
         "di " +
         rome_time_text(*until, now) + ": questo scaricamento, chiesto da voi, si fa lo stesso";
}

void download_answered(const fs::path& state_folder, const fs::path& archive_folder) {
  std::vector<std::string> unused;
  const ReadState read = read_auto_state(state_folder, archive_folder, unused);
  AutoState state = read.state;
  // Ends the wait and drops the copy record, so the next unattended request offers no known
  // checksum.
  state.not_before.reset();
  state.waited_from.reset();
  state.copy_checksum.clear();
  state.copy_dates.clear();
  // Nothing is written when the state already had no wait and no copy record.
  if (state == read.state)
    return;
  try {
    write_auto_state(state_folder, archive_folder, state);
  } catch (const std::exception&) {
    // The next unattended run asks the server anyway once the wait ends.
  }
}

}  // namespace trevanto
