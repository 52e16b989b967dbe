#pragma once

#include <cstdint>

#include "import/import_host.h"
#include "import/window_state.h"
#include "platform/clipboard.h"

namespace trevanto {

inline constexpr const char* kDataMessageText =
    "ATTENZIONE, i dati presenti in memoria non sono corretti per effettuare "
    "l'aggiornamento dell'estrazione.";

struct ClipboardImportReport {
  bool started = false;         // false when another import was already running
  bool data_message = false;    // the text held no complete draw
  bool cancelled = false;       // the user stored none of the draws proposed
  bool ended_on_error = false;  // the archive failure messages were shown
};

// The imports behind "LOTTO" and "SUPER ENALOTTO": every complete draw of the copied
// text is merged, in text order, into the Lotto archive ("00", else "10") or into
// "SE"; the archive is written once, at the end of the run, and "14" grows by the
// Lotto draws added. A text with no complete draw gets the data message and changes
// nothing. When an archive cannot take a draw (missing, damaged, not writable) the run
// stops there with the archive failure messages; draws before it stay stored and no
// summary is shown. Otherwise the run ends with the after-update actions, whose
// closing message counts the draws analysed, inserted and already present.
//
// The text is read both ways (the usual reading, and the tolerant one for the shapes of
// common results pages) and every draw found is dated by one judgement. Only a text in
// the usual shape that states every draw's date, with nothing competing, is stored
// without a question; anything else goes to the user's confirmation. Numbers the
// archive holds under another date count as already present and are named after the
// counts; numbers that are statistics or a forecast are no draw, and a text of only
// those gets the data message with the reason.
ClipboardImportReport acqtel_Click(WindowState& state, ImportHost& host, Clipboard& clipboard);
ClipboardImportReport CLIPSUPER_Click(WindowState& state, ImportHost& host, Clipboard& clipboard);

}  // namespace trevanto
