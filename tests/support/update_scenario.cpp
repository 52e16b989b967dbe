/*
 * Builds test folders and expected texts from the real draw history. History reads the Lotto
 * ("00") and SuperEnalotto ("SE") archives whole and slices them into fixed-length records.
 * prepare_update_scenario writes the history without the chosen draws, plus update files that
 * carry them again, and the text functions format one real draw as a results page. A draw is named
 * by how many records back from the newest it lies, with 0 being the last.
 */
#include "tests/support/update_scenario.h"

#include <algorithm>
#include <array>

#include "archive/archive_format.h"
#include "archive/date_key.h"
#include "archive/delay_files.h"
#include "archive/record_format.h"
#include "tests/support/draws.h"
#include "tests/support/temp_folder.h"

namespace trevanto::test {
namespace {

// Real draws: the Lotto and SuperEnalotto records of the shipped history.
struct History {
  std::string lotto = read_file(real_archive("00"));
  std::string super = read_file(real_archive("SE"));
  std::size_t lotto_count() const { return lotto.size() / kLottoRecordLength11; }
  std::size_t super_count() const { return super.size() / kSuperEnalottoRecordLength; }
  std::string lotto_record(std::size_t i) const {
    return lotto.substr(i * kLottoRecordLength11, kLottoRecordLength11);
  }
  std::string super_record(std::size_t i) const {
    return super.substr(i * kSuperEnalottoRecordLength, kSuperEnalottoRecordLength);
  }
};

// Expects two ASCII digits at offset and offset+1: "07" gives 0*10+7 = 7.
int number_at(const std::string& record, int offset) {
  return (record[offset] - '0') * 10 + (record[offset + 1] - '0');
}

DrawDate date_of(const std::string& record) {
  // The parsed date is dereferenced unchecked, so the record must begin with a date text that
  // parses.
  return *parse_archive_date_text(std::string_view(record).substr(0, kDateTextLength));
}

// One update record carrying the given draws of both games.
std::string update_record_for(const History& history, std::size_t lotto_index,
                              std::size_t super_index) {
  // The two records are picked separately by index; wheel numbers lie kNumberTextLength characters
  // apart from each wheel's offset.
  const std::string lotto = history.lotto_record(lotto_index);
  const std::string super = history.super_record(super_index);
  Wheels wheels{};
  for (int w = 0; w < kAllWheels; ++w) {
    for (int k = 0; k < kNumbersPerWheel; ++k)
      wheels[w][k] = number_at(lotto, wheel_offset(w) + k * kNumberTextLength);
  }
  // Only the first kSuperEnalottoNumbers slots are filled; any further slot of the eight stays 0.
  std::array<int, 8> numbers{};
  for (int k = 0; k < kSuperEnalottoNumbers; ++k)
    numbers[k] = number_at(super, number_offset(k));
  return update_record(date_of(lotto), wheels, date_of(super), numbers);
}

}  // namespace

void prepare_update_scenario(const UpdateScenario& scenario, const std::filesystem::path& folder) {
  const History history;
  // Every count named by any update file is left out of the written archives, so the update files
  // are the only source of those draws.
  std::vector<std::size_t> missing;
  for (const auto& file : scenario.files)
    missing.insert(missing.end(), file.begin(), file.end());
  auto keep = [&](std::size_t back) {
    return std::find(missing.begin(), missing.end(), back) == missing.end();
  };
  std::string lotto;
  for (std::size_t i = 0; i < history.lotto_count(); ++i) {
    // Record i lies count-1-i back from the newest: with 500 records, i = 499 is back 0 and i =
    // 497 is back 2.
    if (keep(history.lotto_count() - 1 - i))
      lotto += history.lotto_record(i);
  }
  std::string super;
  for (std::size_t i = 0; i < history.super_count(); ++i) {
    if (keep(history.super_count() - 1 - i))
      super += history.super_record(i);
  }
  write_file(folder / "00", lotto);
  write_file(folder / "SE", super);
  // "14" gets the Lotto record count after removals, as text: " 498\r\n" when two of 500 records
  // are left out.
  write_file(folder / "14", " " + std::to_string(lotto.size() / kLottoRecordLength11) + "\r\n");
  // Delay files that follow "00": only the import itself can make them stale, so a
  // run that leaves them behind the archive shows.
  const std::vector<std::string> delays =
      expected_delay_files(folder / "00", *select_lotto_archive(true, false));
  for (std::size_t wheel = 0; wheel < delays.size(); ++wheel)
    write_file(folder / std::to_string(wheel), delays[wheel]);
  // Files are named by position, the first "a.qze" and the second "b.qze"; each record pairs the
  // Lotto and SuperEnalotto draws of the same count back, in the order listed.
  for (std::size_t f = 0; f < scenario.files.size(); ++f) {
    std::string bytes;
    for (const std::size_t back : scenario.files[f]) {
      bytes += update_record_for(history, history.lotto_count() - 1 - back,
                                 history.super_count() - 1 - back);
    }
    write_file(folder / (std::string(1, static_cast<char>('a' + f)) + ".qze"), bytes);
  }
}

std::string real_lotto_results_text(std::size_t back) {
  const History history;
  const std::string record = history.lotto_record(history.lotto_count() - 1 - back);
  std::string text = "Estrazione del Lotto del " + display_date(date_of(record)) + "\n";
  for (int w = 0; w < kAllWheels; ++w) {
    text += std::string(kWheelNames[static_cast<std::size_t>(w)]);
    for (int k = 0; k < kNumbersPerWheel; ++k)
      text += " " + std::to_string(number_at(record, wheel_offset(w) + k * kNumberTextLength));
    text += "\n";
  }
  return text;
}

std::string real_super_enalotto_results_text(std::size_t back) {
  const History history;
  const std::string record = history.super_record(history.super_count() - 1 - back);
  std::string text = "Concorso del " + display_date(date_of(record)) + "\n";
  for (int k = 0; k < kSuperEnalottoSix; ++k) {
    text += std::to_string(number_at(record, number_offset(k)));
    text += k + 1 < kSuperEnalottoSix ? " - " : "\n";
  }
  return text + "Jolly " + std::to_string(number_at(record, number_offset(kJollyIndex))) +
         "\nSuperstar " + std::to_string(number_at(record, number_offset(kSuperIndex))) + "\n";
}

}  // namespace trevanto::test
