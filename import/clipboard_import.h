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
// When the strict reading finds no complete draw, the tolerant reading runs on the
// same text, and the draws it finds are stored only as the user confirms them.
ClipboardImportReport acqtel_Click(WindowState& state, ImportHost& host, Clipboard& clipboard);
ClipboardImportReport CLIPSUPER_Click(WindowState& state, ImportHost& host, Clipboard& clipboard);

}  // namespace trevanto
