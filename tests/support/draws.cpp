/*
 * Builds reproducible draw numbers and the archive and update records the tests feed the program,
 * computing the update file's rotated wheel order on its own.
 */
#include "tests/support/draws.h"

#include "archive/date_key.h"

namespace trevanto::test {

Wheels sample_wheels(int seed) {
  Wheels wheels{};
  for (int w = 0; w < 11; ++w) {
    for (int k = 0; k < 5; ++k)
      wheels[w][k] = (seed * 7 + w * 13 + k * 17) % 90 + 1;
  }
  return wheels;
}

std::array<int, 8> sample_super_enalotto(int seed) {
  std::array<int, 8> numbers{};
  for (int k = 0; k < 8; ++k)
    numbers[k] = (seed * 11 + k * 9) % 90 + 1;
  return numbers;
}

std::string lotto_record(const DrawDate& date, const Wheels& wheels, int wheel_count) {
  std::string record = archive_date_text(date);
  for (int w = 0; w < wheel_count; ++w) {
    for (int number : wheels[w])
      record += two_digits(number);
  }
  return record;
}

std::string super_enalotto_record(const DrawDate& date, const std::array<int, 8>& numbers) {
  std::string record = archive_date_text(date);
  for (int number : numbers)
    record += two_digits(number);
  return record;
}

namespace {

int year_byte(int year) {
  return year % 100;
}

// Independent of the program's own rotation code: the first block holds the wheel
// numbered by the repeated digit sum of DDMM + year byte, the next blocks the wheels
// after it, wrapping from NAZIONALE to BARI.
int first_wheel(const DrawDate& date) {
  // For 25/03/2024: 2500 + 3 + 24 = 2527, digit sum 16, then 7; the loop stops once the value is
  // 10 or less.
  int value = date.day * 100 + date.month + year_byte(date.year);
  while (value > 10) {
    int sum = 0;
    for (int v = value; v > 0; v /= 10)
      sum += v % 10;
    value = sum;
  }
  return value;
}

}  // namespace

std::string update_record(const DrawDate& lotto_date, const Wheels& wheels,
                          const DrawDate& super_date, const std::array<int, 8>& numbers) {
  // Layout: bytes 0-2 hold the Lotto day, month and year byte; 3-57 hold eleven five-number
  // blocks; 58-60 hold the SuperEnalotto date; 61-68 hold its eight numbers.
  std::string bytes(69, '\0');
  if (lotto_date.year != 0) {
    bytes[0] = static_cast<char>(lotto_date.day);
    bytes[1] = static_cast<char>(lotto_date.month);
    // year_byte keeps the last two digits: 2024 gives 24.
    bytes[2] = static_cast<char>(year_byte(lotto_date.year));
    const int first = first_wheel(lotto_date);
    for (int block = 0; block < 11; ++block) {
      // With first 7, block 0 holds wheels[6], block 4 holds wheels[10], and block 5 wraps to
      // wheels[0].
      const int wheel = (first - 1 + block) % 11;
      for (int k = 0; k < 5; ++k)
        bytes[3 + block * 5 + k] = static_cast<char>(wheels[wheel][k]);
    }
  }
  if (super_date.year != 0) {
    bytes[58] = static_cast<char>(super_date.day);
    bytes[59] = static_cast<char>(super_date.month);
    bytes[60] = static_cast<char>(year_byte(super_date.year));
    for (int k = 0; k < 8; ++k)
      bytes[61 + k] = static_cast<char>(numbers[k]);
  }
  return bytes;
}

}  // namespace trevanto::test
