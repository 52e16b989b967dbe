#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "archive/archive_error.h"
#include "archive/archive_merge.h"
#include "archive/inserisci_estrazione.h"

namespace trevanto {

// A draw whose date the archive already holds with other numbers. Nothing of it is
// stored unless the user (or, for a Lotto draw that came from a text, the official
// history) says which is right.
class DrawConflictError : public ArchiveError {
 public:
  using ArchiveError::ArchiveError;
};

// What a source gives for a date the archive holds with other numbers.
struct DrawConflict {
  DrawDate date;
  std::string archive_name;  // "00", "10" or "SE"
  std::string stored;        // the archive's record
  std::string fresh;         // the source's record
};

// The dates the user agreed to replace, each with the record that was shown to be
// replaced: an archive changed since is not replaced blindly.
using Replacements = std::map<DateKey, std::string>;

// True when two records of one date are the same draw. SuperEnalotto's six are
// compared as a set (archives often keep them sorted, pages give them in drawing
// order); its JOLLY and SUPER, and every Lotto wheel's five in their order, exactly.
bool same_draw(std::string_view stored, std::string_view fresh, bool super_enalotto);

// "L'estrazione del 12/03/2024 è già nell'archivio "SE" con numeri diversi.", then the
// source's numbers and the archive's, one line each (CR LF between).
std::string conflict_text(const DrawConflict& conflict);

// The draw of the merge inputs and `numeri` against what `merge` holds for its date:
// nothing when the archive does not hold the date or holds the same draw.
std::optional<DrawConflict> conflict_of(ArchiveMerge& merge, const MergeInputs& inputs,
                                        const Numeri& numeri);

// Throws DrawConflictError when `merge` holds the date of the merge inputs' draw with
// other numbers.
void refuse_conflicting_draw(ArchiveMerge& merge, const MergeInputs& inputs, const Numeri& numeri);

// A conflict settled: replaced when `replacements` names its date with the record the
// archive still holds (true); otherwise DrawConflictError, and nothing stored.
bool settle_conflict(ArchiveMerge& merge, const DrawConflict& conflict,
                     const Replacements& replacements);

}  // namespace trevanto
