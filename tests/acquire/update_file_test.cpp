/*
 * Tests how the binary update file is decoded into dated draws. Going by the offsets the tests
 * write, each 69-byte record is a Lotto half, with day, month and year byte at 0 to 2 and 11
 * blocks of five numbers at 3 to 57. A SuperEnalotto half follows, with its date at 58 to 60 and
 * eight numbers at 61 to 68. decode_update_file returns one entry per record, with each half
 * optional. It returns nothing at all when any half is damaged or, as with 70 bytes, a partial
 * record is left over. somma_cifre and year_of_byte carry the arithmetic for the first block's
 * wheel and for the year.
 */
#include "acquire/update_file.h"

#include <gtest/gtest.h>

#include "tests/support/draws.h"

namespace trevanto {
namespace {

std::span<const std::uint8_t> as_bytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Digits are summed again and again until the result is at most the limit. 517 gives 13, then 4;
// 19 gives exactly 10, which stays; 100 gives 1.
TEST(SommaCifre, SumsDigitsUntilTheLimit) {
  const std::vector<std::pair<int, int>> cases = {{5, 5},   {10, 10}, {19, 10}, {100, 1},
                                                  {517, 4}, {999, 9}, {3112, 7}};
  for (const auto& [number, expected] : cases)
    EXPECT_EQ(somma_cifre(number, 10), expected) << number;
}

// Year bytes 0 to 39 map to 2000 to 2039, and 40 to 99 map to 1940 to 1999.
TEST(UpdateFile, YearByteStandsFor1940To2039) {
  EXPECT_EQ(year_of_byte(0), 2000);
  EXPECT_EQ(year_of_byte(39), 2039);
  EXPECT_EQ(year_of_byte(40), 1940);
  EXPECT_EQ(year_of_byte(99), 1999);
}

// The first block's wheel comes from day, month and year byte: 5 January 2016 gives
// 501 + 16 = 517, 5+1+7 = 13, 1+3 = 4 (GENOVA), and the blocks wrap round to FIRENZE.
// 9 January 1999 (900 + 1 + 99 = 1000: BARI) is a date where day and month taken the
// other way round give another wheel (109 + 99 = 208: 10, VENEZIA); on 5 January they
// give the same.
TEST(UpdateFile, TheFirstBlockGoesToTheWheelOfItsDate) {
  struct Case {
    int day, month, year_byte;
    DrawDate date;
    int first_wheel;  // 1 = BARI … 11 = NAZIONALE
  };
  for (const Case& c : {Case{5, 1, 16, {5, 1, 2016}, 4}, Case{9, 1, 99, {9, 1, 1999}, 1},
                        Case{31, 12, 39, {31, 12, 2039}, 10}}) {
    // Numbers 1 to 55 in block order let each block be recognised after the blocks are rotated
    // onto the wheels.
    std::string bytes(69, '\0');
    bytes[0] = static_cast<char>(c.day);
    bytes[1] = static_cast<char>(c.month);
    bytes[2] = static_cast<char>(c.year_byte);
    for (int block = 0; block < 11; ++block) {
      for (int k = 0; k < 5; ++k)
        bytes[3 + block * 5 + k] = static_cast<char>(block * 5 + k + 1);
    }
    const auto records = decode_update_file(as_bytes(bytes));
    ASSERT_TRUE(records);
    const auto& wheels = records->at(0).lotto->wheels;
    for (int block = 0; block < 11; ++block) {
      // Block b lands on wheel index (first_wheel - 1 + b) mod 11. With GENOVA first (4), block 8
      // wraps to index 0, BARI.
      const int wheel = (c.first_wheel - 1 + block) % 11;
      for (int k = 0; k < 5; ++k)
        EXPECT_EQ(wheels[wheel][k], block * 5 + k + 1) << c.day << "/" << c.month;
    }
    EXPECT_EQ(records->at(0).lotto->date, c.date);
    EXPECT_FALSE(records->at(0).super_enalotto);  // its date bytes are all zero
  }
}

TEST(UpdateFile, DecodesBothHalvesOfEveryRecord) {
  const DrawDate lotto{12, 11, 2020};
  const DrawDate super{14, 11, 2020};
  const auto wheels = test::sample_wheels(3);
  const auto numbers = test::sample_super_enalotto(3);
  // The second record has a default DrawDate for its Lotto half, which must decode as no Lotto
  // draw while its SuperEnalotto half is kept.
  const std::string bytes = test::update_record(lotto, wheels, super, numbers) +
                            test::update_record({}, wheels, super, numbers);
  const auto records = decode_update_file(as_bytes(bytes));
  ASSERT_TRUE(records);
  ASSERT_EQ(records->size(), 2u);
  EXPECT_EQ(records->at(0).lotto->date, lotto);
  for (int w = 0; w < 11; ++w) {
    for (int k = 0; k < 5; ++k)
      EXPECT_EQ(records->at(0).lotto->wheels[w][k], wheels[w][k]);
  }
  EXPECT_EQ(records->at(0).super_enalotto->date, super);
  for (int k = 0; k < 8; ++k)
    EXPECT_EQ(records->at(0).super_enalotto->numbers[k], numbers[k]);
  EXPECT_FALSE(records->at(1).lotto);
  EXPECT_TRUE(records->at(1).super_enalotto);
  // An empty file is valid and has no records.
  EXPECT_EQ(decode_update_file({})->size(), 0u);
}

TEST(UpdateFile, AnyDamagedHalfMakesTheWholeFileNonConforming) {
  const std::string good = test::update_record({12, 11, 2020}, test::sample_wheels(1),
                                               {14, 11, 2020}, test::sample_super_enalotto(1));
  struct Damage {
    const char* what;
    std::vector<std::pair<int, int>> bytes;  // (offset, value)
  };
  // The damage goes into the second record only, so one good record cannot save the file. Day 0
  // with year byte 0 still counts as damage, although an all-zero date means an absent half,
  // because the month byte is still set.
  for (const Damage& d :
       {Damage{"month 13", {{1, 13}}}, Damage{"day 0", {{0, 0}}}, Damage{"31 November", {{0, 31}}},
        Damage{"year byte 100", {{2, 100}}}, Damage{"day 0 of year byte 0", {{0, 0}, {2, 0}}},
        Damage{"Lotto number 91", {{10, 91}}}, Damage{"Lotto number 200", {{57, 200}}},
        Damage{"SuperEnalotto month 0", {{59, 0}}},
        Damage{"SuperEnalotto day 0 of year byte 0", {{58, 0}, {60, 0}}},
        Damage{"SuperEnalotto number 91", {{66, 91}}}, Damage{"SUPER number 255", {{68, 255}}}}) {
    std::string second = good;
    for (const auto& [offset, value] : d.bytes)
      second[static_cast<std::size_t>(offset)] = static_cast<char>(value);
    EXPECT_FALSE(decode_update_file(as_bytes(good + second))) << d.what;
  }
  EXPECT_FALSE(decode_update_file(as_bytes(good + "x"))) << "70 bytes";
  // A year byte of 16 means 2016, so accepting 29 February shows that the date check allows for
  // leap years.
  std::string leap = good;
  leap[0] = 29;
  leap[1] = 2;
  leap[2] = 16;
  EXPECT_TRUE(decode_update_file(as_bytes(leap))) << "29 February 2016 is a real date";
}

}  // namespace
}  // namespace trevanto
