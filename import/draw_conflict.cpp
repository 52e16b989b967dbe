/*
 * Detects and settles a draw whose date an archive already holds with different numbers.
 * conflict_of builds the source's record in archive layout and compares it with the stored one
 * through same_draw. conflict_text shows both records to the user. settle_conflict replaces the
 * stored record only when the user's Replacements still match it, and otherwise throws
 * DrawConflictError. refuse_conflicting_draw calls settle_conflict with no replacements, so any
 * real conflict throws.
 */
#include "import/draw_conflict.h"

#include <algorithm>
#include <array>

#include "archive/record_format.h"

namespace trevanto {
namespace {

std::string numbers_text(std::string_view record, bool super_enalotto) {
  std::string text;
  // The count comes from the record's length: everything after the date text is fixed-width number
  // texts.
  const std::size_t count = (record.size() - kDateTextLength) / kNumberTextLength;
  for (std::size_t k = 0; k < count; ++k) {
    if (super_enalotto && k == 6)
      text += " Jolly";
    if (super_enalotto && k == 7)
      text += " SuperStar";
    // In Lotto records a " |" is inserted before the first number of each wheel after the first.
    if (!super_enalotto && k > 0 && k % kNumbersPerWheel == 0)
      text += " |";
    text += ' ';
    text += record.substr(number_offset(static_cast<int>(k)), kNumberTextLength);
  }
  // Every number was given a leading space, so the first character is dropped.
  return text.substr(1);
}

bool is_super_enalotto_record(std::string_view record) {
  // The game of a record is judged by its length alone.
  return record.size() == static_cast<std::size_t>(kSuperEnalottoRecordLength);
}

}  // namespace

bool same_draw(std::string_view stored, std::string_view fresh, bool super_enalotto) {
  // Records of different lengths belong to different formats and are never the same draw.
  if (stored.size() != fresh.size())
    return false;
  if (!super_enalotto)
    return stored.substr(kDateTextLength) == fresh.substr(kDateTextLength);
  auto six_of = [](std::string_view record) {
    std::array<std::string_view, kSuperEnalottoSix> six{};
    for (std::size_t k = 0; k < six.size(); ++k)
      six[k] = record.substr(number_offset(static_cast<int>(k)), kNumberTextLength);
    // Sorting makes the comparison of the six ignore order, so stored and fresh match whatever
    // order each keeps them in.
    std::sort(six.begin(), six.end());
    return six;
  };
  // From the Jolly's offset to the end of the record, stored and fresh must match byte for byte.
  const std::size_t extras = number_offset(kJollyIndex);
  return six_of(stored) == six_of(fresh) && stored.substr(extras) == fresh.substr(extras);
}

std::string conflict_text(const DrawConflict& conflict) {
  const bool super_enalotto = is_super_enalotto_record(conflict.stored);
  return "L'estrazione del " + display_date(conflict.date) + " è già nell'archivio \"" +
         conflict.archive_name + "\" con numeri diversi.\r\nNumeri della fonte: " +
         numbers_text(conflict.fresh, super_enalotto) +
         "\r\nNumeri dell'archivio: " + numbers_text(conflict.stored, super_enalotto);
}

std::optional<DrawConflict> conflict_of(ArchiveMerge& merge, const MergeInputs& inputs,
                                        const Numeri& numeri) {
  const auto stored = merge.stored_record(inputs.new_key);
  if (!stored)
    return std::nullopt;
  // The fresh record is assembled in archive layout so it compares directly with the stored one.
  // numeri is read from index 1 up to number_count.
  std::string fresh = inputs.day_text + inputs.month_text + inputs.year_text;
  for (int k = 1; k <= inputs.number_count; ++k)
    fresh += numeri[static_cast<std::size_t>(k)];
  // The game is told by how many numbers the inputs carry.
  const bool super_enalotto = inputs.number_count == kSuperEnalottoNumbers;
  if (same_draw(*stored, fresh, super_enalotto))
    return std::nullopt;
  return DrawConflict{date_of_key(inputs.new_key), path_text(merge.file().filename()), *stored,
                      fresh};
}

void refuse_conflicting_draw(ArchiveMerge& merge, const MergeInputs& inputs, const Numeri& numeri) {
  if (const auto conflict = conflict_of(merge, inputs, numeri))
    settle_conflict(merge, *conflict, {});
}

bool settle_conflict(ArchiveMerge& merge, const DrawConflict& conflict,
                     const Replacements& replacements) {
  const DateKey key = date_key(conflict.date);
  const auto agreed = replacements.find(key);
  // The replacement goes ahead only if the user agreed to this date and the archive still holds
  // the exact record that was shown then. Otherwise nothing changes, and the exception text
  // carries both records.
  if (agreed == replacements.end() || agreed->second != conflict.stored) {
    throw DrawConflictError(
        conflict_text(conflict) + "\r\nNon è stato cambiato nulla: controllare quale sia giusta.",
        merge.file());
  }
  merge.replace(key, conflict.fresh);
  return true;
}

}  // namespace trevanto
