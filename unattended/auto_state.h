#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "archive/date_key.h"
#include "unattended/rome_time.h"

namespace trevanto {

// What the unattended runs of one archive folder remember between them: when they ran
// and how it went, until when the server asked not to be asked, since when the
// downloads fail, which notices were already given (never twice), and what the saved
// copy of the official history holds, so a run answered 304 need not read it.
struct AutoState {
  std::optional<Moment> last_run;
  std::string last_outcome;            // one line, as "schedule status" shows it
  std::optional<Moment> last_success;  // the last run the server answered
  std::optional<Moment> last_failure_at;
  std::string last_failure;             // why the last run failed
  std::optional<Moment> not_before;     // no request before then (Retry-After, a 403)
  std::optional<Moment> waited_from;    // when that wait was asked
  std::optional<Moment> failing_since;  // the first of the failures since the last success
  bool failure_said = false;            // the notice of two days of failures was given
  bool address_said = false;            // the notice "the address may have changed" was given
  // Per game ("lotto", "superenalotto"): every missing draw up to this date was said.
  std::map<std::string, DateKey> said_up_to;
  std::set<std::string> said;  // other notices given once: "conflitto 3 20260818"
  // The saved copy of the history: its checksum and its draws' dates, in short.
  std::string copy_checksum;
  std::string copy_dates;
  bool operator==(const AutoState&) const = default;
};

// The draws' dates of a history, in short (each as the days since the one before, one
// character each), and back.
std::string short_dates(const std::vector<DateKey>& keys);
std::vector<DateKey> dates_of_short(std::string_view text);

// The state file's text: "name value" lines, the folder it belongs to first.
std::string format_auto_state(const AutoState& state, const std::filesystem::path& folder);

// The state of a file's text; nothing when the text is damaged or another folder's.
std::optional<AutoState> parse_auto_state(std::string_view text,
                                          const std::filesystem::path& folder);

// The folder as the state knows it: absolute, with "." and ".." and links resolved and
// no trailing separator, so that "DIR", "DIR/" and "./DIR" are one folder.
std::filesystem::path state_folder_key(const std::filesystem::path& archive_folder);

// Sixteen hex digits that name the folder (its key's checksum): its state file and its
// schedule are named by them.
std::string folder_id(const std::filesystem::path& archive_folder);

// The state file of an archive folder in `state_folder`, and the log of every run.
std::filesystem::path auto_state_file(const std::filesystem::path& state_folder,
                                      const std::filesystem::path& archive_folder);
inline constexpr const char* kAutoLogName = "auto.log";
inline constexpr std::size_t kAutoLogLines = 200;

// What reading the state found.
struct ReadState {
  AutoState state;
  // The file was there but damaged or another program's: set aside, the runs start
  // afresh (and must not say again what the lost state had said).
  bool lost = false;
};

// Reads the state of `archive_folder`; a damaged or foreign file is set aside (renamed
// with ".scartato") and said in `log`: it never blocks a run.
ReadState read_auto_state(const std::filesystem::path& state_folder,
                          const std::filesystem::path& archive_folder,
                          std::vector<std::string>& log);

// Replaces the state file whole (temporary name, flushed, renamed). Throws ArchiveError.
void write_auto_state(const std::filesystem::path& state_folder,
                      const std::filesystem::path& archive_folder, const AutoState& state);

// Adds the lines, each after the moment and the folder, to the log, of which only the
// newest kAutoLogLines are kept; a log grown too large (written by something else) is
// read from its end. A log that cannot be written is no reason to fail.
void append_auto_log(const std::filesystem::path& state_folder,
                     const std::filesystem::path& archive_folder, Moment now,
                     const std::vector<std::string>& lines);

// Removes what killed runs left in a folder of the runs (temporary copies of the
// history, of the state, of the log), once they are older than a run can take (by the
// files' own clock).
void remove_stale_temporaries(const std::filesystem::path& folder);

}  // namespace trevanto
