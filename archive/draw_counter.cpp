#include "archive/draw_counter.h"

#include <charconv>
#include <fstream>
#include <iterator>
#include <string>

#include "archive/archive_error.h"
#include "archive/durable_file.h"

namespace trevanto {

std::int64_t read_draw_counter(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in)
    throw ArchiveError("Impossibile leggere il file \"" + file.string() + "\"", file);
  const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad())
    throw ArchiveError("Impossibile leggere il file \"" + file.string() + "\"", file);

  const std::string_view line = std::string_view(content).substr(0, content.find_first_of("\r\n"));
  const auto first = line.find_first_not_of(" \t");
  const auto last = line.find_last_not_of(" \t");
  std::int64_t value = 0;
  if (first != std::string_view::npos) {
    const std::string_view digits = line.substr(first, last - first + 1);
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error == std::errc() && end == digits.data() + digits.size() && value >= 0)
      return value;
  }
  throw ArchiveError(
      "Il contatore delle estrazioni \"" + file.string() + "\" non contiene un numero valido",
      file);
}

void write_draw_counter(const std::filesystem::path& file, const std::filesystem::path& temporary,
                        std::int64_t value) {
  std::string line = " ";
  line += std::to_string(value);
  line += "\r\n";
  replace_file(file, temporary, line);
}

}  // namespace trevanto
