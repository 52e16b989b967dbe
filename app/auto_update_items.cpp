/*
 * Provides the right-click items that switch a folder's unattended runs on and off and set the
 * SuperEnalotto reminder. It also keeps the schedule in step when the program, the history address
 * or the archive folder changes. Every action goes through the Schedule given in the services;
 * when there is none, add_to, renew_if_moved, use_address and folder_changed return at once. The
 * items' toggles call switch_on_or_off and remind_super_enalotto, which register the kept schedule
 * again and show any failure in a message.
 */
#include "app/auto_update_items.h"

#include "archive/archive_error.h"
#include "archive/utf8_text.h"
#include "import/import_host.h"
#include "platform/user_folders.h"
#include "unattended/auto_schedule.h"
#include "unattended/auto_state.h"

namespace trevanto {
namespace {

// Quoted again in the switch-on message, so the user can find the item to untick.
constexpr const char* kItemCaption = "Aggiorna da solo dopo ogni estrazione";
constexpr const char* kRemindCaption = "Ricorda le estrazioni del SuperEnalotto che mancano";

#ifdef _WIN32
// Where the runs' notices appear, named in the switch-on message.
constexpr const char* kWhereNotices = "un avviso nell'area di notifica";
#else
constexpr const char* kWhereNotices = "un avviso sul desktop";
#endif

// A folder path in quotes, as it appears inside messages.
std::string folder_text(const std::filesystem::path& folder) {
  return "\"" + foreign_text(path_text(folder)) + "\"";
}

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
  // Without a schedule the menu has none of these items.
  if (schedule_ == nullptr)
    return;
  ScheduleStatus status;
  std::vector<std::string> lines;
  std::optional<KeptSchedule> kept;
  // Should a read throw, the values read before it stay and the failure's text replaces the status
  // lines.
  try {
    status = schedule_->status(schedule_id(state_.archive_folder));
    kept = kept_schedule(user_state_folder(), state_.archive_folder);
    lines = schedule_status_lines(*schedule_, user_state_folder(), state_.archive_folder, now_());
  } catch (const std::exception& failure) {
    lines = {describe_failure(failure)};
  }
  menu.addSeparator();
  QAction* item = menu.addAction(QString::fromUtf8(kItemCaption));
  item->setObjectName(QStringLiteral("aggiorna_da_solo"));
  item->setCheckable(true);
  item->setChecked(status.on);
  // Connected after setChecked, so giving the item its initial state does not fire
  // switch_on_or_off.
  connect(item, &QAction::toggled, this, &AutoUpdateItems::switch_on_or_off);
  QAction* remind = menu.addAction(QString::fromUtf8(kRemindCaption));
  remind->setObjectName(QStringLiteral("ricorda_superenalotto"));
  remind->setCheckable(true);
  // With no kept schedule the reminder shows ticked; it can be changed only while the runs are on.
  remind->setChecked(!kept || kept->super_enalotto);
  remind->setEnabled(status.on);
  connect(remind, &QAction::toggled, this, &AutoUpdateItems::remind_super_enalotto);
  // What the folder's schedule is doing, under the items, where it is read without a
  // click: the first line repeats the item, the last (the log's path) is for the guide;
  // other folders' schedules are for "schedule status".
  for (std::size_t i = 1; i + 1 < lines.size() && lines[i].starts_with("  "); ++i) {
    QAction* line = menu.addAction(QStringLiteral("  ") + QString::fromStdString(lines[i]));
    // Disabled so the line reads as text and cannot be clicked.
    line->setEnabled(false);
  }
}

void AutoUpdateItems::switch_on_or_off(bool on) {
  try {
    // Switching off needs no folder and shows no message.
    if (!on) {
      switch_schedule_off(*schedule_, user_state_folder(), state_.archive_folder);
      return;
    }
    if (state_.archive_folder.empty()) {
      messages_.show_message("Scegliere prima la cartella degli archivi con il pulsante \"...\".",
                             kTitle, MessageIcon::kExclamation);
      return;
    }
    // Built from the current folder and the address the window would use now, asked only at this
    // moment.
    const KeptSchedule wanted{state_.archive_folder, address_(), {}, true};
    const SwitchedOn switched = switch_schedule_on(*schedule_, user_state_folder(), wanted);
    // switched.at_login tells whether the runs fall at each login or follow the schedule text, and
    // the message says which.
    messages_.show_message(
        "Aggiornamento automatico attivo per la cartella " + folder_text(state_.archive_folder) +
            ": " + (switched.at_login ? std::string("a ogni accesso al computer") : kScheduleText) +
            ", anche a finestra chiusa.\r\n\r\nSi scarica lo storico ufficiale del Lotto (" +
            foreign_text(wanted.address) + ") solo quando è cambiato; " + kWhereNotices +
            " dice le estrazioni aggiunte e quelle che mancano. Il registro delle esecuzioni è "
            "in \"" +
            foreign_text(path_text(user_state_folder() / kAutoLogName)) +
            "\".\r\n\r\nPer spegnerlo, togliere il segno a \"" + kItemCaption +
            "\" nel menu del tasto destro.",
        kTitle, MessageIcon::kInformation);
  } catch (const std::exception& failure) {
    messages_.show_message(describe_failure(failure) + ".", kTitle, MessageIcon::kExclamation);
  }
}

void AutoUpdateItems::remind_super_enalotto(bool remind) {
  try {
    auto kept = kept_schedule(user_state_folder(), state_.archive_folder);
    // With no kept schedule, or with the value already set, nothing is registered again.
    if (!kept || kept->super_enalotto == remind)
      return;
    kept->super_enalotto = remind;
    // The reminder is stored by registering the changed kept schedule again.
    switch_schedule_on(*schedule_, user_state_folder(), *kept);
  } catch (const std::exception& failure) {
    messages_.show_message(describe_failure(failure) + ".", kTitle, MessageIcon::kExclamation);
  }
}

void AutoUpdateItems::renew_if_moved() {
  if (schedule_ == nullptr)
    return;
  // Only what renew_schedules reports goes to the log; nothing is shown to the user.
  const std::vector<std::string> said = renew_schedules(*schedule_, user_state_folder());
  if (!said.empty())
    append_auto_log(user_state_folder(), state_.archive_folder, now_(), said);
}

void AutoUpdateItems::use_address(const std::string& address) {
  if (schedule_ == nullptr)
    return;
  try {
    renew_schedule_address(*schedule_, user_state_folder(), state_.archive_folder, address);
  } catch (const std::exception& failure) {
    show_archive_failure(messages_, describe_failure(failure));
  }
}

void AutoUpdateItems::folder_changed(const std::filesystem::path& before) {
  // Nothing to move with no previous folder, or when state_folder_key finds the new folder the
  // same, so a differently written path to the same folder asks nothing.
  if (schedule_ == nullptr || before.empty() ||
      state_folder_key(before) == state_folder_key(state_.archive_folder))
    return;
  try {
    auto kept = kept_schedule(user_state_folder(), before);
    // Only a folder whose schedule is both kept and on is offered the move.
    if (!kept || !schedule_->status(schedule_id(before)).on)
      return;
    if (!messages_.ask("La cartella " + folder_text(before) +
                           " ha l'aggiornamento automatico. Spostarlo alla nuova cartella " +
                           folder_text(state_.archive_folder) +
                           "?\r\n\r\nCon No resta alla cartella di prima.",
                       kTitle))
      return;
    kept->archive_folder = state_.archive_folder;
    // The new folder is switched on before the old one is switched off, so a failure switching on
    // leaves the previous folder's runs untouched.
    switch_schedule_on(*schedule_, user_state_folder(), *kept);
    switch_schedule_off(*schedule_, user_state_folder(), before);
  } catch (const std::exception& failure) {
    messages_.show_message(describe_failure(failure) +
                               ": l'aggiornamento automatico resta alla "
                               "cartella di prima.",
                           kTitle, MessageIcon::kExclamation);
  }
}

}  // namespace trevanto
