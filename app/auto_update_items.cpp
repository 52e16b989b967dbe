#include "app/auto_update_items.h"

#include "archive/archive_error.h"
#include "unattended/auto_schedule.h"
#include "unattended/auto_state.h"
#include "import/import_host.h"
#include "platform/user_folders.h"

namespace trevanto {
namespace {

constexpr const char* kItemCaption = "Aggiorna da solo dopo ogni estrazione";

}  // namespace

AutoUpdateItems::AutoUpdateItems(const AppServices& services, WindowState& state,
                                 std::function<std::string()> address, QObject* parent)
    : QObject(parent),
      schedule_(services.schedule),
      messages_(services.messages),
      now_(services.now),
      state_(state),
      address_(std::move(address)) {}

void AutoUpdateItems::add_to(QMenu& menu) {
  if (schedule_ == nullptr)
    return;
  ScheduleStatus status;
  std::vector<std::string> lines;
  try {
    status = schedule_->status();
    lines = schedule_status_lines(status, user_state_folder(), state_.archive_folder);
  } catch (const std::exception& failure) {
    lines = {describe_failure(failure)};
  }
  menu.addSeparator();
  QAction* item = menu.addAction(QString::fromUtf8(kItemCaption));
  item->setObjectName(QStringLiteral("aggiorna_da_solo"));
  item->setCheckable(true);
  item->setChecked(status.on);
  connect(item, &QAction::toggled, this, &AutoUpdateItems::switch_on_or_off);
  // What it is doing, under the item, where it is read without a click: the first
  // line repeats the item and the log's path is for the guide.
  for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
    QAction* line = menu.addAction(QStringLiteral("    ") + QString::fromStdString(lines[i]));
    line->setEnabled(false);
  }
}

void AutoUpdateItems::switch_on_or_off(bool on) {
  try {
    if (!on) {
      switch_schedule_off(*schedule_, user_state_folder());
      return;
    }
    if (state_.archive_folder.empty()) {
      messages_.show_message("Scegliere prima la cartella degli archivi con il pulsante \"...\".",
                             kTitle, MessageIcon::kExclamation);
      return;
    }
    switch_schedule_on(*schedule_, user_state_folder(), state_.archive_folder, address_());
    messages_.show_message(
        "Aggiornamento automatico attivo: " + std::string(kScheduleText) +
            ", anche a finestra chiusa, per la cartella \"" + path_text(state_.archive_folder) +
            "\".\r\n\r\nSi scarica lo storico ufficiale del Lotto solo quando è cambiato; un "
            "avviso sul desktop dice le estrazioni aggiunte e quelle che mancano. Il registro "
            "delle esecuzioni è in \"" +
            path_text(user_state_folder() / kAutoLogName) +
            "\".\r\n\r\nPer spegnerlo, togliere il segno a \"" + kItemCaption +
            "\" nel menu del tasto destro.",
        kTitle, MessageIcon::kInformation);
  } catch (const std::exception& failure) {
    show_archive_failure(messages_, describe_failure(failure));
  }
}

void AutoUpdateItems::renew_if_moved() {
  if (schedule_ == nullptr)
    return;
  try {
    if (renew_schedule_if_moved(*schedule_, user_state_folder())) {
      append_auto_log(user_state_folder(), state_.archive_folder, now_(),
                      {"il programma è stato spostato: pianificazione registrata di nuovo"});
    }
  } catch (const std::exception& failure) {
    append_auto_log(user_state_folder(), state_.archive_folder, now_(),
                    {"pianificazione non registrata di nuovo: " + describe_failure(failure)});
  }
}

void AutoUpdateItems::use_address(const std::string& address) {
  if (schedule_ == nullptr)
    return;
  try {
    renew_schedule_address(*schedule_, user_state_folder(), address);
  } catch (const std::exception& failure) {
    show_archive_failure(messages_, describe_failure(failure));
  }
}

}  // namespace trevanto
