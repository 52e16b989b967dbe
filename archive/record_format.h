#pragma once

#include <array>
#include <string_view>

#include "archive/date_key.h"

namespace trevanto {

// Archive records are ANSI text of fixed length with nothing between them: no
// separator, no quotes, no line end. A record is the date text DDMMMYYYY followed by
// its numbers, each as two digits ("00" where a slot holds no number).

inline constexpr int kNumberTextLength = 2;
inline constexpr int kNumbersPerWheel = 5;
inline constexpr int kWheelTextLength = kNumbersPerWheel * kNumberTextLength;  // 10

// Lotto: the ten regional wheels, plus NAZIONALE in the eleven-wheel archive "00".
inline constexpr int kRegionalWheels = 10;
inline constexpr int kAllWheels = 11;
inline constexpr int kLottoRecordLength10 = kDateTextLength + kRegionalWheels * kWheelTextLength;
inline constexpr int kLottoRecordLength11 = kDateTextLength + kAllWheels * kWheelTextLength;
static_assert(kLottoRecordLength10 == 109 && kLottoRecordLength11 == 119);

// Wheels in record order; wheel w (0-based) occupies the ten bytes from wheel_offset(w).
inline constexpr std::array<std::string_view, kAllWheels> kWheelNames = {
    "BARI",    "CAGLIARI", "FIRENZE", "GENOVA",  "MILANO",   "NAPOLI",
    "PALERMO", "ROMA",     "TORINO",  "VENEZIA", "NAZIONALE"};

constexpr int wheel_offset(int wheel) {
  return kDateTextLength + wheel * kWheelTextLength;
}

// SuperEnalotto: six numbers, then JOLLY, then SUPER; the number at index i of the
// eight stands at number_offset(i).
inline constexpr int kSuperEnalottoSix = 6;
inline constexpr int kJollyIndex = 6;
inline constexpr int kSuperIndex = 7;
inline constexpr int kSuperEnalottoNumbers = 8;
constexpr int number_offset(int index) {
  return kDateTextLength + index * kNumberTextLength;
}
inline constexpr int kSuperEnalottoRecordLength =
    kDateTextLength + kSuperEnalottoNumbers * kNumberTextLength;
static_assert(kSuperEnalottoRecordLength == 25);

// The highest number any game draws; "00" marks an empty slot.
inline constexpr int kHighestNumber = 90;

// File names in the archive folder; none has an extension.
inline constexpr std::string_view kLotto11ArchiveName = "00";
inline constexpr std::string_view kLotto10ArchiveName = "10";
inline constexpr std::string_view kSuperEnalottoArchiveName = "SE";
inline constexpr std::string_view kDrawCounterName = "14";
// Where a complete new archive is written before it replaces the old one; the
// companion programs know this name, so every archive shares it.
inline constexpr std::string_view kArchiveTemporaryName = "10._2_";
inline constexpr std::string_view kDrawCounterTemporaryName = "14._2_";

}  // namespace trevanto
