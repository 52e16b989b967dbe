/*
 * Checks an archive file record by record and mends what can be mended without guessing.
 * check_archive reads the whole file and feeds each whole record, in file order, to one
 * RecordChecker, which remembers every date seen and the newest one so far, then checks the
 * numbers by the Lotto or SuperEnalotto layout. A leftover partial record is reported afterwards.
 * repair_archive sorts by date when every date is readable, drops byte-identical repeats, and
 * writes a dated copy of the old bytes before replacing the archive.
 */
#include "archive/archive_check.h"

#include <algorithm>
#include <array>
#include <map>

#include "archive/archive_error.h"
#include "archive/date_key.h"
#include "archive/delay_files.h"
#include "archive/durable_file.h"
#include "archive/record_format.h"
#include "archive/stored_records.h"

namespace trevanto {
namespace {

// The value of a two-digit number text, or -1 when it is not two digits.
int number_at(std::string_view record, int offset) {
  // The caller keeps offset + 1 inside the record: "07" gives 7, "7 " gives -1, and "00" gives 0,
  // which valid() rejects.
  const char a = record[static_cast<std::size_t>(offset)];
  const char b = record[static_cast<std::size_t>(offset) + 1];
  if (a < '0' || a > '9' || b < '0' || b > '9')
    return -1;
  return (a - '0') * 10 + (b - '0');
}

bool valid(int number) {
  return number >= 1 && number <= kHighestNumber;
}

// State spans the records of one file: seen_ maps each date key to the first record with that
// date, newest_ is the highest key so far, and where_ labels the current record in every message,
// so records must come in file order.
class RecordChecker {
 public:
  RecordChecker(const ArchiveFormat& format, std::vector<ArchiveProblem>& problems)
      : format_(format), problems_(problems) {}

  // An unreadable date ends the check of that record, since without a date there is no entry in
  // seen_ and no label for the numbers.
  void check(std::string_view record, std::size_t number) {
    const auto date = parse_archive_date_text(record.substr(0, kDateTextLength));
    if (!date) {
      report("record " + std::to_string(number) + ": data illeggibile \"" +
                 std::string(record.substr(0, kDateTextLength)) + "\"",
             false);
      return;
    }
    where_ = "record " + std::to_string(number) + " (" + display_date(*date) + ")";
    const DateKey key = date_key(*date);
    // A repeat is compared with the first record of its date only: an identical repeat is
    // repairable, because repair drops it; a differing one is not.
    if (const auto earlier = seen_.find(key); earlier != seen_.end()) {
      if (earlier->second == record)
        report(where_ + ": ripete byte per byte un record precedente", true);
      else
        report(where_ + ": data già presente con numeri diversi", false);
    } else {
      // Only the first record of a date moves newest_: with dates 3, 5, 4 the third is reported
      // because 4 < 5, and newest_ stays 5.
      if (key < newest_)
        report(where_ + ": fuori ordine di data", true);
      seen_.emplace(key, std::string(record));
      newest_ = std::max(newest_, key);
    }
    if (format_.wheels > 0)
      check_lotto(record);
    else
      check_super_enalotto(record);
  }

 private:
  void report(std::string text, bool repairable) {
    problems_.push_back(ArchiveProblem{std::move(text), repairable});
  }

  // Only a wheel that is entirely "00" is skipped; a wheel with just some "00" reaches
  // check_numbers and is reported.
  void check_lotto(std::string_view record) {
    for (int w = 0; w < format_.wheels; ++w) {
      std::array<int, kNumbersPerWheel> numbers{};
      bool absent = true;
      for (int k = 0; k < kNumbersPerWheel; ++k) {
        numbers[static_cast<std::size_t>(k)] =
            number_at(record, wheel_offset(w) + k * kNumberTextLength);
        absent = absent && numbers[static_cast<std::size_t>(k)] == 0;
      }
      if (absent)
        continue;  // a wheel with no draw on that date
      check_numbers(numbers, std::string(kWheelNames[static_cast<std::size_t>(w)]));
    }
  }

  void check_super_enalotto(std::string_view record) {
    std::array<int, kSuperEnalottoSix> six{};
    for (int k = 0; k < kSuperEnalottoSix; ++k)
      six[static_cast<std::size_t>(k)] = number_at(record, number_offset(k));
    check_numbers(six, "sestina");
    const int jolly = number_at(record, number_offset(kJollyIndex));
    const int super = number_at(record, number_offset(kSuperIndex));
    // The JOLLY is compared with the six only when valid; a fault among the six does not stop this
    // check.
    if (!valid(jolly))
      report(where_ + " JOLLY: numero non valido", false);
    else if (std::find(six.begin(), six.end(), jolly) != six.end())
      report(where_ + ": il JOLLY " + two_digits(jolly) + " è tra i sei numeri", false);
    // SUPER is "00" for the draws before the SuperStar existed.
    if (super < 0 || super > kHighestNumber)
      report(where_ + " SUPER: numero non valido", false);
  }

  template <std::size_t N>
  void check_numbers(const std::array<int, N>& numbers, const std::string& name) {
    // At most one problem per group: the first invalid number or the first repeat, left to right.
    // For 05 12 05 the repeat is found at i = 2. A non-digit text shows as "non numerico".
    for (std::size_t i = 0; i < N; ++i) {
      if (!valid(numbers[i])) {
        report(where_ + " " + name + ": numero non valido (" +
                   (numbers[i] < 0 ? std::string("non numerico") : two_digits(numbers[i])) + ")",
               false);
        return;
      }
      for (std::size_t j = 0; j < i; ++j) {
        if (numbers[j] == numbers[i]) {
          report(
              where_ + " " + name + ": il numero " + two_digits(numbers[i]) + " compare due volte",
              false);
          return;
        }
      }
    }
  }

  const ArchiveFormat& format_;
  std::vector<ArchiveProblem>& problems_;
  std::map<DateKey, std::string> seen_;
  DateKey newest_ = 0;
  std::string where_;
};

// Tries NAME.copia-TODAY, then -2, -3, … while a file of that name exists; exists() with an
// error_code returns false on error, which also ends the loop.
std::string free_copy_name(const std::filesystem::path& file, const std::string& today) {
  const std::string base = path_text(file.filename()) + ".copia-" + today;
  std::string name = base;
  std::error_code error;
  for (int n = 2; std::filesystem::exists(file.parent_path() / path_from_text(name), error); ++n)
    name = base + "-" + std::to_string(n);
  return name;
}

}  // namespace

std::vector<ArchiveProblem> check_archive(const std::filesystem::path& file,
                                          const ArchiveFormat& format) {
  const std::string bytes = read_small_file(file, kLargestArchiveBytes);
  std::vector<ArchiveProblem> problems;
  RecordChecker checker(format, problems);
  std::size_t number = 0;
  for (const RecordView& record : records_of(bytes, format.record_length))
    checker.check(record.bytes, ++number);
  // For example 250 bytes at length 119 leave 12 extra bytes, reported once, as repairable.
  if (const std::size_t extra = bytes.size() % static_cast<std::size_t>(format.record_length);
      extra != 0) {
    problems.push_back(ArchiveProblem{
        std::to_string(extra) + " byte in più alla fine: l'ultimo record è troncato", true});
  }
  return problems;
}

// Delay files are named by their index beside the archive. A missing file and one whose bytes
// differ from the expected text are both repairable, since a rebuild writes them again.
std::vector<ArchiveProblem> check_delay_files(const std::filesystem::path& lotto_archive,
                                              const ArchiveFormat& format) {
  const std::vector<std::string> expected = expected_delay_files(lotto_archive, format);
  std::vector<ArchiveProblem> problems;
  for (std::size_t k = 0; k < expected.size(); ++k) {
    const std::string name = std::to_string(k);
    const std::filesystem::path file = lotto_archive.parent_path() / name;
    std::error_code error;
    if (!std::filesystem::exists(file, error)) {
      problems.push_back(ArchiveProblem{"file dei ritardi \"" + name + "\" mancante", true});
      continue;
    }
    // "10" beside "00" may be the ten-wheel archive, not a delay file.
    if (name == kLotto10ArchiveName && !replaceable_by_delays(file))
      continue;
    if (read_small_file(file) != expected[k]) {
      problems.push_back(
          ArchiveProblem{"file dei ritardi \"" + name + "\" non aggiornato con l'archivio", true});
    }
  }
  return problems;
}

std::string repair_archive(const std::filesystem::path& file, const ArchiveFormat& format,
                           const std::string& today) {
  const std::string bytes = read_small_file(file, kLargestArchiveBytes);
  std::vector<RecordView> records = records_of(bytes, format.record_length);
  // One unreadable date makes the whole order unknown, so sorting and dropping are skipped.
  const bool dates_readable =
      std::all_of(records.begin(), records.end(),
                  [](const RecordView& record) { return record.key.has_value(); });
  if (dates_readable) {
    // stable_sort keeps records of one date in file order, so the first of them stays first and
    // repeats sit together.
    std::stable_sort(records.begin(), records.end(),
                     [](const RecordView& a, const RecordView& b) { return *a.key < *b.key; });
    // A record equal to the one before it, byte for byte, goes; a different record
    // of the same date stays, for the user to decide.
    std::vector<RecordView> kept;
    for (const RecordView& record : records) {
      bool repeated = false;
      // The scan goes back only over kept records of the same date: for A, B, A' of one date with
      // A' equal to A, A and B stay and A' goes.
      for (auto it = kept.rbegin(); it != kept.rend() && it->key == record.key; ++it)
        repeated = repeated || it->bytes == record.bytes;
      if (!repeated)
        kept.push_back(record);
    }
    records = std::move(kept);
  }
  std::string repaired;
  repaired.reserve(bytes.size());
  for (const RecordView& record : records)
    repaired += record.bytes;
  // An archive already whole, sorted and without repeats gives the same bytes and gets no copy.
  if (repaired == bytes)
    return {};

  const std::string copy = free_copy_name(file, today);
  // The copy gets its name by a rename of its flushed bytes, as everything that must
  // last does (on Windows a new file's own name may not).
  replace_file(file.parent_path() / path_from_text(copy),
               file.parent_path() / std::string(kArchiveTemporaryName), bytes);
  // The archive is replaced second: if writing the copy throws, the archive has not been touched.
  replace_file(file, file.parent_path() / std::string(kArchiveTemporaryName), repaired);
  return copy;
}

}  // namespace trevanto
