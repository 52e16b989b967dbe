#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "archive/date_key.h"

namespace trevanto {

// The rollback journal that makes each import step all-or-nothing across its archives
// and the draw counter "14", even when the process is killed or the power goes.
//
// Before the first byte of an archive changes, the journal records what undoes the
// step and is flushed to disk; the archives and "14" are then written and flushed; the
// journal is removed last. Whoever finds a complete journal in the folder rolls the
// folder back to the state it records. A journal that is not complete (the power went
// while it was being written) is simply removed: nothing had changed yet.

inline constexpr const char* kJournalFileName = "trevanto.journal";
// Where the journal is written before it gets its name by a rename.
inline constexpr const char* kJournalTemporaryName = "trevanto.journal._2_";
// Where the record of the draws stored from texts ("trevanto.testi") is written before
// its rename: a temporary of the folder's like the others, removed when left.
inline constexpr const char* kTextDrawsTemporaryName = "trevanto.testi._2_";

// A record of the archive that a step replaces (a draw stored wrong), as it was.
struct ReplacedRecord {
  DateKey key = 0;
  std::string old_record;

  friend bool operator==(const ReplacedRecord&, const ReplacedRecord&) = default;
};

// How to take one archive back to its old state. An append is undone by cutting the
// file back to its old length (a torn half-record included). An insertion or a
// replacement rewrote the whole file in one rename: the file is either the old one or
// the old one plus the records `inserted` and with the records `replaced` changed,
// which are then taken out and put back.
struct ArchiveUndo {
  std::string name;  // the file name in the archive folder, as the folder spells it
  int record_length = 0;
  std::int64_t old_length = 0;
  std::vector<DateKey> inserted;  // empty for an append
  std::vector<ReplacedRecord> replaced{};

  friend bool operator==(const ArchiveUndo&, const ArchiveUndo&) = default;
};

// The old content of the draw counter, byte for byte.
struct CounterUndo {
  std::string name;
  std::string old_content;

  friend bool operator==(const CounterUndo&, const CounterUndo&) = default;
};

struct Journal {
  std::vector<ArchiveUndo> archives;
  std::optional<CounterUndo> counter;

  friend bool operator==(const Journal&, const Journal&) = default;
};

// The journal as a small text, closed by a checksum line, and back. parse_journal
// gives nothing for a text that is cut short or altered.
std::string format_journal(const Journal& journal);
std::optional<Journal> parse_journal(std::string_view text);

// Writes the journal into `folder` and flushes it with its name: its bytes are on the
// disk before a rename gives it its name (a write-through rename on Windows, where a
// new file's name may otherwise be lost although its bytes were flushed). Throws
// ArchiveError.
void write_journal(const std::filesystem::path& folder, const Journal& journal);

// Takes the files the journal names back to their old state, flushing each. Throws
// ArchiveError when a file is not in a state the journal can explain.
void roll_back(const std::filesystem::path& folder, const Journal& journal);

// What finishing an interrupted import found.
enum class Recovery { kNothingToDo, kRolledBack, kIncompleteJournalRemoved };

// Looks for a journal in `folder`: a complete one is rolled back, an incomplete one
// removed (an empty one is what a step that ended leaves where a removal did not last:
// nothing to do); the journal is then removed, together with temporary files a killed
// run may have left. Throws ArchiveError when the rollback fails (the
// journal is kept then, and no import may go on).
Recovery recover_interrupted_import(const std::filesystem::path& folder);

}  // namespace trevanto
