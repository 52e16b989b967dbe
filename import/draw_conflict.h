#pragma once

#include <string>
#include <string_view>

#include "archive/archive_error.h"
#include "archive/archive_merge.h"
#include "archive/inserisci_estrazione.h"

namespace trevanto {

// A draw whose date the archive already holds with other numbers. The import says so
// (the date, the numbers of the source, the numbers of the archive) and stores
// nothing of it: the user, not the program, decides which is right.
class DrawConflictError : public ArchiveError {
 public:
  using ArchiveError::ArchiveError;
};

// True when two records of one date are the same draw. SuperEnalotto's six are
// compared as a set (archives often keep them sorted, pages give them in drawing
// order); its JOLLY and SUPER, and every Lotto wheel's five in their order, exactly.
bool same_draw(std::string_view stored, std::string_view fresh, bool super_enalotto);

// Throws DrawConflictError when `merge` holds the date of the draw described by the
// merge inputs and `numeri` with other numbers.
void refuse_conflicting_draw(ArchiveMerge& merge, const MergeInputs& inputs, const Numeri& numeri);

}  // namespace trevanto
