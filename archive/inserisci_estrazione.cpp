#include "archive/inserisci_estrazione.h"

#include <stdexcept>

#include "archive/record_format.h"

namespace trevanto {
namespace {

bool is_number_text(const std::string& text) {
  return text.size() == kNumberTextLength && text[0] >= '0' && text[0] <= '9' &&
         text[1] >= '0' && text[1] <= '9';
}

}  // namespace

std::optional<std::string> inserisci_estrazione(ArchiveMerge& archive, const MergeInputs& inputs,
                                                const Numeri& numeri, DrawCounters& counters,
                                                CountInserted count_inserted) {
  std::string date_text = inputs.day_text + inputs.month_text + inputs.year_text;
  std::string record = date_text;
  for (int slot = 1; slot <= inputs.number_count; ++slot) {
    const std::string& number = numeri[static_cast<std::size_t>(slot)];
    // A number of any other width would shift every later byte of the archive.
    if (!is_number_text(number)) {
      throw std::logic_error("slot " + std::to_string(slot) + " is not a two-digit number");
    }
    record += number;
  }
  if (date_text.size() != kDateTextLength ||
      record.size() != static_cast<std::size_t>(inputs.record_length)) {
    throw std::logic_error("malformed record for archive " + inputs.archive_name);
  }

  if (archive.add(inputs.new_key, std::move(record)) == ArchiveMerge::Outcome::kAlreadyPresent) {
    ++counters.estrazioni_presenti;
    return std::nullopt;
  }
  counters.archivio_aggiornato = true;
  if (count_inserted == CountInserted::kYes) ++counters.estrazioni_inserite;
  return date_text;
}

}  // namespace trevanto
