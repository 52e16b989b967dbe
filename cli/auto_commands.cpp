/*
 * Runs the two commands of the unattended update: one unattended run, and switching on, switching
 * off or describing the schedule of each folder. Both stop at once with exit 1 when
 * user_state_folder() is empty, because the schedules and the run state are kept there. A run
 * takes its folder, address and reminders from the command line or from a kept schedule found by
 * its id, passes the outcome to give_auto_notices, and turns how it ended into the exit status.
 */
#include "cli/auto_commands.h"

#include <vector>

#include "archive/archive_error.h"
#include "archive/utf8_text.h"
#include "import/history_download.h"
#include "import/import_host.h"
#include "platform/desktop_notices.h"
#include "platform/schedule.h"
#include "platform/user_folders.h"
#include "unattended/auto_run.h"
#include "unattended/auto_schedule.h"
#include "unattended/auto_state.h"

namespace trevanto {

namespace fs = std::filesystem;

namespace {

constexpr const char* kNoHome =
    "impossibile trovare le cartelle dell'utente: la variabile HOME non è impostata";

// The folder, address and reminders of a run: the command line's, or those of the
// schedule --pianificazione names.
std::optional<AutoRequest> request_of(const AutoCommand& command, TerminalHost& terminal) {
  // The cache folder, the state folder and the moment always come from here. A kept schedule
  // replaces only the archive folder, the address and the SuperEnalotto reminder below.
  AutoRequest request{command.archive_folder,
                      history_address(command.address, command.working_folder),
                      user_cache_folder(),
                      user_state_folder(),
                      command.now,
                      Reminders{command.super_enalotto}};
  if (!command.schedule)
    return request;
  const auto kept = kept_schedule_of_id(request.state_folder, *command.schedule);
  // An id with no kept schedule ends the run with a message and exit 1. It never falls back to the
  // command line's folder.
  if (!kept) {
    terminal.show_message("nessuna pianificazione " + foreign_text(*command.schedule), kTitle,
                          MessageIcon::kExclamation);
    return std::nullopt;
  }
  request.archive_folder = kept->archive_folder;
  request.address = kept->address;
  request.reminders.super_enalotto = kept->super_enalotto;
  return request;
}

void print(std::ostream& out, const std::vector<std::string>& lines) {
  for (const std::string& line : lines)
    out << line << '\n';
}

// The schedule is built from the command line alone, with the address resolved by history_address
// from --url or the working folder. The message names the login fallback when switch_schedule_on
// reports at_login, and kScheduleText otherwise.
void switch_on(Schedule& schedule, const AutoCommand& command, std::ostream& out) {
  const KeptSchedule wanted{command.archive_folder,
                            history_address(command.address, command.working_folder),
                            {},
                            command.super_enalotto};
  const SwitchedOn switched = switch_schedule_on(schedule, user_state_folder(), wanted);
  out << "Aggiornamento automatico attivo per la cartella \""
      << foreign_text(path_text(state_folder_key(command.archive_folder)))
      << "\": " << (switched.at_login ? std::string("a ogni accesso al computer") : kScheduleText)
      << "; storico da " << foreign_text(wanted.address) << ".\n";
  if (switched.replaced)
    out << "Sostituisce la pianificazione che questa cartella aveva già.\n";
  if (switched.at_login) {
    out << "Questo sistema non ha un gestore dei servizi dell'utente (systemd): niente "
           "esecuzioni alle 23:30 e alle 9:00, l'aggiornamento si fa a ogni accesso.\n";
  }
  if (!command.super_enalotto)
    out << "Le estrazioni del SuperEnalotto che mancano non vengono ricordate.\n";
}

void switch_off(Schedule& schedule, const AutoCommand& command, std::ostream& out) {
  if (command.all) {
    switch_all_schedules_off(schedule, user_state_folder());
    out << "Aggiornamento automatico spento per tutte le cartelle.\n";
    return;
  }
  // The status is read before switching off, so the message can tell a schedule that existed from
  // a folder that had none. switch_schedule_off is called in both cases.
  const bool was_on = schedule.status(schedule_id(command.archive_folder)).on;
  switch_schedule_off(schedule, user_state_folder(), command.archive_folder);
  out << (was_on ? "Aggiornamento automatico spento per la cartella \""
                 : "La cartella non aveva un aggiornamento automatico: \"")
      << foreign_text(path_text(state_folder_key(command.archive_folder))) << "\".\n";
}

}  // namespace

int run_auto_command(const AutoCommand& command, TerminalHost& terminal, std::ostream& out) {
  if (user_state_folder().empty()) {
    terminal.show_message(kNoHome, kTitle, MessageIcon::kExclamation);
    return 1;
  }
  const auto request = request_of(command, terminal);
  if (!request)
    return 1;
  const AutoOutcome outcome = run_auto(*request);
  give_auto_notices(*request, outcome, *session_notices(), &out);
  return exit_status_of(outcome.end);
}

int run_schedule_command(const std::string& action, const AutoCommand& command,
                         TerminalHost& terminal, std::ostream& out) {
  if (user_state_folder().empty()) {
    terminal.show_message(kNoHome, kTitle, MessageIcon::kExclamation);
    return 1;
  }
  // Any exception from renewing, switching or reading the status becomes one error message and
  // exit 1.
  const auto schedule = user_schedule();
  try {
    // off skips the renewal. For on and status, the renewal's lines come out before their own
    // output.
    if (action != "off")
      print(out, renew_schedules(*schedule, user_state_folder()));
    if (action == "on") {
      switch_on(*schedule, command, out);
      return 0;
    }
    if (action == "off") {
      switch_off(*schedule, command, out);
      return 0;
    }
    print(out, schedule_status_lines(*schedule, user_state_folder(), command.archive_folder,
                                     command.now));
    // The hint to switch the schedule on appears only when this folder's schedule is off. The
    // longer form, which names --folder, is chosen when why_not_scheduled returns a non-empty
    // text.
    if (!schedule->status(schedule_id(command.archive_folder)).on) {
      out << (why_not_scheduled(command.archive_folder, "x").empty()
                  ? "Per attivarlo: trevanto-cli schedule on\n"
                  : "Per attivarlo: trevanto-cli --folder CARTELLA schedule on (CARTELLA: la "
                    "cartella degli archivi)\n");
    }
    return 0;
  } catch (const std::exception& failure) {
    terminal.show_message(describe_failure(failure), kErrorTitle, MessageIcon::kExclamation);
    return 1;
  }
}

}  // namespace trevanto
