/*
 * Holds an import's session on an archive folder and turns its startup rollback into the message
 * shown to the user.
 */
#include "archive/folder_session.h"

#include "archive/archive_error.h"

namespace trevanto {

// Members initialize in declaration order, so the lock is taken before any rollback touches the
// folder.
FolderSession::FolderSession(const std::filesystem::path& folder,
                             std::chrono::milliseconds patience)
    : folder_(folder), lock_(folder, patience), recovery_(recover_interrupted_import(folder)) {}

std::string FolderSession::recovery_text() const {
  if (recovery_ != Recovery::kRolledBack)
    return {};
  return "Un aggiornamento interrotto (chiusura improvvisa o mancanza di corrente) è stato "
         "annullato: gli archivi della cartella \"" +
         path_text(folder_) + "\" sono tornati com'erano prima di quel file.";
}

}  // namespace trevanto
