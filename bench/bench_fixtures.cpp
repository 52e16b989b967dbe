/*
 * Builds benchmark input: synthetic eleven-wheel Lotto archives, update files of daily draws, and
 * the full-history fixture made from the real "00" and "SE" archives. Every synthetic date comes
 * from nth_day, so an archive and its update share one calendar: the archive holds days 0 to
 * records-1 and the update goes on from day records. make_full_history_fixture reads both real
 * archives whole, reverses their record order, and pairs a Lotto and a SuperEnalotto record on
 * each row of the update file.
 */
#include "bench/bench_fixtures.h"

#include <chrono>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "archive/date_key.h"
#include "archive/record_format.h"
#include "tests/support/draws.h"

namespace trevanto::bench {
namespace {

// Day `n` of a run of daily draws that ends on 31 December 2029 for an archive of
// `records` draws: update files reach only 2039, so the newest stored draw must stay
// below that whatever the archive's length.
DrawDate nth_day(int n, int records) {
  using namespace std::chrono;
  // Day 0 falls `records` days before 1 January 2030. With records = 3, days 0 to 2 are 29 to 31
  // December 2029, and day 3, the first of daily_update, is 1 January 2030.
  const year_month_day day{sys_days{year{2030} / January / 1} - days{records} + days{n}};
  return {static_cast<int>(static_cast<unsigned>(day.day())),
          static_cast<int>(static_cast<unsigned>(day.month())), static_cast<int>(day.year())};
}

std::string read_all(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in)
    throw std::runtime_error("cannot read " + file.string());
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void write_all(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Reads the two ASCII digits at offset as one number: "07" gives 7.
int number_at(const std::string& record, int offset) {
  return (record[offset] - '0') * 10 + (record[offset + 1] - '0');
}

}  // namespace

std::string synthetic_lotto_archive(int records) {
  std::string archive;
  archive.reserve(static_cast<std::size_t>(records) * kLottoRecordLength11);
  for (int i = 0; i < records; ++i) {
    archive += test::lotto_record(nth_day(i, records), test::sample_wheels(i), kAllWheels);
  }
  return archive;
}

std::string daily_update(int archive_records, int count) {
  std::string bytes;
  for (int i = 0; i < count; ++i) {
    // i = 0 is the day after the newest archive record, and the wheels and SuperEnalotto numbers
    // come from sample index i. The third argument is left empty.
    const DrawDate date = nth_day(archive_records + i, archive_records);
    bytes += test::update_record(date, test::sample_wheels(i), {}, test::sample_super_enalotto(i));
  }
  return bytes;
}

int make_full_history_fixture(const std::filesystem::path& folder,
                              const std::filesystem::path& real_data) {
  const std::string lotto = read_all(real_data / "00");
  const std::string super = read_all(real_data / "SE");
  // Whole records only: a torn tail is not counted.
  const std::size_t lotto_count = lotto.size() / kLottoRecordLength11;
  const std::size_t super_count = super.size() / kSuperEnalottoRecordLength;

  std::vector<std::string> lotto_records, super_records;
  // Walks from the last record back to the first, so each vector is in reverse file order. Lotto
  // records dated before 1940 are left out.
  for (std::size_t i = lotto_count; i-- > 0;) {
    const std::string record = lotto.substr(i * kLottoRecordLength11, kLottoRecordLength11);
    if (parse_archive_date_text(record)->year >= 1940)
      lotto_records.push_back(record);
  }
  for (std::size_t i = super_count; i-- > 0;) {
    super_records.push_back(
        super.substr(i * kSuperEnalottoRecordLength, kSuperEnalottoRecordLength));
  }

  std::string update;
  // The two games have different counts, so the rows run to the longer list. On rows past the
  // shorter list, that game's date stays value-initialised and its numbers stay zero.
  const std::size_t rows = std::max(lotto_records.size(), super_records.size());
  for (std::size_t r = 0; r < rows; ++r) {
    DrawDate lotto_date{}, super_date{};
    test::Wheels wheels{};
    std::array<int, 8> numbers{};
    if (r < lotto_records.size()) {
      lotto_date = *parse_archive_date_text(lotto_records[r]);
      for (int w = 0; w < kAllWheels; ++w) {
        for (int k = 0; k < kNumbersPerWheel; ++k) {
          wheels[w][k] = number_at(lotto_records[r], wheel_offset(w) + k * kNumberTextLength);
        }
      }
    }
    if (r < super_records.size()) {
      super_date = *parse_archive_date_text(super_records[r]);
      for (int k = 0; k < kSuperEnalottoNumbers; ++k) {
        numbers[k] = number_at(super_records[r], kDateTextLength + k * kNumberTextLength);
      }
    }
    update += test::update_record(lotto_date, wheels, super_date, numbers);
  }

  // Each archive keeps only the front of its list, which is its last record in file order. The
  // update file carries every row, and the row count is returned.
  write_all(folder / "00", lotto_records.front());
  write_all(folder / "SE", super_records.front());
  write_all(folder / "history.qze", update);
  return static_cast<int>(rows);
}

}  // namespace trevanto::bench
