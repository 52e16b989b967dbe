#include "acquire/tolerant_reading.h"

#include <algorithm>
#include <optional>

#include "acquire/results_text.h"
#include "archive/record_format.h"

// The tolerant reading of a SuperEnalotto results page: six numbers on one line, then
// the Jolly and the SuperStar, each with its label.

namespace trevanto {
namespace {

// How far after the six numbers the Jolly and SuperStar labels are looked for.
constexpr std::size_t kLabelTokens = 16;
constexpr std::size_t kLabelBytes = 200;

// Between two of the six SuperEnalotto numbers. A line break is allowed only after a
// comma or a dash ("27,\n50"): numbers merely on separate lines may be a table.
bool joins_six_numbers(std::string_view separator) {
  if (separator.empty())
    return false;
  if (has_line_break(separator)) {
    const std::size_t line_end = separator.find_first_of("\r\n");
    const std::string_view before = trim_blanks(separator.substr(0, line_end));
    std::string_view after = separator.substr(line_end);
    while (!after.empty() && (after.front() == '\r' || after.front() == '\n'))
      after.remove_prefix(1);
    return (before == "," || is_dash(before)) && !has_line_break(after) &&
           trim_blanks(after).empty();
  }
  const std::string_view core = trim_blanks(separator);
  return core.empty() || is_dash(core) || core == "," || core == ";";
}

// Between a label (Jolly, SuperStar) and its number.
bool joins_label(std::string_view separator) {
  if (has_line_break(separator))
    return false;
  const std::string_view core = trim_blanks(separator);
  return core.empty() || core == ":" || is_dash(core);
}

enum class Label { kNone, kJolly, kSuperStar };

// A number with its label after it in parentheses: "12 (Jolly)", "45 (Superstar)".
Label labelled_number(const TokenizedText& reader, std::size_t k) {
  const auto& tokens = reader.tokens();
  if (k + 1 >= tokens.size() || !tokens[k].number || trim_blanks(reader.separator(k, k + 1)) != "(")
    return Label::kNone;
  if (reader.upper(k + 1) == "JOLLY")
    return Label::kJolly;
  if (reader.upper(k + 1) == "SUPERSTAR" ||
      (reader.upper(k + 1) == "SUPER" && k + 2 < tokens.size() && reader.upper(k + 2) == "STAR"))
    return Label::kSuperStar;
  return Label::kNone;
}

// The indexes of six numbers starting at token `i`, or nothing.
std::optional<std::vector<std::size_t>> six_numbers_at(const TokenizedText& reader, std::size_t i) {
  const auto& tokens = reader.tokens();
  if (!tokens[i].number)
    return std::nullopt;
  if (i > 0 && tokens[i - 1].number && joins_six_numbers(reader.separator(i - 1, i))) {
    return std::nullopt;  // inside a longer run of numbers
  }
  std::vector<std::size_t> six{i};
  std::size_t j = i;
  while (six.size() < kSuperEnalottoSix) {
    const std::size_t next = j + 1;
    if (next >= tokens.size())
      return std::nullopt;
    if (tokens[next].number && joins_six_numbers(reader.separator(j, next))) {
      six.push_back(next);
      j = next;
    } else if (six.size() == kSuperEnalottoSix - 1 && reader.upper(next) == "E" &&
               next + 1 < tokens.size() && tokens[next + 1].number &&
               blanks_only(reader.separator(j, next)) &&
               blanks_only(reader.separator(next, next + 1))) {
      six.push_back(next + 1);  // "... 73 e 79"
      j = next + 1;
    } else if (six.size() == kSuperEnalottoSix - 1 &&
               (reader.upper(next) == "E" || reader.upper(next) == "ED") &&
               next + 2 < tokens.size() && reader.upper(next + 1) == "IL" &&
               tokens[next + 2].number && blanks_only(reader.separator(j, next)) &&
               blanks_only(reader.separator(next, next + 1)) &&
               blanks_only(reader.separator(next + 1, next + 2))) {
      six.push_back(next + 2);  // "... 73 ed il 79"
      j = next + 2;
    } else {
      return std::nullopt;
    }
  }
  if (j + 1 < tokens.size() && tokens[j + 1].number &&
      joins_six_numbers(reader.separator(j, j + 1)) &&
      labelled_number(reader, j + 1) == Label::kNone) {
    return std::nullopt;  // more than six
  }
  return six;
}

struct Labels {
  std::optional<int> jolly;
  std::optional<int> superstar;
  std::size_t last_used = 0;  // the last token they take
};

// The Jolly and the SuperStar shortly after the six numbers ending at token `after`,
// each its first mention: "Jolly 12", "SuperStar: 45", or "12 (Jolly)".
Labels labels_after(const TokenizedText& reader, std::size_t after) {
  const auto& tokens = reader.tokens();
  Labels labels;
  labels.last_used = after;
  // Labels after their numbers: "…, 71, 12 (Jolly), 45 (Superstar)".
  for (std::size_t k = after + 1; k < tokens.size() && k <= after + 6; ++k) {
    const Label label = labelled_number(reader, k);
    if (label == Label::kNone)
      continue;
    std::optional<int>& slot = label == Label::kJolly ? labels.jolly : labels.superstar;
    if (!slot) {
      slot = tokens[k].value;
      labels.last_used = std::max(labels.last_used, k + 1);
    }
  }
  for (std::size_t k = after + 1; k < tokens.size() && k <= after + kLabelTokens &&
                                  tokens[k].begin - tokens[after].end <= kLabelBytes;
       ++k) {
    if (tokens[k].number && six_numbers_at(reader, k))
      break;  // the next draw
    std::size_t label_end = k;
    bool is_jolly = reader.upper(k) == "JOLLY";
    bool is_superstar = reader.upper(k) == "SUPERSTAR";
    if (reader.upper(k) == "SUPER" && k + 1 < tokens.size() && reader.upper(k + 1) == "STAR" &&
        blanks_only(reader.separator(k, k + 1))) {
      is_superstar = true;
      label_end = k + 1;
    }
    if (!is_jolly && !is_superstar)
      continue;
    const std::size_t value = label_end + 1;
    if (value >= tokens.size() || !tokens[value].number ||
        !joins_label(reader.separator(label_end, value))) {
      continue;
    }
    std::optional<int>& slot = is_jolly ? labels.jolly : labels.superstar;
    if (!slot) {
      slot = tokens[value].value;
      labels.last_used = std::max(labels.last_used, value);
    }
    k = value;
  }
  return labels;
}

}  // namespace

std::vector<FoundDraw> find_super_enalotto_draws(const TokenizedText& reader) {
  const auto& tokens = reader.tokens();
  std::vector<FoundDraw> draws;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const auto six = six_numbers_at(reader, i);
    if (!six)
      continue;
    std::vector<int> numbers;
    for (std::size_t index : *six)
      numbers.push_back(tokens[index].value);
    if (!distinct_draw_numbers(numbers))
      continue;

    // The two labels, each with its number, shortly after the six.
    const Labels labels = labels_after(reader, six->back());
    if (!labels.jolly || !labels.superstar)
      continue;
    const int jolly = *labels.jolly;
    const int superstar = *labels.superstar;
    if (jolly < 1 || jolly > kHighestNumber || superstar < 1 || superstar > kHighestNumber ||
        std::find(numbers.begin(), numbers.end(), jolly) != numbers.end()) {
      continue;
    }
    FoundDraw draw;
    for (int n : numbers)
      draw.numbers.push_back(two_digits(n));
    draw.numbers.push_back(two_digits(jolly));
    draw.numbers.push_back(two_digits(superstar));
    draw.begin = tokens[i].begin;
    draw.end = tokens[labels.last_used].end;
    draws.push_back(std::move(draw));
    i = labels.last_used;
  }
  return draws;
}

}  // namespace trevanto
