// Builds the demo working folder that scripts/run starts TREVANTO in:
//
//   DEMO/cau, DEMO/config      settings pointing at DEMO/archivi
//   DEMO/archivi/00, SE        the real draw history, the newest draws left out
//   DEMO/archivi/ultime.qze    an update file carrying exactly those draws
//
// so that the first press of "ACQUISISCI ESTRAZIONI DAI FILES DI AGGIORNAMENTO" shows
// the whole job. Usage: trevanto-make-demo DEMO REAL_DATA
#include <array>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "archive/date_key.h"
#include "archive/record_format.h"
#include "platform/settings_files.h"
#include "tests/support/draws.h"

namespace {

namespace fs = std::filesystem;
using namespace trevanto;

// How many of the newest draws of each game are held out of the demo archives and carried by the
// update file instead.
constexpr std::size_t kDrawsLeftOut = 3;

std::string read_all(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in)
    throw std::runtime_error("cannot read " + file.string());
  // Binary mode reads the fixed-length records byte for byte, with no line-end translation.
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void write_all(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out)
    throw std::runtime_error("cannot write " + file.string());
}

// Reads two ASCII digits as a number, so "07" gives 7. The characters are not checked to be
// digits.
int number_at(const std::string& record, std::size_t offset) {
  return (record[offset] - '0') * 10 + (record[offset + 1] - '0');
}

// Records are fixed length and stored back to back, so record index begins at index * length.
std::string record_at(const std::string& archive, std::size_t length, std::size_t index) {
  return archive.substr(index * length, length);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: trevanto-make-demo DEMO_FOLDER REAL_DATA_FOLDER\n";
    return 2;
  }
  try {
    const fs::path demo = argv[1];
    const fs::path real = argv[2];
    const fs::path archives = demo / "archivi";
    fs::create_directories(archives);

    const std::string lotto = read_all(real / "00");
    const std::string super = read_all(real / "SE");
    // Integer division drops any trailing partial record.
    const std::size_t lotto_count = lotto.size() / kLottoRecordLength11;
    const std::size_t super_count = super.size() / kSuperEnalottoRecordLength;
    const std::size_t lotto_kept = lotto_count - kDrawsLeftOut;
    const std::size_t super_kept = super_count - kDrawsLeftOut;

    write_all(archives / "00", lotto.substr(0, lotto_kept * kLottoRecordLength11));
    write_all(archives / "SE", super.substr(0, super_kept * kSuperEnalottoRecordLength));
    // The "14" file gets the count of Lotto records kept, written as a space, the count and CRLF,
    // for example " 1234\r\n".
    write_all(archives / "14", " " + std::to_string(lotto_kept) + "\r\n");

    std::string update;
    // The k-th held-out Lotto record and the k-th held-out SuperEnalotto record are paired into
    // one update record, oldest first.
    for (std::size_t k = 0; k < kDrawsLeftOut; ++k) {
      const std::string l = record_at(lotto, kLottoRecordLength11, lotto_kept + k);
      const std::string s = record_at(super, kSuperEnalottoRecordLength, super_kept + k);
      test::Wheels wheels{};
      for (int w = 0; w < kAllWheels; ++w) {
        for (int n = 0; n < kNumbersPerWheel; ++n) {
          // Each number is kNumberTextLength characters wide, and wheel w starts at
          // wheel_offset(w).
          wheels[w][n] = number_at(l, wheel_offset(w) + n * kNumberTextLength);
        }
      }
      std::array<int, kSuperEnalottoNumbers> numbers{};
      for (int n = 0; n < kSuperEnalottoNumbers; ++n) {
        // The SuperEnalotto numbers follow the kDateTextLength-character date at the start of the
        // record.
        numbers[n] = number_at(s, kDateTextLength + n * kNumberTextLength);
      }
      update += test::update_record(*parse_archive_date_text(l), wheels,
                                    *parse_archive_date_text(s), numbers);
    }
    write_all(archives / "ultime.qze", update);

    // The settings are written after the archives they point to exist. config gets the absolute
    // archives path, so it does not depend on the folder a later run starts in.
    write_settings_file(demo / kCauFileName, format_cau({}));
    write_settings_file(demo / kConfigFileName, format_config({}, fs::absolute(archives).string()));
    std::cout << "demo folder ready: " << demo.string() << '\n';
    return 0;
  } catch (const std::exception& failure) {
    std::cerr << "trevanto-make-demo: " << failure.what() << '\n';
    return 1;
  }
}
