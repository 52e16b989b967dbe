/*
 * Reads, grows, formats and writes the one number of the draw counter file. parse_draw_counter()
 * looks only at the text before the first line end, with blanks and tabs trimmed.
 * read_draw_counter() passes it a whole small file, and write_draw_counter() writes
 * format_draw_counter()'s text as a whole-file replacement.
 */
#include "archive/draw_counter.h"

#include <charconv>
#include <limits>
#include <string>

#include "archive/archive_error.h"
#include "archive/durable_file.h"

namespace trevanto {

std::int64_t parse_draw_counter(const std::string& content, const std::filesystem::path& file) {
  // With no CR or LF, find_first_of gives npos and substr keeps the whole content.
  const std::string_view line = std::string_view(content).substr(0, content.find_first_of("\r\n"));
  const auto first = line.find_first_not_of(" \t");
  const auto last = line.find_last_not_of(" \t");
  std::int64_t value = 0;
  if (first != std::string_view::npos) {
    const std::string_view digits = line.substr(first, last - first + 1);
    // from_chars must use every trimmed character, so "12 3" stops after "12" and is rejected; a
    // sign, a negative value or one too large for int64 also throws.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error == std::errc() && end == digits.data() + digits.size() && value >= 0)
      return value;
  }
  throw ArchiveError(
      "Il contatore delle estrazioni \"" + path_text(file) + "\" non contiene un numero valido",
      file);
}

std::int64_t read_draw_counter(const std::filesystem::path& file) {
  return parse_draw_counter(read_small_file(file), file);
}

std::int64_t grown_draw_counter(std::int64_t value, std::int64_t added,
                                const std::filesystem::path& file) {
  // Checked before adding, so the sum never overflows: at the largest value, adding 1 throws.
  if (added > std::numeric_limits<std::int64_t>::max() - value) {
    throw ArchiveError("Il contatore delle estrazioni \"" + path_text(file) +
                           "\" ha raggiunto il valore più alto che può contenere",
                       file);
  }
  return value + added;
}

std::string format_draw_counter(std::int64_t value) {
  // The value 42 gives " 42" CR LF.
  std::string line(1, ' ');
  line.append(std::to_string(value));
  line.append("\r\n");
  return line;
}

void write_draw_counter(const std::filesystem::path& file, const std::filesystem::path& temporary,
                        std::int64_t value, Flush flush) {
  replace_file(file, temporary, format_draw_counter(value), flush);
}

}  // namespace trevanto
