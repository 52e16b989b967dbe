/*
 * Decodes update files made of fixed-length records into Lotto and SuperEnalotto draws, and judges
 * the whole file before any record is decoded. update_file_conforms checks every record through
 * half_conforms, which tests the date and number bytes without building anything.
 * decode_update_file then decodes each record with decode_update_record, which throws if decoding
 * fails, because it relies on that earlier check. The two halves of a record are read
 * independently: a blank date leaves that half's optional empty, and a bad date or number byte
 * fails it. Lotto blocks are stored rotated, starting from a wheel derived from the date.
 */
#include "acquire/update_file.h"

#include <algorithm>
#include <stdexcept>

namespace trevanto {
namespace {

constexpr int kHighestYearByte = 99;

// For zero or negative input the loop never runs and the result is 0. For example, 1527 gives
// 1+5+2+7 = 15.
int digit_sum(int number) {
  int sum = 0;
  for (; number > 0; number /= 10)
    sum += number % 10;
  return sum;
}

// The date of a record half, or nothing when the bytes are no real date.
std::optional<DrawDate> decode_date(const std::uint8_t* bytes) {
  const int day = bytes[0];
  const int month = bytes[1];
  const int year_byte = bytes[2];
  // Year bytes above 99 are refused here, so year_of_byte only ever maps 0-99.
  if (year_byte > kHighestYearByte)
    return std::nullopt;
  const DrawDate date{day, month, year_of_byte(year_byte)};
  // A triple that is not a calendar date marks the half as damaged, not as empty.
  if (!is_calendar_date(date.day, date.month, date.year))
    return std::nullopt;
  return date;
}

bool is_blank_date(const std::uint8_t* bytes) {
  // Only an all-zero date means "no draw". A date with just some zero bytes goes on to decode_date
  // and fails there.
  return bytes[0] == 0 && bytes[1] == 0 && bytes[2] == 0;
}

bool valid_number(int value) {
  // Only the upper bound is tested: the callers pass bytes, which are never negative, and 0 ("no
  // number") passes.
  return value <= kHighestNumber;
}

// false when the half is damaged; an empty `draw` when it carries no draw.
bool decode_lotto(const std::uint8_t* record, std::optional<LottoUpdateDraw>& draw) {
  const std::uint8_t* date_bytes = record + kUpdateLottoDateOffset;
  if (is_blank_date(date_bytes))
    return true;
  const auto date = decode_date(date_bytes);
  if (!date)
    return false;
  LottoUpdateDraw lotto;
  lotto.date = *date;
  lotto.year_byte = date_bytes[2];
  // Example: 15/03 with year byte 24 gives 1503 + 24 = 1527, then 15, then 6. The first block goes
  // to wheel 6, the next ones to 7 through 11, and then 1 through 5. A valid date always gives a
  // positive sum, so the start is 1-10.
  int wheel = first_block_wheel(date->day, date->month, lotto.year_byte);
  const std::uint8_t* block = record + kUpdateLottoBlocksOffset;
  for (int b = 0; b < kAllWheels; ++b, block += kNumbersPerWheel) {
    for (int k = 0; k < kNumbersPerWheel; ++k) {
      if (!valid_number(block[k]))
        return false;
      // Wheels are numbered from 1, so wheel - 1 is the array row.
      lotto.wheels[static_cast<std::size_t>(wheel - 1)][static_cast<std::size_t>(k)] = block[k];
    }
    // After wheel kAllWheels the rotation wraps back to wheel 1.
    wheel = wheel == kAllWheels ? 1 : wheel + 1;
  }
  // The draw is assigned only after every number has passed, so a failure leaves the caller's
  // optional untouched.
  draw = lotto;
  return true;
}

bool decode_super_enalotto(const std::uint8_t* record,
                           std::optional<SuperEnalottoUpdateDraw>& draw) {
  const std::uint8_t* date_bytes = record + kUpdateSuperEnalottoOffset;
  if (is_blank_date(date_bytes))
    return true;
  const auto date = decode_date(date_bytes);
  if (!date)
    return false;
  SuperEnalottoUpdateDraw super_enalotto;
  super_enalotto.date = *date;
  for (int k = 0; k < kSuperEnalottoNumbers; ++k) {
    const std::uint8_t value = record[kUpdateSuperEnalottoNumbersOffset + k];
    if (!valid_number(value))
      return false;
    super_enalotto.numbers[static_cast<std::size_t>(k)] = value;
  }
  draw = super_enalotto;
  return true;
}

bool decode_record(const std::uint8_t* bytes, UpdateRecord& record) {
  // Because of short-circuit evaluation, a damaged Lotto half stops decoding before the
  // SuperEnalotto half is read.
  return decode_lotto(bytes, record.lotto) && decode_super_enalotto(bytes, record.super_enalotto);
}

// Whether a record half carries no draw or a sound one, without decoding it.
bool half_conforms(const std::uint8_t* date_bytes, const std::uint8_t* numbers, int count) {
  if (is_blank_date(date_bytes))
    return true;
  if (!decode_date(date_bytes))
    return false;
  // This applies the same test as valid_number to the `count` number bytes, without copying them
  // anywhere.
  return std::all_of(numbers, numbers + count, [](std::uint8_t n) { return valid_number(n); });
}

}  // namespace

int somma_cifre(int number, int limit) {
  // Numbers at or below `limit` come back unchanged. For example, with limit 10, 1527 becomes 15
  // and then 6.
  while (number > limit)
    number = digit_sum(number);
  return number;
}

int year_of_byte(int year_byte) {
  return year_byte < 40 ? 2000 + year_byte : 1900 + year_byte;
}

int first_block_wheel(int day, int month, int year_byte) {
  // day * 100 + month writes the date as DDMM (15 and 3 give 1503), and the year byte is then
  // added as a plain number.
  return somma_cifre(day * 100 + month + year_byte, 10);
}

bool update_file_conforms(std::span<const std::uint8_t> bytes) {
  // An empty file passes this test and then holds zero records.
  if (bytes.size() % kUpdateRecordLength != 0)
    return false;
  for (std::size_t offset = 0; offset < bytes.size(); offset += kUpdateRecordLength) {
    const std::uint8_t* record = bytes.data() + offset;
    if (!half_conforms(record + kUpdateLottoDateOffset, record + kUpdateLottoBlocksOffset,
                       kAllWheels * kNumbersPerWheel) ||
        !half_conforms(record + kUpdateSuperEnalottoOffset,
                       record + kUpdateSuperEnalottoNumbersOffset, kSuperEnalottoNumbers)) {
      return false;
    }
  }
  return true;
}

UpdateRecord decode_update_record(std::span<const std::uint8_t> bytes, std::size_t index) {
  UpdateRecord record;
  if (!decode_record(bytes.subspan(index * kUpdateRecordLength, kUpdateRecordLength).data(),
                     record)) {
    // A logic_error here means the caller skipped update_file_conforms on these bytes.
    throw std::logic_error("update record decoded without checking its file");
  }
  return record;
}

std::optional<std::vector<UpdateRecord>> decode_update_file(std::span<const std::uint8_t> bytes) {
  if (!update_file_conforms(bytes))
    return std::nullopt;
  std::vector<UpdateRecord> records;
  // The record count is exact, because conformance guaranteed the length is a multiple of
  // kUpdateRecordLength.
  for (std::size_t r = 0; r < bytes.size() / kUpdateRecordLength; ++r) {
    records.push_back(decode_update_record(bytes, r));
  }
  return records;
}

}  // namespace trevanto
