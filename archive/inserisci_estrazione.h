#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "archive/archive_merge.h"
#include "archive/date_key.h"

namespace trevanto {

// Number texts of the draw being merged: slots 1 to the number count hold two-digit
// texts in record order; slot 0 is not used.
using Numeri = std::array<std::string, 91>;

// What an import sets before each merge.
struct MergeInputs {
  std::string archive_name;  // "00", "10" or "SE"
  int record_length = 0;
  int number_count = 0;
  DateKey new_key = 0;
  std::string day_text;    // "07"
  std::string month_text;  // "GEN"
  std::string year_text;   // "1939"
};

// Counters that the imports share and the closing message shows. They are 64-bit so
// that no import, however large, can overflow them.
struct DrawCounters {
  std::int64_t estrazioni_analizzate = 0;
  std::int64_t estrazioni_inserite = 0;
  std::int64_t estrazioni_presenti = 0;
  bool archivio_aggiornato = false;  // set once any merge adds a draw
};

// The update-file import does not count its Lotto draws as "inserite"; every other
// merge does.
enum class CountInserted { kYes, kNo };

// Builds the record from the inputs and `numeri` and adds it to `archive`. An
// already-present draw adds 1 to estrazioni_presenti and is never written; an added
// one sets archivio_aggiornato (and adds 1 to estrazioni_inserite when asked) and
// gives back the archive date text of the new record. The record reaches the file
// when the caller commits `archive`.
std::optional<std::string> inserisci_estrazione(ArchiveMerge& archive, const MergeInputs& inputs,
                                                const Numeri& numeri, DrawCounters& counters,
                                                CountInserted count_inserted);

}  // namespace trevanto
