/*
 * Tests rebuild_delay_files, which reads a lotto archive and writes one text file per wheel, named
 * after the wheel index. Each file has 90 lines, one per number: the count of draws back from the
 * newest record to the last one that held the number, or ** if it never appeared. The expected
 * files are built by hand here and compared with what the program writes. Further tests check
 * archives of zero, one and two records, a damaged or missing archive, and the real history.
 * Another test checks that a ten-wheel archive is kept whenever its name matches the delay file
 * for wheel 10.
 */
#include "archive/delay_files.h"

#include <gtest/gtest.h>

#include <array>

#include "archive/archive_error.h"
#include "archive/record_format.h"
#include "tests/support/temp_folder.h"

namespace trevanto {
namespace {

using Wheel = std::array<int, 5>;
// A zero number is an empty slot and is written as 00.
constexpr Wheel kEmpty{0, 0, 0, 0, 0};

// A record whose wheels are all empty but BARI's and NAZIONALE's.
std::string record(int day, const Wheel& bari, const Wheel& nazionale = kEmpty, int wheels = 11) {
  // A record is the nine-character date followed by wheels of five two-digit numbers each: 9 + 11
  // * 10 = 119 characters for eleven wheels.
  std::string text = archive_date_text({day, 1, 2024});
  for (int w = 0; w < wheels; ++w) {
    const Wheel& numbers = w == 0 ? bari : (w == 10 ? nazionale : kEmpty);
    for (int n : numbers)
      text += two_digits(n);
  }
  return text;
}

// The expected file, written out independently of the program's formatter.
std::string delay_file(const std::vector<std::pair<int, int>>& delays) {
  std::string text;
  for (int number = 1; number <= 90; ++number) {
    std::string entry = "**";
    // If a number is listed twice, the last pair wins; the expected lists here give each number
    // once.
    for (const auto& [n, delay] : delays) {
      if (n == number)
        entry = std::to_string(delay);
    }
    text += entry + "\n";
  }
  return text;
}

const std::string kNeverDrawn = delay_file({});

TEST(DelayFiles, DistancesFromTheNewestDrawDownToTheOldest) {
  test::TempFolder folder;
  folder.write("00", record(2, {1, 2, 3, 4, 5}) + record(4, {6, 7, 8, 9, 10}) +
                         record(5, kEmpty, {90, 1, 2, 3, 4}) + record(9, {6, 11, 12, 13, 14}));
  // Four records, days 2, 4, 5 and 9. Counting back from day 9, day 5 is 1 back, day 4 is 2 back
  // and day 2 is 3 back, even where BARI is empty. That is why 7 to 10 get 2, not 1.
  const auto written = rebuild_delay_files(folder / "00", *select_lotto_archive(true, false));
  // Eleven files, one for each wheel.
  EXPECT_EQ(written.size(), 11u);
  // 6 is in the newest and in an older draw: the newest counts. 1-5 are only in the
  // oldest record, three draws back. The empty slots change nothing.
  EXPECT_EQ(folder.read("0"), delay_file({{6, 0},
                                          {11, 0},
                                          {12, 0},
                                          {13, 0},
                                          {14, 0},
                                          {7, 2},
                                          {8, 2},
                                          {9, 2},
                                          {10, 2},
                                          {1, 3},
                                          {2, 3},
                                          {3, 3},
                                          {4, 3},
                                          {5, 3}}));
  EXPECT_EQ(folder.read("10"), delay_file({{90, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}));
  for (const char* wheel : {"1", "5", "9"})
    EXPECT_EQ(folder.read(wheel), kNeverDrawn);
  // No temporary file may be left once the delay files are written.
  EXPECT_FALSE(folder.exists(kDelayTemporaryName));
}

TEST(DelayFiles, ArchivesOfOneAndTwoRecords) {
  test::TempFolder folder;
  folder.write("00", record(2, {1, 2, 3, 4, 5}));
  rebuild_delay_files(folder / "00", *select_lotto_archive(true, false));
  EXPECT_EQ(folder.read("0"), delay_file({{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}));

  folder.write("00", record(2, {1, 2, 3, 4, 5}) + record(4, {5, 6, 7, 8, 9}));
  rebuild_delay_files(folder / "00", *select_lotto_archive(true, false));
  EXPECT_EQ(folder.read("0"),
            delay_file({{5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}));

  // An empty archive is accepted and gives ** for every number.
  folder.write("00", "");
  rebuild_delay_files(folder / "00", *select_lotto_archive(true, false));
  EXPECT_EQ(folder.read("0"), kNeverDrawn);
}

TEST(DelayFiles, TheTenWheelArchiveIsNeverOverwritten) {
  test::TempFolder folder;
  const std::string ten = record(2, {1, 2, 3, 4, 5}, kEmpty, 10);
  // The ten-wheel archive is named 10, the same name as the delay file for wheel 10.
  folder.write("10", ten);
  const auto written = rebuild_delay_files(folder / "10", *select_lotto_archive(false, true));
  // Only the ten files 0 to 9 are written, so the archive named 10 keeps its bytes.
  EXPECT_EQ(written, (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}));
  EXPECT_EQ(folder.read("10"), ten);
  EXPECT_EQ(folder.read("0"), delay_file({{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}));

  // With both archives the eleven-wheel one is used, and its NAZIONALE file would
  // land on the ten-wheel archive: that file is left alone.
  folder.write("00", record(2, {1, 2, 3, 4, 5}, {7, 8, 9, 10, 11}));
  const auto eleven = rebuild_delay_files(folder / "00", *select_lotto_archive(true, true));
  EXPECT_EQ(eleven.size(), 10u);
  EXPECT_EQ(folder.read("10"), ten);

  // A ten-wheel archive with a stray line end at its end is still the user's archive.
  folder.write("10", ten + "\r\n");
  EXPECT_EQ(rebuild_delay_files(folder / "00", *select_lotto_archive(true, true)).size(), 10u);
  EXPECT_EQ(folder.read("10"), ten + "\r\n");

  // An old NAZIONALE delay file is replaced as usual.
  std::filesystem::remove(folder / "10");
  // Here the file named 10 holds a delay file, and it is rewritten with the NAZIONALE delays.
  folder.write("10", kNeverDrawn);
  rebuild_delay_files(folder / "00", *select_lotto_archive(true, false));
  EXPECT_EQ(folder.read("10"), delay_file({{7, 0}, {8, 0}, {9, 0}, {10, 0}, {11, 0}}));
}

TEST(DelayFiles, ADamagedArchiveIsRefused) {
  test::TempFolder folder;
  folder.write("0", "old\n");
  // One byte past a whole record is refused.
  folder.write("00", record(2, {1, 2, 3, 4, 5}) + "0");
  EXPECT_THROW(rebuild_delay_files(folder / "00", *select_lotto_archive(true, false)),
               ArchiveError);
  // 95 is above 90 and is refused.
  folder.write("00", record(2, {1, 2, 3, 4, 95}));
  EXPECT_THROW(rebuild_delay_files(folder / "00", *select_lotto_archive(true, false)),
               ArchiveError);
  EXPECT_THROW(rebuild_delay_files(folder / "missing", *select_lotto_archive(true, false)),
               ArchiveError);
  // None of the three refusals touched the existing file 0.
  EXPECT_EQ(folder.read("0"), "old\n");
}

// Delays computed the plain way: every record, newest first, no early stop.
std::string expected_from_history(const std::string& archive, int wheel) {
  const std::size_t records = archive.size() / kLottoRecordLength11;
  std::vector<std::pair<int, int>> delays;
  std::vector<bool> seen(91, false);
  for (std::size_t back = 0; back < records; ++back) {
    // Wheel w starts after the nine-character date plus ten characters per earlier wheel. For
    // example, NAZIONALE starts at offset 109 of its record.
    const std::size_t start = (records - 1 - back) * kLottoRecordLength11 + 9 + 10 * wheel;
    for (int n = 0; n < 5; ++n) {
      const int value = std::stoi(archive.substr(start + 2 * n, 2));
      // seen is indexed 1 to 90; 0 marks an empty slot and is skipped. Only the first, newest
      // sighting is kept.
      if (value > 0 && !seen[value]) {
        seen[value] = true;
        delays.emplace_back(value, static_cast<int>(back));
      }
    }
  }
  return delay_file(delays);
}

TEST(DelayFiles, RealHistoryForBariAndNazionale) {
  test::TempFolder folder;
  const std::string history = test::read_file(test::real_archive("00"));
  folder.write("00", history);
  rebuild_delay_files(folder / "00", *select_lotto_archive(true, false));
  // The program's BARI and NAZIONALE files must equal the plain calculation over every record of
  // the real history.
  EXPECT_EQ(folder.read("0"), expected_from_history(history, 0));
  EXPECT_EQ(folder.read("10"), expected_from_history(history, 10));
}

}  // namespace
}  // namespace trevanto
