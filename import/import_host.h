#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/busy_pointer.h"
#include "platform/message_boxes.h"
#include "platform/progress_display.h"

namespace trevanto {

struct WindowState;
class DrawConfirmation;

enum class ImportKind { kUpdateFiles, kLottoText, kSuperEnalottoText };

// The texts every import shows.
inline constexpr const char* kTitle = "TREVANTO";
inline constexpr const char* kErrorTitle = "TREVANTO - RILEVAZIONE ERRORE";
inline constexpr const char* kArchiveTroubleTitle = "IMPOSSIBILE AVVIARE IL PROGRAMMA";
inline constexpr const char* kArchiveTroubleText =
    "Attenzione, files archivio danneggiati o assenti nella directory di avvio del programma";
inline constexpr const char* kSuccessText = "Elaborazione avvenuta correttamente.";

// How one archive fared in an import.
struct ArchiveTally {
  std::string archive_name;
  std::int64_t inserted = 0;
  std::int64_t present = 0;
};

// What the update-file import did, for the steps after it and its closing message.
struct UpdateFilesOutcome {
  std::filesystem::path folder;
  std::size_t files_found = 0;              // update files in the folder when it started
  std::vector<std::string> imported_files;  // whose draws all went into an archive
  std::vector<ArchiveTally> tallies;        // archives touched, in the order first touched
};

// What happens once the draws of an import are stored: the delay files, then the
// after-update actions (settings, companion program, deleting update files, closing
// message or end of the program). The window and the command line each do their own.
class ImportFinish {
 public:
  virtual ~ImportFinish() = default;
  // False when the rebuild failed (and said so in `messages`): the import then reports
  // no success.
  virtual bool aggiorna_ritardi(WindowState& state, MessageBoxes& messages) = 0;
  // `outcome` tells what the update-file import did (empty for the clipboard imports).
  virtual void run_after_update_actions(WindowState& state, ImportKind kind,
                                        const UpdateFilesOutcome& outcome) = 0;
};

// Everything an import asks of the outside world.
struct ImportHost {
  MessageBoxes& messages;
  ProgressDisplay& progress;
  BusyPointer& pointer;
  ImportFinish& finish;
  // Asked to confirm the draws of a results text whose dates the text does not settle;
  // without it only the draws the text states are stored.
  DrawConfirmation* confirmation = nullptr;
};

// The two messages that end an import on a run-time failure.
void show_archive_failure(MessageBoxes& messages, const std::string& description);

}  // namespace trevanto
