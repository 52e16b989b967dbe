/*
 * Validates an import's merge inputs, hands the date text and number texts to ArchiveMerge, and
 * updates the shared counters according to whether the draw was new.
 */
#include "archive/inserisci_estrazione.h"

#include <span>
#include <stdexcept>

#include "archive/record_format.h"

namespace trevanto {

std::optional<std::string> inserisci_estrazione(ArchiveMerge& archive, const MergeInputs& inputs,
                                                const Numeri& numeri, DrawCounters& counters,
                                                CountInserted count_inserted) {
  std::string date_text = inputs.day_text + inputs.month_text + inputs.year_text;
  // The joined texts must make a full date, e.g. "07"+"GEN"+"1939" gives nine bytes; a count of 91
  // or more would read past slot 90.
  if (date_text.size() != kDateTextLength || inputs.number_count < 0 ||
      inputs.number_count >= static_cast<int>(numeri.size())) {
    throw std::logic_error("malformed merge inputs for archive " + inputs.archive_name);
  }
  // Starts at slot 1, since slot 0 is unused.
  const std::span<const std::string> numbers(numeri.data() + 1,
                                             static_cast<std::size_t>(inputs.number_count));
  // The merge refuses any number text that is not two digits.
  if (archive.add(inputs.new_key, date_text, numbers) == ArchiveMerge::Outcome::kAlreadyPresent) {
    ++counters.estrazioni_presenti;
    return std::nullopt;
  }
  counters.archivio_aggiornato = true;
  if (count_inserted == CountInserted::kYes)
    ++counters.estrazioni_inserite;
  return date_text;
}

}  // namespace trevanto
