#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "archive/date_key.h"
#include "archive/record_format.h"

namespace trevanto {

// Update files (*.qze) are runs of 69-byte records of raw byte values, each carrying
// one Lotto draw (bytes 1-58) and one SuperEnalotto draw (bytes 59-69):
//
//   1-3    Lotto day, month, year within the century
//   4-58   eleven blocks of five numbers, in a date-dependent wheel order
//   59-61  SuperEnalotto day, month, year within the century
//   62-67  the six numbers, 68 JOLLY, 69 SUPER
//
// A number byte is 1-90, or 0 for "no number".
inline constexpr int kUpdateRecordLength = 69;
inline constexpr int kUpdateLottoDateOffset = 0;
inline constexpr int kUpdateLottoBlocksOffset = 3;
inline constexpr int kUpdateSuperEnalottoOffset = 58;
inline constexpr int kUpdateSuperEnalottoNumbersOffset = 61;

struct LottoUpdateDraw {
  DrawDate date;
  int year_byte = 0;
  std::array<std::array<std::uint8_t, kNumbersPerWheel>, kAllWheels> wheels{};  // BARI first
};

struct SuperEnalottoUpdateDraw {
  DrawDate date;
  std::array<std::uint8_t, kSuperEnalottoNumbers> numbers{};  // six, JOLLY, SUPER
};

// A half whose date bytes are all 0 carries no draw and stays empty.
struct UpdateRecord {
  std::optional<LottoUpdateDraw> lotto;
  std::optional<SuperEnalottoUpdateDraw> super_enalotto;
};

// Repeatedly replaces `number` by the sum of its decimal digits until it is not above
// `limit`: with limit 10, 19 gives 10 and 100 gives 1.
int somma_cifre(int number, int limit);

// 0-39 stand for 2000-2039, 40-99 for 1940-1999.
int year_of_byte(int year_byte);

// The wheel (1 BARI ... 11 NAZIONALE) held by the first block of a record: the
// digit sum (limit 10) of the day and month written as DDMM, plus the year byte.
int first_block_wheel(int day, int month, int year_byte);

// Whether a whole update file conforms: its length is a whole number of records, and
// no half that carries a draw has an impossible calendar date, a year byte above 99 or
// a number byte above 90. A file is judged whole, so a damaged record never lets part
// of its file through.
bool update_file_conforms(std::span<const std::uint8_t> bytes);

// Record `index` of a file that conforms.
UpdateRecord decode_update_record(std::span<const std::uint8_t> bytes, std::size_t index);

// Every record of a file, or nothing when it does not conform.
std::optional<std::vector<UpdateRecord>> decode_update_file(std::span<const std::uint8_t> bytes);

}  // namespace trevanto
