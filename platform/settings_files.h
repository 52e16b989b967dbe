#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace trevanto {

// The two settings files kept in the working folder, as text with CR LF line ends.
//
// "cau": four lines, each "True" or "False": ELIMINA, AVVIA, autoacq, chkchiudi.
// "config": the companion program's token (or an empty line), then the archive folder.
//
// Each value is its whole line: a folder whose path holds a comma must come back as it
// was written. Blanks around a value and one pair of enclosing double quotes are
// removed; nothing else is interpreted.

inline constexpr const char* kCauFileName = "cau";
inline constexpr const char* kConfigFileName = "config";

struct CauSettings {
  bool elimina = false;
  bool avvia = false;
  bool autoacq = false;
  bool chkchiudi = false;

  friend bool operator==(const CauSettings&, const CauSettings&) = default;
};

struct ConfigSettings {
  std::string companion_token;                // the raw first value, as stored
  std::optional<std::string> archive_folder;  // nothing when the file has one line only
};

// The values of a settings file, one per line. Throws ArchiveError when the file is
// missing or unreadable.
std::vector<std::string> read_settings_values(const std::filesystem::path& file);

// Throws ArchiveError when "cau" is missing, unreadable or shorter than four lines.
CauSettings read_cau(const std::filesystem::path& file);

// Throws ArchiveError when "config" is missing, unreadable or empty.
ConfigSettings read_config(const std::filesystem::path& file);

// True for the word True in any letter case; False, an empty line or anything else
// counts as false.
bool is_true_value(const std::string& value);

std::string format_cau(const CauSettings& settings);

// `tokens` holds the tokens of the ticked companion boxes in box order (normally at
// most one); an empty list writes an empty first line.
std::string format_config(const std::vector<std::string>& tokens, const std::string& folder);

// Kept apart from "cau" and "config", whose formats other programs read: the address
// the window downloads the official Lotto history from, on the first line.
inline constexpr const char* kHistoryAddressFileName = "storico.indirizzo";

// The address set in that file; nothing when the file is missing or its first line
// empty (the operator's address then). Throws ArchiveError when it cannot be read.
std::optional<std::string> read_history_address(const std::filesystem::path& file);

// Replace the file in one step, so a failure never leaves half a settings file.
void write_settings_file(const std::filesystem::path& file, const std::string& content);

}  // namespace trevanto
