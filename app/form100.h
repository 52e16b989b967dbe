#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <memory>
#include <optional>

#include "app/after_update_actions.h"
#include "app/app_services.h"
#include "app/archive_tools.h"
#include "app/auto_update_items.h"
#include "app/option_boxes.h"
#include "app/overdue_note.h"
#include "app/progress_box.h"
#include "import/window_state.h"
#include "platform/qt/qt_busy_pointer.h"
#include "platform/settings_files.h"

namespace trevanto {

// The main window, "TREVANTO ESTRAZIONI 32": a fixed layout of panels, two progress
// boxes, the archive folder, three acquisition buttons and eight option boxes. Every
// control carries its name as objectName. The window only wires events to the
// procedures that do the work; the shared import state lives in state().
class FORM100 : public QWidget {
  Q_OBJECT

 public:
  // `working_folder` is the folder the program was started in: it holds "cau" and
  // "config" and is the archive folder when no other is known.
  FORM100(AppServices services, std::filesystem::path working_folder, QWidget* parent = nullptr);

  // Reads the settings, prepares the window and shows it (minimized when the settings
  // say so), then says what the start finds; runs once.
  void Form_Load();

  WindowState& state() { return state_; }
  OptionBoxes& options() { return *options_; }
  WindowProgress& progress() { return *progress_; }

 public slots:
  void acq_Click();
  void acqtel_Click();
  void CLIPSUPER_Click();
  void CMD_DIRELAB_Click();
  void Timer1_Timer();
  void show_help();
  void verify_archives();
  void import_official_history();
  // Downloads the official Lotto history (from the address of "storico.indirizzo",
  // else the operator's) and fills the archive's gaps with it.
  void download_official_history();
  // Asks for another address to download the history from; empty: the operator's.
  void choose_history_address();
  // A file dropped on the window: an update file is copied into the archive folder
  // and imported, the official history is imported, a results page goes to the
  // reading of its game.
  void open_dropped_file(const std::filesystem::path& file);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void create_panels(QWidget* panel);
  void create_progress_boxes(QWidget* panel);
  void create_folder_frame(QWidget* panel);
  void create_buttons(QWidget* panel);
  void create_option_boxes(QWidget* panel);

  void centre_on_screen();
  // Shows the folder and points the hidden lists at it; false (and nothing changed)
  // when the folder cannot be read.
  bool show_archive_folder(const std::filesystem::path& folder);
  void enable_acquisition_buttons();
  // Applies the settings read at start; the stored archive folder when it is not
  // available (the working folder is used meanwhile).
  std::optional<std::filesystem::path> apply_settings(const CauSettings& cau,
                                                      const ConfigSettings& config);
  void show_at_start();
  // The end of loading, whether or not the settings could be read.
  void finish_loading();
  // After an import or a repair: the overdue draws may have come.
  void show_overdue_draws();
  // No settings at all in the working folder: the program was never used here.
  bool first_start() const;
  void Form_Unload();
  ImportHost import_host();

  AppServices services_;
  std::filesystem::path working_folder_;
  WindowState state_;

  QLabel* lab_direlab_ = nullptr;
  QPushButton* acq_ = nullptr;
  QPushButton* acqtel_ = nullptr;
  QPushButton* CLIPSUPER_ = nullptr;
  QTimer* Timer1_ = nullptr;
  OptionBoxes* options_ = nullptr;
  WindowProgress* progress_ = nullptr;
  std::unique_ptr<ProgressBox> current_box_;
  std::unique_ptr<ProgressBox> total_box_;
  QtBusyPointer pointer_;
  bool centred_with_frame_ = false;
  std::unique_ptr<ArchiveTools> tools_;
  QWidget* help_panel_ = nullptr;
  QDialog* help_ = nullptr;
  std::unique_ptr<AfterUpdateActions> finish_;
  AutoUpdateItems* auto_update_ = nullptr;
  OverdueNote* overdue_ = nullptr;
};

}  // namespace trevanto
