#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "import/import_host.h"
#include "import/window_state.h"

namespace trevanto {

struct ImportReport {
  bool started = false;               // false when another import was already running
  bool ended_on_error = false;        // the archive failure messages were shown
  std::vector<ArchiveTally> tallies;  // archives touched, in the order first touched
  std::size_t files_found = 0;        // update files listed when the import started
  // Files whose every draw went into an archive that was there: ELIMINA may delete them.
  std::vector<std::string> imported_files;
  // Files read whole, but with a half whose archive is not in the folder: kept.
  std::vector<std::string> kept_files;
  std::vector<std::string> rejected_files;
};

// The update-file import behind the button "ACQUISISCI ESTRAZIONI DAI FILES DI
// AGGIORNAMENTO" (and the automatic import at start-up).
//
// Every update file the hidden list File1 shows is read in list order. A file that does
// not conform is reported ("Formato file (x.qze) non conforme.") and none of it is
// merged; the import goes on. Each conforming file's Lotto draws go into "00" (or
// "10"), its SuperEnalotto draws into "SE", each archive written once per file; "14"
// grows by the Lotto draws added. Each file is one all-or-nothing step: draws of files
// finished before a failure stay stored; the failed file's archives and "14" stay as
// they were, even when the process dies. The import holds the folder's lock
// throughout and first takes back an import that was interrupted there.
ImportReport acq_Click(WindowState& state, ImportHost& host);

}  // namespace trevanto
