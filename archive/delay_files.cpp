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

// 90 entries of at most a few digits each.
constexpr std::size_t kLargestDelayFile = 90 * 8;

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

}  // namespace

bool replaceable_by_delays(const std::filesystem::path& file) {
  std::error_code error;
  const auto status = std::filesystem::symlink_status(file, error);
  if (status.type() == std::filesystem::file_type::not_found)
    return true;
  if (!std::filesystem::is_regular_file(status))
    return false;
  const auto length = std::filesystem::file_size(file, error);
  if (error || length > kLargestDelayFile)
    return false;
  std::ifstream in(file, std::ios::binary);
  char c = 0;
  while (in.get(c)) {
    // Zeros are what a power cut leaves of a delay file whose bytes never reached the
    // disk.
    if (!((c >= '0' && c <= '9') || c == '*' || c == '\n' || c == '\r' || c == ' ' || c == '\0'))
      return false;
  }
  return !in.bad();
}

namespace {

std::vector<WheelDelays> scan_archive(const std::filesystem::path& archive_file,
                                      const ArchiveFormat& archive) {
  const std::int64_t record_length = archive.record_length;
  std::error_code error;
  const auto length = std::filesystem::file_size(archive_file, error);
  if (error) {
    throw ArchiveError("Archivio \"" + path_text(archive_file) +
                           "\" assente o non leggibile: " + system_reason(error),
                       archive_file);
  }
  if (length % static_cast<std::uintmax_t>(record_length) != 0) {
    throw ArchiveError("Archivio \"" + path_text(archive_file) +
                           "\" danneggiato: la lunghezza non è un multiplo di " +
                           std::to_string(record_length) + " byte",
                       archive_file);
  }
  std::ifstream in(archive_file, std::ios::binary);
  if (!in) {
    throw ArchiveError("Impossibile aprire l'archivio \"" + path_text(archive_file) + "\"",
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
      throw ArchiveError("Lettura non riuscita dall'archivio \"" + path_text(archive_file) + "\"",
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
            throw ArchiveError("Archivio \"" + path_text(archive_file) + "\" danneggiato: numero " +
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
  // One batch: every new file written and renamed, then one wait for the disk for
  // all of them, bytes and names. Where the system has no such wait, each file's bytes
  // are on the disk before its (write-through) rename. The mark stays until then.
  const bool one_wait = has_file_system_flush();
  std::vector<std::string> written;
  for (int k = 0; k < archive.wheels; ++k) {
    const std::string name = std::to_string(k);
    const std::filesystem::path file = folder / name;
    if (name == kLotto10ArchiveName && !replaceable_by_delays(file))
      continue;
    replace_file(file, folder / kDelayTemporaryName,
                 format_delay_file(wheels[static_cast<std::size_t>(k)].delays),
                 one_wait ? Flush::kNone : Flush::kBytesOnly);
    written.push_back(name);
  }
  if (!one_wait || !flush_file_system(folder)) {
    // The wait failed where it exists: each file's bytes, then the names.
    for (const std::string& name : written) {
      if (one_wait)
        flush_existing_file(folder / name);
    }
    flush_folder(folder);
  }
  // Only now may the mark go: a power cut never leaves old, empty or cut delay files
  // without it. Its removal needs no wait of its own: if a cut undoes it, the next
  // start only rebuilds the same files again.
  std::error_code ignored;
  std::filesystem::remove(folder / kStaleDelaysFileName, ignored);
  return written;
}

std::vector<std::string> expected_delay_files(const std::filesystem::path& archive_file,
                                              const ArchiveFormat& archive) {
  std::vector<std::string> files;
  for (const WheelDelays& wheel : scan_archive(archive_file, archive))
    files.push_back(format_delay_file(wheel.delays));
  return files;
}

void mark_delay_files_stale(const std::filesystem::path& folder) {
  const std::filesystem::path mark = folder / kStaleDelaysFileName;
  std::error_code error;
  if (std::filesystem::exists(std::filesystem::symlink_status(mark, error)))
    return;
  // Empty: its name says everything. It gets it by a rename, which lasts on Windows
  // (write-through); elsewhere the journal's flush of the folder makes it last.
  replace_file(mark, folder / kStaleDelaysTemporaryName, "", Flush::kNone);
}

bool is_delay_file_text(std::string_view text) {
  int lines = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos)
      return false;  // cut short
    const std::string_view line = text.substr(start, end - start);
    const bool digits = !line.empty() && line.size() <= 6 &&
                        line.find_first_not_of("0123456789") == std::string_view::npos;
    if (!digits && line != "**")
      return false;
    ++lines;
    start = end + 1;
  }
  return lines == kHighestNumber;
}

bool delay_files_damaged(const std::filesystem::path& folder) {
  std::error_code error;
  auto there = [&](const std::string& name) {
    return std::filesystem::is_regular_file(folder / name, error);
  };
  const auto archive = select_lotto_archive(there(std::string(kLotto11ArchiveName)),
                                            there(std::string(kLotto10ArchiveName)));
  if (!archive)
    return false;
  bool any = false;
  bool missing = false;
  for (int k = 0; k < archive->wheels; ++k) {
    const std::filesystem::path file = folder / std::to_string(k);
    if (!there(std::to_string(k))) {
      missing = true;
      continue;
    }
    any = true;
    std::string text;
    try {
      text = read_small_file(file, kLargestDelayFile + 1);
    } catch (const std::exception&) {
      return true;
    }
    if (is_delay_file_text(text))
      continue;
    // A "10" beside "00" that is not a delay file of any kind is the ten-wheel
    // archive: the user's data, not damage.
    if (std::to_string(k) == kLotto10ArchiveName && !replaceable_by_delays(file))
      continue;
    return true;
  }
  return any && missing;
}

bool delay_files_need_rebuild(const std::filesystem::path& folder) {
  return delay_files_marked_stale(folder) || delay_files_damaged(folder);
}

bool delay_files_marked_stale(const std::filesystem::path& folder) {
  std::error_code error;
  return std::filesystem::exists(
      std::filesystem::symlink_status(folder / kStaleDelaysFileName, error));
}

}  // namespace trevanto
