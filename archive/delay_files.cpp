#include "archive/delay_files.h"

#include <array>
#include <fstream>
#include <system_error>

#include "archive/archive_error.h"
#include "archive/date_key.h"
#include "archive/durable_file.h"
#include "archive/record_format.h"

namespace trevanto {
namespace {

constexpr int kNotSeen = -1;
// Records read per step backwards: a real archive needs a few hundred in all.
constexpr std::int64_t kRecordsPerRead = 128;

struct WheelDelays {
  std::vector<int> delays = std::vector<int>(kHighestNumber + 1, kNotSeen);  // index = number
  int seen = 0;
  bool complete() const { return seen == kHighestNumber; }
};

// The value of a two-character number as the archive format allows it: leading
// blanks skipped, digits read up to the first other character (none gives 0).
int number_value(char first, char second) {
  const char text[2] = {first, second};
  int i = 0;
  while (i < 2 && text[i] == ' ')
    ++i;
  int value = 0;
  for (; i < 2 && text[i] >= '0' && text[i] <= '9'; ++i)
    value = value * 10 + (text[i] - '0');
  return value;
}

// True when `file` holds records of the ten-wheel archive rather than delays.
bool is_ten_wheel_archive(const std::filesystem::path& file) {
  std::error_code error;
  const auto length = std::filesystem::file_size(file, error);
  if (error || length == 0 || length % kLottoRecordLength10 != 0)
    return false;
  std::ifstream in(file, std::ios::binary);
  char date[kDateTextLength];
  in.read(date, kDateTextLength);
  return in.gcount() == kDateTextLength &&
         parse_archive_date_text(std::string_view(date, kDateTextLength)).has_value();
}

std::vector<WheelDelays> scan_archive(const std::filesystem::path& archive_file,
                                      const ArchiveFormat& archive) {
  const std::int64_t record_length = archive.record_length;
  std::error_code error;
  const auto length = std::filesystem::file_size(archive_file, error);
  if (error) {
    throw ArchiveError("Archivio \"" + archive_file.string() + "\" assente o non leggibile",
                       archive_file);
  }
  if (length % static_cast<std::uintmax_t>(record_length) != 0) {
    throw ArchiveError("Archivio \"" + archive_file.string() +
                           "\" danneggiato: la lunghezza non è un multiplo di " +
                           std::to_string(record_length) + " byte",
                       archive_file);
  }
  std::ifstream in(archive_file, std::ios::binary);
  if (!in) {
    throw ArchiveError("Impossibile aprire l'archivio \"" + archive_file.string() + "\"",
                       archive_file);
  }

  std::vector<WheelDelays> wheels(static_cast<std::size_t>(archive.wheels));
  int complete_wheels = 0;
  const std::int64_t records = static_cast<std::int64_t>(length) / record_length;
  std::string block;
  // Newest record first, in blocks, down to record 0 or until every wheel is complete.
  for (std::int64_t end = records; end > 0 && complete_wheels < archive.wheels;) {
    const std::int64_t start = std::max<std::int64_t>(0, end - kRecordsPerRead);
    block.resize(static_cast<std::size_t>((end - start) * record_length));
    in.seekg(start * record_length);
    in.read(block.data(), static_cast<std::streamsize>(block.size()));
    if (in.gcount() != static_cast<std::streamsize>(block.size())) {
      throw ArchiveError("Lettura non riuscita dall'archivio \"" + archive_file.string() + "\"",
                         archive_file);
    }
    for (std::int64_t index = end - 1; index >= start; --index) {
      const int distance = static_cast<int>(records - 1 - index);
      const char* record = block.data() + (index - start) * record_length;
      for (int k = 0; k < archive.wheels; ++k) {
        WheelDelays& wheel = wheels[static_cast<std::size_t>(k)];
        if (wheel.complete())
          continue;
        const char* numbers = record + wheel_offset(k);
        for (int n = 0; n < kNumbersPerWheel; ++n) {
          const int value = number_value(numbers[2 * n], numbers[2 * n + 1]);
          if (value > kHighestNumber) {
            throw ArchiveError("Archivio \"" + archive_file.string() + "\" danneggiato: numero " +
                                   std::to_string(value) + " nel record " +
                                   std::to_string(index + 1),
                               archive_file);
          }
          if (value == 0 || wheel.delays[static_cast<std::size_t>(value)] != kNotSeen)
            continue;
          wheel.delays[static_cast<std::size_t>(value)] = distance;
          if (++wheel.seen == kHighestNumber)
            ++complete_wheels;
        }
      }
    }
    end = start;
  }
  return wheels;
}

}  // namespace

std::string format_delay_file(const std::vector<int>& delays) {
  std::string text;
  for (int number = 1; number <= kHighestNumber; ++number) {
    const int delay = delays[static_cast<std::size_t>(number)];
    text += delay == kNotSeen ? std::string("**") : std::to_string(delay);
    text += '\n';
  }
  return text;
}

std::vector<std::string> rebuild_delay_files(const std::filesystem::path& archive_file,
                                             const ArchiveFormat& archive) {
  const std::vector<WheelDelays> wheels = scan_archive(archive_file, archive);
  const std::filesystem::path folder = archive_file.parent_path();
  std::vector<std::string> written;
  for (int k = 0; k < archive.wheels; ++k) {
    const std::string name = std::to_string(k);
    const std::filesystem::path file = folder / name;
    if (name == kLotto10ArchiveName && is_ten_wheel_archive(file))
      continue;
    // Delay files are rebuilt from the archive whenever needed: whole, not flushed.
    replace_file(file, folder / kDelayTemporaryName,
                 format_delay_file(wheels[static_cast<std::size_t>(k)].delays), Flush::kNone);
    written.push_back(name);
  }
  return written;
}

}  // namespace trevanto
