/*
 * Indexes an archive's draws by their numbers so that a results page's numbers can be traced back
 * to a stored date, and keeps the archive's calendar beside them. of_archive() reads the records,
 * builds the calendar from their date keys and hands each record's number text to the constructor.
 * The constructor and date_of() both pass numbers through numbers_key(), so a stored draw and a
 * page's draw meet under the same key.
 */
#include "acquire/archive_facts.h"

#include <algorithm>

#include "archive/record_format.h"
#include "archive/stored_records.h"

namespace trevanto {
namespace {

// The numbers of a draw as one text, SuperEnalotto's six in order.
std::string numbers_key(std::string_view numbers) {
  // Any text whose length is not SuperEnalotto's full count of numbers (a Lotto draw, for one) is
  // returned unchanged, so only SuperEnalotto's first six are ever reordered.
  constexpr std::size_t kSixLength = kSuperEnalottoSix * kNumberTextLength;
  if (numbers.size() != kSuperEnalottoNumbers * kNumberTextLength)
    return std::string(numbers);
  std::vector<std::string_view> six;
  for (std::size_t at = 0; at < kSixLength; at += kNumberTextLength)
    six.push_back(numbers.substr(at, kNumberTextLength));
  // The texts all have the same width, so sorting them as text puts them in numeric order:
  // "45","03","17" becomes "03","17","45".
  std::sort(six.begin(), six.end());
  std::string key;
  for (std::string_view number : six)
    key += number;
  // Whatever follows the six is appended in its stored order, not sorted with them.
  key += numbers.substr(kSixLength);
  return key;
}

}  // namespace

ArchiveFacts::ArchiveFacts(DrawCalendar calendar,
                           const std::vector<std::pair<DateKey, std::string>>& draws)
    : calendar_(std::move(calendar)) {
  dates_by_numbers_.reserve(draws.size());
  // emplace leaves an existing key untouched, so when two records carry the same numbers the first
  // record read keeps the key.
  for (const auto& [key, numbers] : draws)
    dates_by_numbers_.emplace(numbers_key(numbers), key);
}

ArchiveFacts ArchiveFacts::of_archive(std::string_view bytes, int record_length) {
  std::vector<DateKey> keys;
  std::vector<std::pair<DateKey, std::string>> draws;
  for (const RecordView& record : records_of(bytes, record_length)) {
    // Records without a readable date key are dropped from both the calendar and the index.
    if (!record.key)
      continue;
    keys.push_back(*record.key);
    draws.emplace_back(*record.key, std::string(record.bytes.substr(kDateTextLength)));
  }
  // Any record length other than SuperEnalotto's is taken to be Lotto.
  const Game game =
      record_length == kSuperEnalottoRecordLength ? Game::kSuperEnalotto : Game::kLotto;
  return ArchiveFacts(DrawCalendar(game, std::move(keys)), draws);
}

std::optional<DrawDate> ArchiveFacts::date_of(const std::vector<std::string>& numbers) const {
  if (dates_by_numbers_.empty())
    return std::nullopt;
  std::string joined;
  for (const std::string& number : numbers)
    joined += number;
  const auto found = dates_by_numbers_.find(numbers_key(joined));
  if (found == dates_by_numbers_.end())
    return std::nullopt;
  return date_of_key(found->second);
}

}  // namespace trevanto
