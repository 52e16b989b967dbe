#pragma once

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "unattended/rome_time.h"

namespace trevanto {

// What the unattended runs of one archive folder remember between them: when the last
// one ran and how it went, until when the server asked not to be asked, since when
// the downloads fail, and which notices were already given (never twice).
struct AutoState {
  std::optional<Moment> last_run;
  std::string last_outcome;             // one line, as "schedule status" shows it
  std::optional<Moment> not_before;     // no request before then (Retry-After, a 403)
  std::optional<Moment> failing_since;  // the first of the failures since the last success
  std::string last_failure;             // why the last download failed
  bool failure_said = false;            // the notice of two days of failures was given
  bool address_said = false;            // the notice "the address may have changed" was given
  std::set<std::string> said;           // overdue draws already said: "lotto 20260818"
  bool operator==(const AutoState&) const = default;
};

// The state file's text: "name value" lines, the folder it belongs to first.
std::string format_auto_state(const AutoState& state, const std::filesystem::path& folder);

// The state of a file's text; nothing when the text is damaged or another folder's.
std::optional<AutoState> parse_auto_state(std::string_view text,
                                          const std::filesystem::path& folder);

// The state file of an archive folder in `state_folder`, and the log of every run.
std::filesystem::path auto_state_file(const std::filesystem::path& state_folder,
                                      const std::filesystem::path& archive_folder);
inline constexpr const char* kAutoLogName = "auto.log";
inline constexpr std::size_t kAutoLogLines = 200;

// Reads the state of `archive_folder`; a damaged or foreign file is set aside (renamed
// with ".scartato") and said in `log`, and the runs start afresh: it never blocks one.
AutoState read_auto_state(const std::filesystem::path& state_folder,
                          const std::filesystem::path& archive_folder,
                          std::vector<std::string>& log);

// Replaces the state file whole (temporary name, flushed, renamed). Throws ArchiveError.
void write_auto_state(const std::filesystem::path& state_folder,
                      const std::filesystem::path& archive_folder, const AutoState& state);

// Adds the lines, each after the moment and the folder, to the log, of which only the
// newest kAutoLogLines are kept. A log that cannot be written is no reason to fail.
void append_auto_log(const std::filesystem::path& state_folder,
                     const std::filesystem::path& archive_folder, Moment now,
                     const std::vector<std::string>& lines);

}  // namespace trevanto
