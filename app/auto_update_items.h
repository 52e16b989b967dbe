#pragma once

#include <QMenu>
#include <QObject>
#include <filesystem>
#include <functional>
#include <string>

#include "app/app_services.h"
#include "import/window_state.h"

namespace trevanto {

// The window's part in the unattended runs of its archive folder: the right-click check
// item "Aggiorna da solo dopo ogni estrazione" with what the schedule is doing shown
// under it, and "Ricorda le estrazioni del SuperEnalotto che mancano"; the schedules
// put right at start when the program has moved, when another history address is
// chosen, and the folder's schedule moved along when the folder changes. `address`
// gives the history's address the window would use.
class AutoUpdateItems : public QObject {
  Q_OBJECT

 public:
  AutoUpdateItems(const AppServices& services, WindowState& state,
                  std::function<std::string()> address, QObject* parent = nullptr);

  // Adds the check items and the status lines; nothing when there is no schedule.
  void add_to(QMenu& menu);
  // At start: registers the schedules again whose program has moved. Says nothing: a
  // failure is only logged, and the next start tries again.
  void renew_if_moved();
  // After "Indirizzo dello storico…": the schedule's runs use the new address too.
  void use_address(const std::string& address);
  // The archive folder changed from `before`: its schedule, if it had one, moves to the
  // new folder when the user agrees.
  void folder_changed(const std::filesystem::path& before);

 private:
  void switch_on_or_off(bool on);
  void remind_super_enalotto(bool remind);

  Schedule* schedule_;
  MessageBoxes& messages_;
  std::function<Moment()> now_;
  WindowState& state_;
  std::function<std::string()> address_;
};

}  // namespace trevanto
