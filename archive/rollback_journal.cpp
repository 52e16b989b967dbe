/*
 * Writes, reads and replays an undo journal so that an interrupted import can be taken back. Per
 * archive, the journal holds its old length, the date keys inserted and the old text of each
 * replaced record, plus the counter's old bytes, and it closes with a checksum line that parsing
 * must match. At session start recover_interrupted_import replays a valid journal, then removes it
 * and any leftover temporary files. An archive is undone either by a cut back to its old length or
 * by a replacement written without the inserted records.
 */
#include "archive/rollback_journal.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>
#include <system_error>

#include "archive/archive_error.h"
#include "archive/checksum.h"
#include "archive/delay_files.h"
#include "archive/durable_file.h"
#include "archive/record_format.h"

namespace trevanto {
namespace {

constexpr std::string_view kFirstLine = "TREVANTO-JOURNAL 1";
constexpr std::string_view kLastWord = "fine";

// Two lowercase hex digits per byte, e.g. bytes 0x0A 0xFF give "0aff"; empty content becomes "-"
// so the field is never missing from its line.
std::string to_hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (const unsigned char c : bytes) {
    text += kDigits[c >> 4];
    text += kDigits[c & 15];
  }
  return text.empty() ? "-" : text;
}

std::optional<std::string> from_hex(std::string_view text) {
  if (text == "-")
    return std::string();
  if (text.size() % 2 != 0)
    return std::nullopt;
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data() + i, text.data() + i + 2, value, 16);
    // Both characters must be consumed: for "a-" parsing stops after one character and the text is
    // refused.
    if (error != std::errc() || end != text.data() + i + 2)
      return std::nullopt;
    bytes += static_cast<char>(value);
  }
  return bytes;
}

// A file name the journal may hold: no separator, nothing that leaves the folder.
bool plain_name(std::string_view name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of("/\\: \t\r\n") == std::string_view::npos;
}

std::string_view record_text(const std::string& bytes, std::int64_t index, int record_length) {
  // Record i starts at byte i * record_length, e.g. record 2 of a 109-byte archive starts at byte
  // 218; callers ask only for whole records inside the bytes read.
  return std::string_view(bytes).substr(static_cast<std::size_t>(index * record_length),
                                        static_cast<std::size_t>(record_length));
}

[[noreturn]] void cannot_roll_back(const std::filesystem::path& file, const std::string& why) {
  throw ArchiveError("Impossibile annullare l'aggiornamento interrotto sul file \"" +
                         path_text(file) + "\": " + why,
                     file);
}

// A record that may stand in an archive: its date, then digits, nothing that could
// break a journal line.
bool plain_record(std::string_view record, int record_length) {
  // The old record is read back as one space-delimited field, so the exact length check also
  // catches a record that a space split.
  return static_cast<int>(record.size()) == record_length &&
         parse_archive_date_text(record.substr(0, kDateTextLength)).has_value() &&
         std::all_of(record.begin() + kDateTextLength, record.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

// The rewritten file taken back: the inserted records out, the replaced ones as they
// were.
void roll_back_rewrite(const std::filesystem::path& folder, const ArchiveUndo& undo,
                       std::int64_t length) {
  const std::filesystem::path file = folder / undo.name;
  const auto grown = static_cast<std::int64_t>(undo.inserted.size()) * undo.record_length;
  // Two lengths are accepted: the old length plus all inserts, where the inserts must come out, or
  // the old length itself, where only replaced records may differ. E.g. with an old length of 1090
  // bytes and two 109-byte inserts, 1308 or 1090.
  const bool rewritten = length == undo.old_length + grown;
  if (!rewritten && length != undo.old_length)
    cannot_roll_back(file, "la lunghezza non corrisponde a quella registrata");
  const std::string bytes = read_small_file(file, static_cast<std::size_t>(length));
  std::vector<DateKey> inserted = rewritten ? undo.inserted : std::vector<DateKey>{};
  std::sort(inserted.begin(), inserted.end());
  std::string kept;
  kept.reserve(static_cast<std::size_t>(undo.old_length));
  // Dropping records is already a change; otherwise only a restored replacement makes a rewrite
  // necessary.
  bool changed = rewritten && grown > 0;
  for (std::int64_t i = 0; i < length / undo.record_length; ++i) {
    const std::string_view record = record_text(bytes, i, undo.record_length);
    const auto date = parse_archive_date_text(record.substr(0, kDateTextLength));
    if (date && std::binary_search(inserted.begin(), inserted.end(), date_key(*date)))
      continue;
    const auto replaced =
        std::find_if(undo.replaced.begin(), undo.replaced.end(),
                     [&](const ReplacedRecord& old) { return date && old.key == date_key(*date); });
    // A record already equal to its old text is copied as it stands, so a rollback run a second
    // time finds nothing to change.
    if (replaced != undo.replaced.end() && replaced->old_record != record) {
      kept += replaced->old_record;
      changed = true;
    } else {
      kept += record;
    }
  }
  // Any other total means the journal and the file disagree, and the file is left untouched.
  if (static_cast<std::int64_t>(kept.size()) != undo.old_length)
    cannot_roll_back(file, "le estrazioni da togliere non corrispondono a quelle registrate");
  if (!changed)
    return;
  // The kept bytes go to the shared archive temporary name and replace the archive at commit.
  ReplacementFile replacement(folder / std::string(kArchiveTemporaryName), file);
  replacement.write(kept);
  replacement.commit();
}

void roll_back_archive(const std::filesystem::path& folder, const ArchiveUndo& undo) {
  const std::filesystem::path file = folder / undo.name;
  std::error_code error;
  const auto size = std::filesystem::file_size(file, error);
  if (error)
    cannot_roll_back(file, system_reason(error));
  const auto length = static_cast<std::int64_t>(size);
  // Replaced records mean changes made in place, which only a full rewrite can undo, with or
  // without inserts.
  if (!undo.replaced.empty()) {
    roll_back_rewrite(folder, undo, length);
    return;
  }
  if (length == undo.old_length)
    return;
  if (undo.inserted.empty()) {
    // With no inserts and no replacements only the old length is known: a longer file is cut back
    // to it, and a shorter one cannot be restored.
    if (length < undo.old_length)
      cannot_roll_back(file, "il file è più corto di prima");
    cut_file(file, undo.old_length);
    return;
  }
  // Inserts are found by date key anywhere in the file rather than cut from its end; e.g. three
  // inserts in a 119-byte archive require exactly the old length plus 357 bytes.
  const auto grown = static_cast<std::int64_t>(undo.inserted.size()) * undo.record_length;
  if (length != undo.old_length + grown)
    cannot_roll_back(file, "la lunghezza non corrisponde a quella registrata");

  const std::string bytes = read_small_file(file, static_cast<std::size_t>(length));
  std::vector<DateKey> inserted = undo.inserted;
  std::sort(inserted.begin(), inserted.end());
  ReplacementFile replacement(folder / std::string(kArchiveTemporaryName), file);
  std::int64_t kept = 0;
  for (std::int64_t i = 0; i < length / undo.record_length; ++i) {
    const std::string_view record = record_text(bytes, i, undo.record_length);
    const auto date = parse_archive_date_text(record.substr(0, kDateTextLength));
    if (date && std::binary_search(inserted.begin(), inserted.end(), date_key(*date)))
      continue;
    replacement.write(record);
    ++kept;
  }
  // The kept records must add up to the old length, or the temporary file is never committed.
  if (kept * undo.record_length != undo.old_length)
    cannot_roll_back(file, "le estrazioni da togliere non corrispondono a quelle registrate");
  replacement.commit();
}

void roll_back_counter(const std::filesystem::path& folder, const CounterUndo& undo) {
  const std::filesystem::path file = folder / undo.name;
  std::error_code error;
  // A counter that already holds its old bytes is left alone; a missing one, or one whose
  // existence cannot be checked, is written anew.
  if (std::filesystem::exists(file, error) && read_small_file(file) == undo.old_content)
    return;
  replace_file(file, folder / std::string(kDrawCounterTemporaryName), undo.old_content);
}

void remove_leftover_temporaries(const std::filesystem::path& folder) {
  for (const std::string_view name :
       {kArchiveTemporaryName, kDrawCounterTemporaryName, std::string_view(kDelayTemporaryName),
        std::string_view(kJournalTemporaryName), std::string_view(kStaleDelaysTemporaryName),
        std::string_view(kTextDrawsTemporaryName)}) {
    std::error_code ignored;
    const std::filesystem::path file = folder / std::string(name);
    // symlink_status does not follow links, so only a regular file is removed, and a link or
    // folder under a temporary name stays; errors are ignored.
    if (std::filesystem::is_regular_file(std::filesystem::symlink_status(file, ignored)))
      std::filesystem::remove(file, ignored);
  }
}

}  // namespace

std::string format_journal(const Journal& journal) {
  // A full history inserts thousands of dates: written with to_chars, not a stream.
  std::string body(kFirstLine);
  body += '\n';
  // Appends decimal digits with no temporary string; 24 characters hold any 64-bit value.
  auto number = [&body](auto value) {
    char digits[24];
    body.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
  };
  for (const ArchiveUndo& undo : journal.archives) {
    body.reserve(body.size() + 64 + undo.inserted.size() * 9);
    body += "archivio " + undo.name + ' ';
    number(undo.record_length);
    body += ' ';
    number(undo.old_length);
    body += ' ';
    number(undo.inserted.size());
    for (const DateKey key : undo.inserted) {
      body += ' ';
      number(key);
    }
    body += '\n';
    // The records a replacement changes, whole, after their archive's line.
    for (const ReplacedRecord& replaced : undo.replaced) {
      body += "sostituito ";
      number(replaced.key);
      body += ' ' + replaced.old_record + '\n';
    }
  }
  if (journal.counter)
    body +=
        "contatore " + journal.counter->name + ' ' + to_hex(journal.counter->old_content) + '\n';
  // The sum covers every line from the header through the last data line, which is the span
  // parse_journal checks it over.
  const std::uint64_t sum = checksum(body);
  body += std::string(kLastWord) + ' ';
  number(sum);
  body += '\n';
  return body;
}

std::optional<Journal> parse_journal(std::string_view text) {
  // Searches from before the final newline; for "A\nfine 5\n" it finds index 1, so the body is
  // "A\n" and the last line is "fine 5".
  const auto last_line_start = text.rfind('\n', text.size() >= 2 ? text.size() - 2 : 0);
  // An empty text, one that does not end in a newline, or one with a single line is refused.
  if (text.empty() || text.back() != '\n' || last_line_start == std::string_view::npos)
    return std::nullopt;
  const std::string_view body = text.substr(0, last_line_start + 1);
  std::istringstream last(std::string(text.substr(last_line_start + 1)));
  std::string word;
  std::uint64_t sum = 0;
  // The checksum is verified before any data line is read, so a text that fails it is refused as a
  // whole.
  if (!(last >> word >> sum) || word != kLastWord || sum != checksum(body))
    return std::nullopt;

  std::istringstream lines{std::string(body)};
  std::string line;
  if (!std::getline(lines, line) || line != kFirstLine)
    return std::nullopt;
  Journal journal;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string kind;
    fields >> kind;
    if (kind == "archivio") {
      ArchiveUndo undo;
      std::size_t count = 0;
      if (!(fields >> undo.name >> undo.record_length >> undo.old_length >> count) ||
          !plain_name(undo.name) || undo.record_length <= 0 || undo.old_length < 0)
        return std::nullopt;
      for (std::size_t i = 0; i < count; ++i) {
        DateKey key = 0;
        if (!(fields >> key))
          return std::nullopt;
        undo.inserted.push_back(key);
      }
      journal.archives.push_back(std::move(undo));
    } else if (kind == "sostituito") {
      ReplacedRecord replaced;
      // A sostituito line belongs to the latest archivio line and must be one whole record of that
      // archive's length.
      if (journal.archives.empty() || !(fields >> replaced.key >> replaced.old_record) ||
          !plain_record(replaced.old_record, journal.archives.back().record_length))
        return std::nullopt;
      journal.archives.back().replaced.push_back(std::move(replaced));
    } else if (kind == "contatore") {
      std::string name;
      std::string hex;
      if (!(fields >> name >> hex) || !plain_name(name))
        return std::nullopt;
      const auto content = from_hex(hex);
      if (!content)
        return std::nullopt;
      journal.counter = CounterUndo{name, *content};
    } else {
      return std::nullopt;
    }
  }
  return journal;
}

void write_journal(const std::filesystem::path& folder, const Journal& journal) {
  replace_file(folder / kJournalFileName, folder / kJournalTemporaryName, format_journal(journal));
}

void roll_back(const std::filesystem::path& folder, const Journal& journal) {
  for (const ArchiveUndo& undo : journal.archives)
    roll_back_archive(folder, undo);
  if (journal.counter)
    roll_back_counter(folder, *journal.counter);
}

Recovery recover_interrupted_import(const std::filesystem::path& folder) {
  const std::filesystem::path file = folder / kJournalFileName;
  std::error_code error;
  const auto status = std::filesystem::symlink_status(file, error);
  // Only a missing name means there is no journal; any other entry under the name goes on to be
  // read.
  if (status.type() == std::filesystem::file_type::not_found) {
    remove_leftover_temporaries(folder);
    return Recovery::kNothingToDo;
  }
  const std::string text = read_small_file(file);
  const auto journal = parse_journal(text);
  // A journal that fails to parse is not replayed, but it is still removed below.
  if (journal)
    roll_back(folder, *journal);
  // No wait for the disk: should a cut bring the journal back, the next start takes
  // back again what is already taken back, and the first import that writes a journal
  // of its own makes this removal durable with it.
  remove_file(file);
  remove_leftover_temporaries(folder);
  if (text.empty())
    return Recovery::kNothingToDo;
  return journal ? Recovery::kRolledBack : Recovery::kIncompleteJournalRemoved;
}

}  // namespace trevanto
