#pragma once

#include <filesystem>
#include <vector>

#include "acquire/results_text.h"
#include "archive/archive_format.h"
#include "import/draw_conflict.h"
#include "import/import_host.h"
#include "import/window_state.h"

namespace trevanto {

// Where a results text's draws go, and how they get there.

// The archive a text import writes, as the folder is now: "00", else "10" (a missing
// "10" then stops the run as a missing archive), or "SE". An archive added since the
// window opened is the one the draws go into, as with the update files.
struct TextTarget {
  ArchiveFormat format;
  std::filesystem::path file;
  ImportKind kind;
};
TextTarget current_text_target(WindowState& state, ImportKind kind);

// The draws whose dates the archive holds with other numbers, each put to the user
// with the folder free (the confirmation's replace_stored_draw): the replacements the
// user agreed to. None without a confirmation, or when the archive cannot be read (the
// storing then says why).
Replacements ask_replacements(WindowState& state, ImportHost& host, ImportKind kind,
                              const std::vector<TextDraw>& draws);

struct StoredTextDraws {
  bool ok = false;        // no failure, and the delay files follow the archive
  bool conflict = false;  // a date the archive holds with other numbers stopped it
};

// Stores the draws under a new hold of the folder, looking at it afresh: each new one
// merged in date order, each agreed replacement put in place of the archive's record,
// the archive and "14" written once as one step; then the delay files are rebuilt and
// the draws stored are noted as coming from a text (text_draw_record.h). A conflict
// not agreed to stores nothing; an archive that cannot take a draw stops there, the
// draws before it staying stored. Every failure is said.
StoredTextDraws store_text_draws(WindowState& state, ImportHost& host, ImportKind kind,
                                 const std::vector<TextDraw>& draws,
                                 const Replacements& replacements);

}  // namespace trevanto
