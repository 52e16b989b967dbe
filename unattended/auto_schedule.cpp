/*
 * Manages a per-folder schedule of unattended runs. Each schedule is registered with a Schedule
 * under an id derived from the archive folder's key. Beside it, a small name=value record in the
 * state folder keeps the folder, the history address, the registered program and the SuperEnalotto
 * choice. register_run is the common path: it normalizes the folder, builds the ScheduledRun,
 * turns it on and only then writes the record, so a throwing registration writes no new record.
 * renew_schedules reads those records back to register runs again, and the status lines combine
 * the Schedule's status, the record and the runs' AutoState.
 */
#include "unattended/auto_schedule.h"

#include <algorithm>
#include <sstream>

#include "archive/archive_error.h"
#include "archive/archive_format.h"
#include "archive/durable_file.h"
#include "archive/utf8_text.h"
#include "import/history_download.h"
#include "platform/settings_files.h"
#include "platform/this_program.h"
#include "unattended/auto_decision.h"
#include "unattended/auto_run.h"
#include "unattended/auto_state.h"

namespace trevanto {
namespace {

namespace fs = std::filesystem;

// The largest record read_small_file is asked to read; read_kept catches any failure to read and
// treats the record as absent.
constexpr std::size_t kLargestRecord = 16 * 1024;
// A record's name is this prefix plus the folder's id; only the empty id maps to kKeptBefore
// instead.
constexpr const char* kKeptPrefix = "pianificazione-";
// The record of the first version's one schedule per user.
constexpr const char* kKeptBefore = "pianificazione";

#ifdef _WIN32
// On Windows the window program is also the unattended one, so scheduled_run's search beside the
// executable finds this same name.
constexpr const char* kWindowProgram = "trevanto.exe";
constexpr const char* kUnattendedProgram = kWindowProgram;
#else
// Elsewhere the unattended program is a separate binary, used when it sits beside the running
// executable.
constexpr const char* kWindowProgram = "trevanto";
constexpr const char* kUnattendedProgram = "trevanto-cli";
#endif

// Any filesystem error counts as "not a file"; the error_code overload does not throw.
bool is_file(const fs::path& file) {
  std::error_code error;
  return fs::is_regular_file(file, error);
}

// For example, id "00ab…" gives state_folder/"pianificazione-00ab…", and "" gives
// state_folder/"pianificazione".
fs::path kept_file(const fs::path& state_folder, const std::string& id) {
  return state_folder / (id.empty() ? std::string(kKeptBefore) : kKeptPrefix + id);
}

// A line without '=' yields the whole line as the name and an empty value. Unknown names are
// ignored, and superenalotto is true for any value but "0".
std::optional<KeptSchedule> read_kept(const fs::path& file) {
  std::string text;
  try {
    text = read_small_file(file, kLargestRecord);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  KeptSchedule kept;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t equals = line.find('=');
    const std::string name = line.substr(0, equals);
    const std::string value = equals == std::string::npos ? "" : line.substr(equals + 1);
    if (name == "cartella")
      kept.archive_folder = path_from_text(value);
    else if (name == "indirizzo")
      kept.address = value;
    else if (name == "programma")
      kept.program = path_from_text(value);
    else if (name == "superenalotto")
      kept.super_enalotto = value != "0";
  }
  // A record missing its folder, address or program is as good as none; callers then skip or omit
  // that schedule.
  if (kept.archive_folder.empty() || kept.address.empty() || kept.program.empty())
    return std::nullopt;
  return kept;
}

// A failure to create the folder is ignored here and left for replace_file to surface. The record
// is written through an own_temporary name in the same folder, as write_auto_state does.
void write_kept(const fs::path& state_folder, const std::string& id, const KeptSchedule& kept) {
  std::error_code error;
  fs::create_directories(state_folder, error);
  const fs::path file = kept_file(state_folder, id);
  replace_file(file, own_temporary(state_folder, path_text(file.filename())),
               "cartella=" + path_text(kept.archive_folder) + "\nindirizzo=" + kept.address +
                   "\nprogramma=" + path_text(kept.program) +
                   "\nsuperenalotto=" + (kept.super_enalotto ? "1" : "0") + "\n");
}

// A text a unit file, a desktop entry or a task can carry whole: one line of UTF-8.
bool carried_whole(const std::string& text) {
  // valid_utf8 giving back the same text means no byte was replaced; then no CR or LF may be left.
  return valid_utf8(text) == text && text.find_first_of("\r\n") == std::string::npos;
}

// Registers the run and keeps what it is for; the record names the program registered.
KeptSchedule register_run(Schedule& schedule, const fs::path& state_folder, KeptSchedule kept) {
  // The folder is stored as its key, so the id, the record and the run's --folder argument all
  // name the same normalized path.
  kept.archive_folder = state_folder_key(kept.archive_folder);
  const std::string id = schedule_id(kept.archive_folder);
  const ScheduledRun run = scheduled_run(kept);
  // The run is turned on before the record is written; if turn_on throws, the previous record
  // stays as it was.
  schedule.turn_on(run);
  // The record keeps the program scheduled_run actually chose, which folder_lines and
  // renew_schedules later check on disk.
  kept.program = run.program;
  write_kept(state_folder, id, kept);
  return kept;
}

// "lunedì 14/12/2026 alle 09:13": the system's next run, in Rome's time.
std::string next_run_text(std::int64_t seconds, Moment now) {
  // The status gives the next run as seconds since the epoch; it is wrapped in a Moment for
  // rome_time_text.
  return rome_time_text(Moment{std::chrono::seconds{seconds}}, now);
}

// The lines of one folder's schedule and runs.
std::vector<std::string> folder_lines(Schedule& schedule, const fs::path& state_folder,
                                      const fs::path& folder, Moment now) {
  std::vector<std::string> lines;
  const std::string id = schedule_id(folder);
  const ScheduleStatus status = schedule.status(id);
  // The record is read by the folder given, which callers pass already reduced to its key.
  const std::optional<KeptSchedule> kept = kept_schedule(state_folder, folder);
  const std::string shown = "\"" + foreign_text(path_text(folder)) + "\"";
  if (!status.on) {
    lines.push_back("Aggiornamento automatico della cartella " + shown + ": spento.");
  } else {
    lines.push_back(
        "Aggiornamento automatico della cartella " + shown + ": attivo, " + status.how + ": " +
        (status.at_login ? std::string("a ogni accesso al computer") : std::string(kScheduleText)) +
        ".");
    // Record details appear only while the schedule is on; a missing record just leaves them out.
    if (kept) {
      lines.push_back("  Storico da: " + foreign_text(kept->address));
      if (!kept->super_enalotto)
        lines.push_back("  Estrazioni del SuperEnalotto mancanti: non ricordate");
      // A program no longer on disk is shown as a problem; renew_schedules is what registers it
      // again.
      if (!is_file(kept->program))
        lines.push_back("  Problema: il programma \"" + foreign_text(path_text(kept->program)) +
                        "\" non c'è più");
    }
    if (status.next_run)
      lines.push_back("  Prossima esecuzione: " + next_run_text(*status.next_run, now) +
                      " (ora italiana)");
    if (!status.trouble.empty())
      lines.push_back("  Problema: " + status.trouble);
  }
  std::vector<std::string> unused;
  // read_auto_state may set a damaged state file aside; the lines it gives for the log are dropped
  // here.
  const AutoState state = read_auto_state(state_folder, folder, unused).state;
  // The last run is shown even when the schedule is off; "nessuna finora" is shown only when it is
  // on.
  if (state.last_run) {
    lines.push_back("  Ultima esecuzione: " + rome_time_text(*state.last_run, now) +
                    (state.last_outcome.empty() ? "" : ": " + state.last_outcome));
  } else if (status.on) {
    lines.push_back("  Ultima esecuzione: nessuna finora");
  }
  // The success line is shown only when a later failure hides it. With a success at 9:00 and a
  // failure at 10:00, both lines appear; with a success at 11:00, neither does.
  if (state.last_success && state.last_failure_at && *state.last_failure_at > *state.last_success)
    lines.push_back("  Ultimo successo: " + rome_time_text(*state.last_success, now));
  if (state.last_failure_at &&
      (!state.last_success || *state.last_failure_at > *state.last_success))
    lines.push_back("  Ultimo errore: " + rome_time_text(*state.last_failure_at, now) + ": " +
                    state.last_failure);
  // Overdue reminders come from the missing draws of the folder's two calendars, and are listed
  // only while the schedule is on.
  if (status.on) {
    for (const std::string& missing : overdue_reminders(
             missing_draws(lotto_calendar_of(folder), super_enalotto_calendar_of(folder), now),
             now))
      lines.push_back("  " + missing);
  }
  return lines;
}

// The folders with a schedule, as their records name them.
std::vector<fs::path> scheduled_folders(Schedule& schedule, const fs::path& state_folder) {
  // Ids with no readable record are skipped, since nothing else says which folder they belong to.
  std::vector<fs::path> folders;
  for (const std::string& id : schedule.ids()) {
    if (const auto kept = read_kept(kept_file(state_folder, id)))
      folders.push_back(kept->archive_folder);
  }
  return folders;
}

}  // namespace

// A given url wins even when empty. A setting file that throws while being read falls through to
// the official address, just as a missing one does.
std::string history_address(const std::optional<std::string>& url, const fs::path& working_folder) {
  if (url)
    return *url;
  try {
    if (const auto kept = read_history_address(working_folder / kHistoryAddressFileName))
      return *kept;
  } catch (const std::exception&) {
    // An unreadable setting: the operator's address.
  }
  return kOfficialHistoryAddress;
}

// This is the same id that names the folder's state file, since both hash the folder key.
std::string schedule_id(const fs::path& archive_folder) {
  return folder_id(archive_folder);
}

// Prefers the unattended program beside the running one. On Linux, running /opt/t/trevanto with
// /opt/t/trevanto-cli present gives /opt/t/trevanto-cli with "--folder KEY auto". On Windows the
// executable itself is used with "--auto --folder KEY".
ScheduledRun scheduled_run(const KeptSchedule& kept) {
  const fs::path self = this_program();
  fs::path program = self;
  if (self.filename() != kUnattendedProgram && is_file(self.parent_path() / kUnattendedProgram))
    program = self.parent_path() / kUnattendedProgram;
  const std::string id = schedule_id(kept.archive_folder);
  ScheduledRun run{id, program, {}};
  const std::string folder = path_text(state_folder_key(kept.archive_folder));
  // The window program takes its mode as an option before --folder; the other program takes the
  // folder first and "auto" as a command.
  const bool window = program.filename() == kWindowProgram;
#ifdef _WIN32
  // The Task Scheduler expands "%NAME%" in a task's arguments, and nothing escapes it: a
  // folder or an address with "%" is named by the schedule's id, the run reads the rest
  // from the record.
  const bool by_id = (folder + kept.address).find('%') != std::string::npos;
#else
  const bool by_id = false;
#endif
  // With by_id only the id travels. The run then needs the record through kept_schedule_of_id for
  // its address and SuperEnalotto choice, so register_run must write that record each time.
  if (by_id)
    run.arguments = {window ? "--auto" : "auto", "--pianificazione", id};
  else if (window)
    run.arguments = {"--auto", "--folder", folder};
  else
    run.arguments = {"--folder", folder, "auto"};
  // Only a non-official address is passed as --url.
  if (!by_id && kept.address != kOfficialHistoryAddress) {
    run.arguments.push_back("--url");
    run.arguments.push_back(kept.address);
  }
  if (!by_id && !kept.super_enalotto)
    run.arguments.push_back("--senza-superenalotto");
  return run;
}

// Checks the name, the address, that the folder exists and that it holds a Lotto archive, in that
// order; only the first failing reason is returned. The name checked is the key, the same text
// scheduled_run puts on the command line.
std::string why_not_scheduled(const fs::path& archive_folder, const std::string& address) {
  const std::string name = path_text(state_folder_key(archive_folder));
  const std::string shown = "\"" + foreign_text(name) + "\"";
  if (!carried_whole(name)) {
    return "Il nome della cartella " + shown +
           " contiene un a capo o caratteri non validi: la pianificazione non lo può "
           "registrare. Rinominare la cartella";
  }
  if (!carried_whole(address))
    return "L'indirizzo dello storico contiene un a capo o caratteri non validi";
  std::error_code error;
  if (!fs::is_directory(archive_folder, error))
    return "La cartella " + shown + " non c'è";
  if (!is_file(archive_folder / kLotto11ArchiveName) &&
      !is_file(archive_folder / kLotto10ArchiveName)) {
    return "Nella cartella " + shown +
           " non c'è un archivio del Lotto (\"00\" o \"10\"): l'aggiornamento automatico non "
           "avrebbe nulla da aggiornare. Indicare la cartella degli archivi";
  }
  return {};
}

SwitchedOn switch_schedule_on(Schedule& schedule, const fs::path& state_folder,
                              const KeptSchedule& wanted) {
  if (const std::string why = why_not_scheduled(wanted.archive_folder, wanted.address);
      !why.empty())
    throw ArchiveError(why, wanted.archive_folder);
  SwitchedOn switched;
  const std::string id = schedule_id(wanted.archive_folder);
  // Read before register_run turns the new run on, so it tells whether one existed before.
  switched.replaced = schedule.status(id).on;
  register_run(schedule, state_folder, wanted);
  // Read after registration, because the system reports how the new run was set up.
  switched.at_login = schedule.status(id).at_login;
  return switched;
}

void switch_schedule_off(Schedule& schedule, const fs::path& state_folder,
                         const fs::path& archive_folder) {
  const std::string id = schedule_id(archive_folder);
  // If turn_off throws, the record is kept, so the schedule can still be found; an error removing
  // the record is ignored.
  schedule.turn_off(id);
  std::error_code error;
  fs::remove(kept_file(state_folder, id), error);
}

// Each listed id's record goes with its run. Then the first version's record is removed as well,
// whether or not its id was listed.
void switch_all_schedules_off(Schedule& schedule, const fs::path& state_folder) {
  for (const std::string& id : schedule.ids()) {
    schedule.turn_off(id);
    std::error_code error;
    fs::remove(kept_file(state_folder, id), error);
  }
  std::error_code error;
  fs::remove(state_folder / kKeptBefore, error);
}

std::optional<KeptSchedule> kept_schedule(const fs::path& state_folder,
                                          const fs::path& archive_folder) {
  return read_kept(kept_file(state_folder, schedule_id(archive_folder)));
}

std::optional<KeptSchedule> kept_schedule_of_id(const fs::path& state_folder,
                                                const std::string& id) {
  // Only lowercase hex is accepted, so the id cannot name anything but a prefixed record; the
  // first version's empty id is refused too.
  if (id.empty() || id.find_first_not_of("0123456789abcdef") != std::string::npos)
    return std::nullopt;
  return read_kept(kept_file(state_folder, id));
}

// Only a failure to list the schedules stops everything, and it becomes the only line returned.
std::vector<std::string> renew_schedules(Schedule& schedule, const fs::path& state_folder) {
  std::vector<std::string> said;
  std::vector<std::string> ids;
  try {
    ids = schedule.ids();
  } catch (const std::exception& failure) {
    return {describe_failure(failure)};
  }
  for (const std::string& id : ids) {
    const auto kept = read_kept(kept_file(state_folder, id));
    // An id without a readable record is left alone: there is nothing to register it again from.
    if (!kept)
      continue;
    const bool first_version = id.empty();
    const bool moved = !is_file(kept->program);
    const std::string folder = "\"" + foreign_text(path_text(kept->archive_folder)) + "\"";
    try {
      const ScheduleStatus status = schedule.status(id);
      // A loaded schedule from this version, whose program is still there, needs nothing.
      if (!first_version && !moved && !status.unloaded)
        continue;
      // The first version's run and record are removed first, so that register_run registers the
      // folder under its own id and writes a prefixed record.
      if (first_version) {
        schedule.turn_off(id);
        std::error_code error;
        fs::remove(kept_file(state_folder, id), error);
      }
      const KeptSchedule renewed = register_run(schedule, state_folder, *kept);
      // Registered again and still not taken up: said, every time it is looked at.
      if (const ScheduleStatus after = schedule.status(id); after.unloaded)
        said.push_back("La pianificazione della cartella " + folder +
                       " non viene eseguita: " + after.trouble + ".");
      else if (first_version)
        said.push_back("Pianificazione della cartella " + folder + " registrata di nuovo.");
      else if (moved)
        said.push_back("Il programma era stato spostato: la pianificazione della cartella " +
                       folder + " è stata registrata di nuovo per \"" +
                       foreign_text(path_text(renewed.program)) + "\".");
      else
        said.push_back("La pianificazione della cartella " + folder + " non si eseguiva (" +
                       status.trouble + "): registrata di nuovo.");
    } catch (const std::exception& failure) {
      // A failure for one folder is said, and the loop goes on to the next.
      said.push_back("Pianificazione della cartella " + folder +
                     " non registrata di nuovo: " + describe_failure(failure));
    }
  }
  return said;
}

// Does nothing when there is no record, the address is unchanged or the schedule is off. Otherwise
// it registers again, which may change the arguments or, on Windows, switch to the by-id form.
void renew_schedule_address(Schedule& schedule, const fs::path& state_folder,
                            const fs::path& archive_folder, const std::string& address) {
  auto kept = kept_schedule(state_folder, archive_folder);
  if (!kept || kept->address == address || !schedule.status(schedule_id(archive_folder)).on)
    return;
  kept->address = address;
  register_run(schedule, state_folder, *kept);
}

std::vector<std::string> schedule_status_lines(Schedule& schedule, const fs::path& state_folder,
                                               const fs::path& archive_folder, Moment now) {
  // The asked folder comes first, even when off; every other scheduled folder follows, skipped
  // when its key matches the asked one.
  const fs::path folder = state_folder_key(archive_folder);
  std::vector<std::string> lines = folder_lines(schedule, state_folder, folder, now);
  for (const fs::path& other : scheduled_folders(schedule, state_folder)) {
    if (state_folder_key(other) == folder)
      continue;
    const std::vector<std::string> more = folder_lines(schedule, state_folder, other, now);
    lines.insert(lines.end(), more.begin(), more.end());
  }
  // The log's path always ends the list.
  lines.push_back("Registro: " + foreign_text(path_text(state_folder / kAutoLogName)));
  return lines;
}

}  // namespace trevanto
