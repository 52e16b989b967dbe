#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "archive/date_key.h"
#include "archive/record_format.h"

namespace trevanto {

// The whole Lotto history as the operator publishes it: one line per wheel and date,
// "YYYY/MM/DD", TAB, the wheel's code, TAB, five numbers separated by TABs, the lines
// sorted by date; LF or CR LF.
//
//   1939/01/07	BA	58	22	47	49	69
//   2022/12/13	RN	88	15	75	9	12

// The codes in the archive's wheel order: BARI ... VENEZIA, then NAZIONALE ("RN").
inline constexpr std::array<std::string_view, kAllWheels> kHistoryWheelCodes = {
    "BA", "CA", "FI", "GE", "MI", "NA", "PA", "RM", "TO", "VE", "RN"};

// One date of the history; a wheel absent on that date (the first years had fewer,
// NAZIONALE only from 2005) holds zeros.
struct HistoryDraw {
  DrawDate date;
  DateKey key = 0;
  std::array<std::array<int, kNumbersPerWheel>, kAllWheels> wheels{};
};

// Reads the whole text, or throws ArchiveError naming `file` and the first line that is
// not in the shape above (a bad date, an unknown code, a number outside 1-90, a date
// out of order, a wheel twice on one date), or when it holds no draw at all: nothing
// may be stored from a history that is not read whole.
std::vector<HistoryDraw> read_official_history(std::string_view text,
                                               const std::filesystem::path& file);

// A history of all the draws since 1939 is a few megabytes; a zip a little less.
inline constexpr std::size_t kLargestHistoryFile = 64u << 20;

// The history's text from the bytes of its file (named `file` in messages): the bytes
// themselves, or the one text inside the zip as published.
std::string official_history_text(std::string bytes, const std::filesystem::path& file);

// The archive record of a history draw, for an archive of `wheels` wheels (absent
// wheels as "00" digits).
std::string history_record(const HistoryDraw& draw, int wheels);

}  // namespace trevanto
