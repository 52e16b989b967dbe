#include "acquire/results_text.h"

#include <algorithm>

#include "archive/ascii_text.h"

namespace trevanto {
namespace {

constexpr int kFirstYear = 1939;
constexpr std::size_t kShortestDateToken = 8;
constexpr int kLastYear = 2099;
constexpr int kValueCap = 1000000;  // far above any day, month, year or number

std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos)
      return parts;
    start = end + 1;
  }
}

// Replaces every " NAME " (a month name between two blanks), left to right, as
// std::string::find would find them. The name is looked for without its first blank:
// a page of numbers has a blank every few bytes, and a month's first letter seldom.
void replace_month(std::string& text, std::string_view from, std::string_view to) {
  const std::string_view name = from.substr(1);
  auto next = [&](std::size_t start) {
    for (std::size_t at = text.find(name, start + 1); at != std::string::npos;
         at = text.find(name, at + 1)) {
      if (text[at - 1] == ' ')
        return at - 1;
    }
    return std::string::npos;
  };
  std::size_t found = next(0);
  if (found == std::string::npos)
    return;
  std::string result;
  result.reserve(text.size());
  std::size_t start = 0;
  for (; found != std::string::npos; found = next(start)) {
    result.append(text, start, found - start);
    result += to;
    start = found + from.size();
  }
  result.append(text, start, std::string::npos);
  text = std::move(result);
}

}  // namespace

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

bool is_date_character(char c) {
  return is_digit(c) || c == '/' || c == '-';
}

int digits_value(std::string_view digits) {
  int value = 0;
  for (char c : digits) {
    if (!is_digit(c))
      continue;
    value = value * 10 + (c - '0');
    if (value > kValueCap)
      value = kValueCap;
  }
  return value;
}

std::string prepare_results_text(std::string_view text) {
  std::string prepared = ascii_upper(text);
  for (int month = 1; month <= 12; ++month) {
    std::string number = "/";
    number += two_digits(month);
    number += '/';
    replace_month(prepared, month_name(month), number);
  }
  if (!prepared.empty() && is_digit(prepared.back()))
    prepared += '\n';
  return prepared;
}

void to_text_positions(std::string_view text, std::string_view prepared,
                       std::vector<std::size_t*> positions) {
  std::size_t raw = 0;
  std::size_t at = 0;
  for (std::size_t* position : positions) {
    while (at < *position && at < prepared.size()) {
      const char c = raw < text.size() ? text[raw] : '\n';
      const char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
      if (upper == prepared[at] || raw >= text.size()) {
        ++raw;
        ++at;
        continue;
      }
      // A month name and its blanks (" gennaio ") became "/01/".
      const std::string_view replaced = prepared.substr(at, 4);
      const int month = replaced.size() == 4 && is_digit(replaced[1]) && is_digit(replaced[2])
                            ? digits_value(replaced.substr(1, 2))
                            : 0;
      if (month < 1 || month > 12) {
        ++raw;  // never happens for a text prepared from this one
        ++at;
        continue;
      }
      raw += month_name(month).size();
      at += replaced.size();
    }
    *position = std::min(raw, text.size());
  }
}

void to_text_positions(std::string_view text, std::string_view prepared,
                       std::vector<TextDraw>& draws) {
  std::vector<std::size_t*> positions;
  for (TextDraw& draw : draws) {
    positions.push_back(&draw.begin);
    positions.push_back(&draw.end);
  }
  to_text_positions(text, prepared, std::move(positions));
}

std::optional<DrawDate> read_date_token(std::string_view token) {
  // A day, a month and a year from 1939 with their separators: "1/1/1939" at least. Most
  // runs of a page are single numbers, answered here without splitting them.
  if (token.size() < kShortestDateToken)
    return std::nullopt;
  std::vector<std::string_view> parts = split(token, '-');
  if (parts.size() == 1)
    parts = split(token, '/');
  if (parts.size() != 3)
    return std::nullopt;
  for (std::string_view part : parts) {
    for (char c : part) {
      if (!is_digit(c))
        return std::nullopt;  // "9-01/2024" mixes the separators
    }
  }
  const DrawDate date{digits_value(parts[0]), digits_value(parts[1]), digits_value(parts[2])};
  if (date.year < kFirstYear || date.year > kLastYear)
    return std::nullopt;
  if (!is_calendar_date(date.day, date.month, date.year))
    return std::nullopt;
  return date;
}

std::size_t ForwardFinder::next(std::size_t from) {
  if (!searched_ || (found_ != std::string::npos && found_ < from)) {
    found_ = text_.find(word_, from);
    searched_ = true;
  }
  return found_;
}

int text_progress(std::size_t position, std::size_t length) {
  if (length == 0)
    return 0;
  if (position > length)
    position = length;
  return static_cast<int>(position * 100 / length);
}

}  // namespace trevanto
