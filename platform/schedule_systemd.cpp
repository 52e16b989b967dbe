// The schedule on Linux: a systemd user timer and its one-shot service, written to the
// user's own systemd folder and enabled with "systemctl --user"; where no user service
// manager runs, an autostart entry that runs the job at every login instead.
#include <string>

#include "archive/archive_error.h"
#include "archive/durable_file.h"
#include "platform/run_program.h"
#include "platform/schedule.h"
#include "platform/user_folders.h"

namespace trevanto {
namespace {

namespace fs = std::filesystem;

constexpr const char* kTimer = "trevanto-auto.timer";
constexpr const char* kService = "trevanto-auto.service";
constexpr const char* kAutostart = "trevanto-auto.desktop";

// One word of ExecStart, quoted as systemd reads it: "%" and "$" would be expanded.
std::string unit_word(const std::string& word) {
  std::string quoted = "\"";
  for (const char c : word) {
    if (c == '"' || c == '\\')
      quoted += '\\';
    if (c == '%')
      quoted += '%';
    if (c == '$')
      quoted += '$';
    quoted += c;
  }
  return quoted + "\"";
}

// A path as a unit's setting takes it: "%" would start a specifier.
std::string unit_path(const std::string& path) {
  std::string escaped;
  for (const char c : path) {
    if (c == '%')
      escaped += '%';
    escaped += c;
  }
  return escaped;
}

// One word of a desktop entry's Exec, quoted the way desktop entries quote: inside
// double quotes, a backslash before ", `, $ and \, and % written twice.
std::string desktop_word(const std::string& word) {
  std::string quoted = "\"";
  for (const char c : word) {
    if (c == '"' || c == '`' || c == '$' || c == '\\')
      quoted += '\\';
    if (c == '%')
      quoted += '%';
    quoted += c;
  }
  return quoted + "\"";
}

std::string command_line(const ScheduledRun& run, std::string (*quote)(const std::string&)) {
  std::string line = quote(path_text(run.program));
  for (const std::string& argument : run.arguments)
    line += " " + quote(argument);
  return line;
}

class SystemdSchedule : public Schedule {
 public:
  void turn_on(const ScheduledRun& run) override {
    remove_everything();
    if (!user_manager_runs()) {
      write(autostart_folder() / kAutostart, autostart_entry(run));
      return;
    }
    write(units_folder() / kService, service_unit(run));
    write(units_folder() / kTimer, timer_unit());
    systemctl({"daemon-reload"});
    if (systemctl({"enable", "--now", kTimer}).exit_code != 0) {
      throw ArchiveError("systemctl non riesce ad attivare il timer " + std::string(kTimer),
                         units_folder() / kTimer);
    }
  }

  void turn_off() override {
    if (exists(units_folder() / kTimer) && user_manager_runs())
      systemctl({"disable", "--now", kTimer});
    remove_everything();
    if (user_manager_runs())
      systemctl({"daemon-reload"});
  }

  ScheduleStatus status() override {
    ScheduleStatus status;
    if (exists(units_folder() / kTimer)) {
      status.on = true;
      status.how = "timer di systemd dell'utente (" + std::string(kTimer) + ")";
      status.command = command_of(units_folder() / kService, "ExecStart=");
      if (user_manager_runs()) {
        const ProgramResult next =
            systemctl({"show", kTimer, "--property=NextElapseUSecRealtime", "--value"});
        status.next_run = trimmed(next.output);
      }
    } else if (exists(autostart_folder() / kAutostart)) {
      status.on = true;
      status.how = "a ogni accesso (nessun gestore dei servizi dell'utente: avvio automatico)";
      status.command = command_of(autostart_folder() / kAutostart, "Exec=");
    }
    return status;
  }

 private:
  static fs::path units_folder() { return user_config_folder() / "systemd" / "user"; }
  static fs::path autostart_folder() { return user_config_folder() / "autostart"; }

  static bool exists(const fs::path& file) {
    std::error_code error;
    return fs::exists(file, error);
  }

  static ProgramResult systemctl(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"systemctl", "--user"});
    return run_program(arguments);
  }

  static bool user_manager_runs() { return systemctl({"show-environment"}).exit_code == 0; }

  static std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
      text.pop_back();
    return text == "n/a" ? std::string() : text;
  }

  static std::string command_of(const fs::path& file, const std::string& key) {
    try {
      const std::string text = read_small_file(file);
      const std::size_t at = text.find("\n" + key);
      if (at == std::string::npos)
        return {};
      const std::size_t start = at + 1 + key.size();
      return text.substr(start, text.find('\n', start) - start);
    } catch (const ArchiveError&) {
      return {};
    }
  }

  static void write(const fs::path& file, const std::string& text) {
    std::error_code error;
    fs::create_directories(file.parent_path(), error);
    replace_file(file, own_temporary(file.parent_path(), path_text(file.filename())), text);
  }

  // The units, the autostart entry and the timer's stamp (what makes a run missed while
  // the machine was off be caught up): a schedule turned off leaves nothing.
  static void remove_everything() {
    std::error_code error;
    fs::remove(units_folder() / kTimer, error);
    fs::remove(units_folder() / kService, error);
    fs::remove(autostart_folder() / kAutostart, error);
    const fs::path data = user_data_folder();
    if (!data.empty())
      fs::remove(data / "systemd" / "timers" / ("stamp-" + std::string(kTimer)), error);
  }

  static std::string service_unit(const ScheduledRun& run) {
    return "[Unit]\n"
           "Description=TREVANTO ESTRAZIONI 32: aggiornamento degli archivi delle estrazioni\n"
           // A program removed since: the run is skipped quietly.
           "ConditionPathExists=" +
           unit_path(path_text(run.program)) +
           "\n\n"
           "[Service]\n"
           "Type=oneshot\n"
           "ExecStart=" +
           command_line(run, unit_word) +
           "\n"
           "TimeoutStartSec=10min\n";
  }

  static std::string timer_unit() {
    return "[Unit]\n"
           "Description=TREVANTO ESTRAZIONI 32: dopo ogni estrazione e ogni mattina\n\n"
           "[Timer]\n"
           // The official history changes on the evening of each draw day; the morning
           // run catches up what the evening missed.
           "OnCalendar=Tue,Thu,Fri,Sat *-*-* 23:30:00 Europe/Rome\n"
           "OnCalendar=*-*-* 09:00:00 Europe/Rome\n"
           // Not every user's machine at the same second on the operator's server.
           "RandomizedDelaySec=30min\n"
           "Persistent=true\n"
           "Unit=" +
           std::string(kService) +
           "\n\n"
           "[Install]\n"
           "WantedBy=timers.target\n";
  }

  static std::string autostart_entry(const ScheduledRun& run) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=TREVANTO ESTRAZIONI 32 - aggiornamento degli archivi\n"
           "Exec=" +
           command_line(run, desktop_word) +
           "\n"
           "NoDisplay=true\n"
           "X-GNOME-Autostart-enabled=true\n";
  }
};

}  // namespace

std::unique_ptr<Schedule> user_schedule() {
  return std::make_unique<SystemdSchedule>();
}

}  // namespace trevanto
