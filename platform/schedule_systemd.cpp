// The schedules on Linux: for each archive folder a systemd user timer and its one-shot
// service, written to the user's own systemd folder and enabled with "systemctl
// --user"; where no user service manager runs, an autostart entry that runs the job at
// every login instead.
#include <algorithm>
#include <charconv>
#include <optional>
#include <string>

#include "archive/archive_error.h"
#include "archive/durable_file.h"
#include "platform/run_program.h"
#include "platform/schedule.h"
#include "platform/user_folders.h"

namespace trevanto {
namespace {

namespace fs = std::filesystem;

// "trevanto-auto-<id>": the units and the entry of one folder's schedule. The first
// version kept one schedule per user, without an id.
std::string base_name(const std::string& id) {
  return id.empty() ? "trevanto-auto" : "trevanto-auto-" + id;
}
std::string timer_of(const std::string& id) {
  return base_name(id) + ".timer";
}
std::string service_of(const std::string& id) {
  return base_name(id) + ".service";
}
std::string autostart_of(const std::string& id) {
  return base_name(id) + ".desktop";
}

// The text with a backslash before each character of `backslashed` and each
// character of `doubled` written twice.
std::string escaped(std::string_view text, std::string_view backslashed, std::string_view doubled) {
  std::string result;
  for (const char c : text) {
    if (backslashed.find(c) != std::string_view::npos)
      result += '\\';
    if (doubled.find(c) != std::string_view::npos)
      result += c;
    result += c;
  }
  return result;
}

// One word of ExecStart, quoted as systemd reads it: "%" and "$" would be expanded.
std::string unit_word(const std::string& word) {
  return "\"" + escaped(word, "\"\\", "%$") + "\"";
}

// A path as a unit's setting takes it: "%" would start a specifier.
std::string unit_path(const std::string& path) {
  return escaped(path, "", "%");
}

// One word of a desktop entry's Exec, quoted as the desktop-entry rules ask: inside
// double quotes a backslash before ", `, $ and \, and % written twice.
std::string desktop_word(const std::string& word) {
  return "\"" + escaped(word, "\"`$\\", "%") + "\"";
}

// The value of a desktop entry's key is itself a string whose backslashes are escapes:
// each backslash of the Exec line is written twice.
std::string desktop_string(const std::string& value) {
  return escaped(value, "\\", "");
}

std::string command_line(const ScheduledRun& run, std::string (*quote)(const std::string&)) {
  std::string line = quote(path_text(run.program));
  for (const std::string& argument : run.arguments)
    line += " " + quote(argument);
  return line;
}

// "@1797235985", as "systemctl show --timestamp=unix" gives a time.
std::optional<std::int64_t> unix_time(std::string_view text) {
  if (text.size() < 2 || text[0] != '@')
    return std::nullopt;
  std::int64_t seconds = 0;
  const auto [end, error] = std::from_chars(text.data() + 1, text.data() + text.size(), seconds);
  if (error != std::errc() || end != text.data() + text.size())
    return std::nullopt;
  return seconds;
}

// The value of "Name=value" in systemctl's answer.
std::string property(const std::string& output, const std::string& name) {
  const std::string key = name + "=";
  std::size_t at = output.rfind("\n" + key);
  at = at == std::string::npos ? (output.starts_with(key) ? 0 : std::string::npos) : at + 1;
  if (at == std::string::npos)
    return {};
  const std::size_t start = at + key.size();
  const std::size_t end = output.find('\n', start);
  return output.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

class SystemdSchedule : public Schedule {
 public:
  void turn_on(const ScheduledRun& run) override {
    remove_everything(run.id);
    if (!user_manager_runs()) {
      write(autostart_folder() / autostart_of(run.id), autostart_entry(run));
      return;
    }
    write(units_folder() / service_of(run.id), service_unit(run));
    write(units_folder() / timer_of(run.id), timer_unit(run.id));
    const bool loaded = systemctl({"daemon-reload"}).exit_code == 0;
    if (!loaded || systemctl({"enable", "--now", timer_of(run.id)}).exit_code != 0) {
      // Nothing left behind that would look switched on.
      remove_everything(run.id);
      systemctl({"daemon-reload"});
      throw ArchiveError("systemctl non riesce ad attivare il timer " + timer_of(run.id) +
                             ": l'aggiornamento automatico resta spento",
                         units_folder() / timer_of(run.id));
    }
  }

  void turn_off(const std::string& id) override {
    if (exists(units_folder() / timer_of(id)) && user_manager_runs())
      systemctl({"disable", "--now", timer_of(id)});
    remove_everything(id);
    if (user_manager_runs())
      systemctl({"daemon-reload"});
  }

  ScheduleStatus status(const std::string& id) override {
    ScheduleStatus status;
    if (exists(units_folder() / timer_of(id))) {
      status.on = true;
      status.how = "timer di systemd dell'utente (" + timer_of(id) + ")";
      if (!user_manager_runs()) {
        status.trouble = "il gestore dei servizi dell'utente (systemd) non è in esecuzione";
        return status;
      }
      const ProgramResult shown =
          systemctl({"show", timer_of(id), "--timestamp=unix",
                     "--property=LoadState,ActiveState,NextElapseUSecRealtime"});
      const std::string load = property(shown.output, "LoadState");
      const std::string active = property(shown.output, "ActiveState");
      if (shown.exit_code != 0 || load != "loaded") {
        status.trouble = "systemd non ha caricato il timer (" + (load.empty() ? "?" : load) + ")";
        status.unloaded = true;
      } else if (active != "active")
        status.trouble = "il timer non è attivo (" + active + ")";
      status.next_run = unix_time(property(shown.output, "NextElapseUSecRealtime"));
    } else if (exists(autostart_folder() / autostart_of(id))) {
      status.on = true;
      status.at_login = true;
      status.how = "a ogni accesso (nessun gestore dei servizi dell'utente: avvio automatico)";
    }
    return status;
  }

  std::vector<std::string> ids() override {
    std::vector<std::string> found;
    auto scan = [&](const fs::path& folder, const std::string& extension) {
      std::error_code error;
      for (fs::directory_iterator it(folder, error), end; !error && it != end;
           it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with("trevanto-auto") || !name.ends_with(extension))
          continue;
        std::string id = name.substr(13, name.size() - 13 - extension.size());
        if (!id.empty() && id[0] == '-')
          id.erase(0, 1);
        if (std::find(found.begin(), found.end(), id) == found.end())
          found.push_back(id);
      }
    };
    scan(units_folder(), ".timer");
    scan(autostart_folder(), ".desktop");
    return found;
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

  // Asked once for the life of the object (a command, or the window): a user's service
  // manager runs for the whole session, or not at all.
  bool user_manager_runs() {
    if (!manager_runs_)
      manager_runs_ = systemctl({"show-environment"}).exit_code == 0;
    return *manager_runs_;
  }
  std::optional<bool> manager_runs_;

  static void write(const fs::path& file, const std::string& text) {
    std::error_code error;
    fs::create_directories(file.parent_path(), error);
    replace_file(file, own_temporary(file.parent_path(), path_text(file.filename())), text);
  }

  // The units, the autostart entry and the timer's stamp (what makes a run missed while
  // the machine was off be caught up): a schedule turned off leaves nothing.
  static void remove_everything(const std::string& id) {
    std::error_code error;
    fs::remove(units_folder() / timer_of(id), error);
    fs::remove(units_folder() / service_of(id), error);
    fs::remove(autostart_folder() / autostart_of(id), error);
    const fs::path data = user_data_folder();
    if (!data.empty())
      fs::remove(data / "systemd" / "timers" / ("stamp-" + timer_of(id)), error);
  }

  static std::string service_unit(const ScheduledRun& run) {
    return "[Unit]\n"
           "Description=TREVANTO ESTRAZIONI 32: aggiornamento degli archivi delle estrazioni\n"
           // A program removed since: the run is skipped; "schedule status" finds it and
           // registers the program again.
           "ConditionPathExists=" +
           unit_path(path_text(run.program)) +
           "\n\n"
           "[Service]\n"
           "Type=oneshot\n"
           "ExecStart=" +
           command_line(run, unit_word) +
           "\n"
           // A failure the next run may not have (the network, the server): no failed
           // unit for it; a failure that needs the user stays one.
           "SuccessExitStatus=75\n"
           "TimeoutStartSec=10min\n";
  }

  static std::string timer_unit(const std::string& id) {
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
           service_of(id) +
           "\n\n"
           "[Install]\n"
           "WantedBy=timers.target\n";
  }

  static std::string autostart_entry(const ScheduledRun& run) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=TREVANTO ESTRAZIONI 32 - aggiornamento degli archivi\n"
           "Exec=" +
           desktop_string(command_line(run, desktop_word)) +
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
