/*
 * Keeps a folder's notes of draws stored from a text in a checksummed file. The file holds a
 * header line, then one "archive record seconds" line per note. Reading treats a missing or
 * damaged file as having no notes. Adding merges the new notes into those read, keeps the newest
 * kKeptNotes and replaces the file whole.
 */
#include "import/text_draw_record.h"

#include <algorithm>
#include <charconv>
#include <sstream>

#include "archive/archive_error.h"
#include "archive/checked_text.h"
#include "archive/durable_file.h"
#include "archive/rollback_journal.h"

namespace trevanto {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kFirstLine = "TREVANTO-TESTI 1";
constexpr std::size_t kKeptNotes = 400;
constexpr std::size_t kLargestRecordFile = 256 * 1024;

// Only non-empty words of digits and capital letters pass, so a note written with spaces or other
// characters makes the whole record read as damaged.
bool plain_word(std::string_view word) {
  return !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z');
  });
}

std::string format_notes(const std::vector<TextDrawNote>& notes) {
  std::string text(kFirstLine);
  text += '\n';
  for (const TextDrawNote& note : notes)
    text += note.archive + ' ' + note.record + ' ' + std::to_string(note.when) + '\n';
  return closed_with_checksum(std::move(text));
}

// A bad checksum, a wrong header or any unparsable line rejects the whole file, not just that
// line.
std::optional<std::vector<TextDrawNote>> parse_notes(std::string_view text) {
  const std::optional<std::string_view> body = checked_body(text);
  if (!body)
    return std::nullopt;
  std::istringstream lines{std::string(*body)};
  std::string line;
  if (!std::getline(lines, line) || line != kFirstLine)
    return std::nullopt;
  std::vector<TextDrawNote> notes;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    TextDrawNote note;
    if (!(fields >> note.archive >> note.record >> note.when) || !plain_word(note.archive) ||
        !plain_word(note.record))
      return std::nullopt;
    notes.push_back(std::move(note));
  }
  return notes;
}

}  // namespace

std::vector<TextDrawNote> noted_text_draws(const fs::path& folder) {
  std::error_code error;
  if (!fs::exists(folder / kTextDrawsFileName, error))
    return {};
  // A read that throws ArchiveError counts as no notes, the same as a damaged body.
  try {
    return parse_notes(read_small_file(folder / kTextDrawsFileName, kLargestRecordFile))
        .value_or(std::vector<TextDrawNote>{});
  } catch (const ArchiveError&) {
    return {};
  }
}

void note_text_draws(const fs::path& folder, const std::vector<TextDrawNote>& added) {
  if (added.empty())
    return;
  // The new notes are merged into the record as read, so a damaged record is replaced by only the
  // new notes.
  std::vector<TextDrawNote> notes = noted_text_draws(folder);
  const std::size_t before = notes.size();
  // A draw noted already (a run cut after its notes, done again) keeps its one note.
  for (const TextDrawNote& note : added) {
    if (!came_from_a_text(notes, note.archive, note.record))
      notes.push_back(note);
  }
  // Nothing new was added, so the file is left untouched.
  if (notes.size() == before)
    return;
  // The oldest notes go from the front: with 405 notes, the first 5 are dropped and 400 remain.
  if (notes.size() > kKeptNotes)
    notes.erase(notes.begin(), notes.end() - static_cast<std::ptrdiff_t>(kKeptNotes));
  replace_file(folder / kTextDrawsFileName, folder / kTextDrawsTemporaryName, format_notes(notes));
}

bool came_from_a_text(const std::vector<TextDrawNote>& notes, std::string_view archive,
                      std::string_view record) {
  return std::any_of(notes.begin(), notes.end(), [&](const TextDrawNote& note) {
    return note.archive == archive && note.record == record;
  });
}

}  // namespace trevanto
