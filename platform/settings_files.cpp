/*
 * Reads and writes the line-per-value settings files. read_settings_values loads a bounded file,
 * converts non-UTF-8 text to UTF-8 on Windows, rejects NUL bytes and yields one trimmed, unquoted
 * value per line. read_cau, read_config and read_history_address pick those values by position.
 * The format functions build CR LF text, which write_settings_file hands to replace_file,
 * converted to Windows-1252 on Windows.
 */
#include "platform/settings_files.h"

#include <algorithm>
#include <cctype>

#include "archive/archive_error.h"
#include "archive/ascii_text.h"
#include "archive/durable_file.h"
#include "platform/ansi_text.h"

namespace trevanto {
namespace {

// Trims blanks and tabs, then one pair of enclosing quotes: '  "C:\a, b"  ' gives C:\a, b, and
// '""' gives an empty value. A lone quote stays, since both ends must be quotes.
std::string clean_value(std::string_view line) {
  const auto first = line.find_first_not_of(" \t");
  if (first == std::string_view::npos)
    return {};
  const auto last = line.find_last_not_of(" \t");
  std::string_view value = line.substr(first, last - first + 1);
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
    value = value.substr(1, value.size() - 2);
  }
  return std::string(value);
}

}  // namespace

std::vector<std::string> read_settings_values(const std::filesystem::path& file) {
  // Settings are a few short lines; a file that is much larger is not one of ours.
  constexpr std::size_t kLargestSettingsFile = 64 * 1024;
  std::string raw = read_small_file(file, kLargestSettingsFile);
  // On Windows the file is in the ANSI code page, as the other programs of the
  // family write it; one brought from Linux (valid UTF-8) is taken as it is.
#ifdef _WIN32
  if (!is_valid_utf8(raw))
    raw = windows_1252_to_utf8(raw);
#endif
  const std::string& content = raw;
  if (content.find('\0') != std::string::npos) {
    throw ArchiveError(
        "Il file \"" + path_text(file) + "\" è danneggiato: contiene caratteri nulli", file);
  }

  std::vector<std::string> values;
  std::size_t start = 0;
  // A final newline adds no empty value: "True\r\nFalse\r\n" gives two values. "a\n\nb" gives
  // three, with an empty middle one, so later values keep their positions.
  while (start < content.size()) {
    std::size_t end = content.find('\n', start);
    if (end == std::string::npos)
      end = content.size();
    std::string_view line(content.data() + start, end - start);
    // Dropping one CR makes CR LF and LF-only files read alike.
    if (!line.empty() && line.back() == '\r')
      line.remove_suffix(1);
    values.push_back(clean_value(line));
    start = end + 1;
  }
  return values;
}

bool is_true_value(const std::string& value) {
  return equal_ignoring_ascii_case(value, "true");
}

CauSettings read_cau(const std::filesystem::path& file) {
  const auto values = read_settings_values(file);
  // Lines past the fourth are ignored.
  if (values.size() < 4) {
    throw ArchiveError("Il file \"" + path_text(file) + "\" è incompleto: servono quattro righe",
                       file);
  }
  return CauSettings{is_true_value(values[0]), is_true_value(values[1]), is_true_value(values[2]),
                     is_true_value(values[3])};
}

std::optional<std::string> read_history_address(const std::filesystem::path& file) {
  std::error_code error;
  // Only a file known not to exist gives nothing. If the existence check itself fails, the read
  // below runs and throws its own error.
  if (!std::filesystem::exists(file, error) && !error)
    return std::nullopt;
  const auto values = read_settings_values(file);
  if (values.empty() || values[0].empty())
    return std::nullopt;
  return values[0];
}

ConfigSettings read_config(const std::filesystem::path& file) {
  const auto values = read_settings_values(file);
  if (values.empty()) {
    throw ArchiveError("Il file \"" + path_text(file) + "\" è vuoto", file);
  }
  ConfigSettings config;
  // The folder is set only when a second line exists, so a one-line file leaves it unset rather
  // than empty.
  config.companion_token = values[0];
  if (values.size() >= 2)
    config.archive_folder = values[1];
  return config;
}

std::string format_cau(const CauSettings& settings) {
  std::string text;
  for (bool state : {settings.elimina, settings.avvia, settings.autoacq, settings.chkchiudi}) {
    text += state ? "True\r\n" : "False\r\n";
  }
  return text;
}

std::string format_config(const std::vector<std::string>& tokens, const std::string& folder) {
  std::string text;
  // The empty first line keeps the folder on the second line, where read_config reads it.
  if (tokens.empty())
    text += "\r\n";
  for (const auto& token : tokens)
    text += token + "\r\n";
  text += folder + "\r\n";
  return text;
}

void write_settings_file(const std::filesystem::path& file, const std::string& content) {
  std::filesystem::path temporary = file;
  // The temporary name adds a suffix to the whole file name: config becomes config._2_.
  temporary += "._2_";
#ifdef _WIN32
  const auto ansi = utf8_to_windows_1252(content);
  if (!ansi) {
    throw ArchiveError("Impossibile salvare \"" + path_text(file) +
                           "\": contiene caratteri che le impostazioni di Windows (codifica "
                           "Windows-1252) non possono contenere. Scegliere una cartella con un "
                           "nome diverso.",
                       file);
  }
  replace_file(file, temporary, *ansi);
#else
  replace_file(file, temporary, content);
#endif
}

}  // namespace trevanto
