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
  bool conflict = false;        // a date the archive holds with other numbers stopped it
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
// common results pages) and every draw found is dated by one judgement
// (draw_dating.h). Only a text whose every draw's date a label states and the calendar
// confirms, with the readings agreeing, is stored without a question; anything else
// goes to the user's confirmation. Numbers the archive holds under another date count
// as already present and are named after the counts; numbers under words of
// statistics or forecasts are left out, or asked about when the text holds nothing
// else. A date the archive holds with other numbers is put to the user (the
// confirmation's replace_stored_draw): replaced on a yes, otherwise nothing is stored.
ClipboardImportReport acqtel_Click(WindowState& state, ImportHost& host, Clipboard& clipboard);
ClipboardImportReport CLIPSUPER_Click(WindowState& state, ImportHost& host, Clipboard& clipboard);

}  // namespace trevanto
