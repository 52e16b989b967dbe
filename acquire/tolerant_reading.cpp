#include "acquire/tolerant_reading.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <map>
#include <set>
#include <tuple>

#include "acquire/results_text.h"
#include "archive/record_format.h"

namespace trevanto {
namespace {

// How far before a draw its date may stand, and how far apart the wheels of one draw.
constexpr std::size_t kDateWindow = 300;
constexpr std::size_t kWheelGap = 600;
// How far after the six numbers the Jolly and SuperStar labels are looked for.
constexpr std::size_t kLabelTokens = 16;
constexpr std::size_t kLabelBytes = 200;
// How much of a date's line before it is read for parentheses and announcing words.
constexpr std::size_t kLineContext = 200;

// A run of letters (a word) or of digits (a number) of the text. Kept small: a text of
// 16 MiB may hold millions of them. Its letters in capitals are read from the
// reader's upper-case copy of the text.
struct Token {
  std::uint32_t begin = 0;
  std::uint32_t end = 0;
  int value = 0;
  bool number = false;
  std::size_t size() const { return end - begin; }
};

// The code point at `pos` and its length in bytes; a stray byte stands for itself.
std::pair<char32_t, std::size_t> decode(std::string_view text, std::size_t pos) {
  const auto byte = static_cast<unsigned char>(text[pos]);
  std::size_t length = byte < 0x80 ? 1 : byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
  if (pos + length > text.size())
    length = 1;
  char32_t point = length == 1 ? byte : byte & (0x3F >> (length - 1));
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[pos + i]);
    if ((next & 0xC0) != 0x80)
      return {byte, 1};
    point = (point << 6) | (next & 0x3F);
  }
  return {point, length};
}

bool is_letter(char32_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
         (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7);
}

// Calls `take(begin, end, all_digits)` for every token of the text, in order.
template <typename Take>
void for_each_token(std::string_view text, Take take) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    auto [point, length] = decode(text, pos);
    const bool digit = point >= '0' && point <= '9';
    if (!digit && !is_letter(point)) {
      pos += length;
      continue;
    }
    const std::size_t begin = pos;
    bool all_digits = true;
    while (pos < text.size()) {
      std::tie(point, length) = decode(text, pos);
      const bool d = point >= '0' && point <= '9';
      if (!d && !is_letter(point))
        break;
      all_digits = all_digits && d;
      pos += length;
    }
    take(begin, pos, all_digits);
  }
}

std::vector<Token> tokenize(std::string_view text) {
  // Counted first, so the list is allocated once at its exact size.
  std::size_t count = 0;
  for_each_token(text, [&](std::size_t, std::size_t, bool) { ++count; });
  std::vector<Token> tokens;
  tokens.reserve(count);
  for_each_token(text, [&](std::size_t begin, std::size_t end, bool all_digits) {
    Token token{static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(end), 0, all_digits};
    if (all_digits)
      token.value = digits_value(text.substr(begin, end - begin));
    tokens.push_back(token);
  });
  return tokens;
}

std::string ascii_upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

// Separators between tokens. Blanks are spaces, tabs and no-break spaces.
bool has_line_break(std::string_view separator) {
  return separator.find_first_of("\r\n") != std::string_view::npos;
}

std::string_view trim_blanks(std::string_view text) {
  auto blank_at_front = [&] {
    if (text.empty())
      return std::size_t{0};
    if (text.front() == ' ' || text.front() == '\t')
      return std::size_t{1};
    return text.substr(0, 2) == "\xC2\xA0" ? std::size_t{2} : std::size_t{0};
  };
  auto blank_at_back = [&] {
    if (text.empty())
      return std::size_t{0};
    if (text.back() == ' ' || text.back() == '\t')
      return std::size_t{1};
    return text.size() >= 2 && text.substr(text.size() - 2) == "\xC2\xA0" ? std::size_t{2}
                                                                          : std::size_t{0};
  };
  for (std::size_t n; (n = blank_at_front()) > 0;)
    text.remove_prefix(n);
  for (std::size_t n; (n = blank_at_back()) > 0;)
    text.remove_suffix(n);
  return text;
}

bool is_dash(std::string_view text) {
  return text == "-" || text == "\xE2\x80\x93" || text == "\xE2\x80\x94";
}

bool blanks_only(std::string_view separator) {
  return !separator.empty() && !has_line_break(separator) && trim_blanks(separator).empty();
}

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

// A date of the text with what is known about it.
struct FoundDate {
  DrawDate date;           // the year is 0 when the text gives none ("sabato 13 gennaio")
  std::size_t begin = 0;
  std::size_t end = 0;
  int weekday = -1;        // the weekday written just before it, 0 for Sunday
  bool excluded = false;   // announced as another date than a draw's own
  bool doubtful = false;   // a weekday before it that does not match
  bool tied = false;       // introduced by words that name the draw
  bool has_year() const { return date.year != 0; }
};

constexpr std::array<std::string_view, 12> kMonthNames = {
    "GENNAIO", "FEBBRAIO", "MARZO",     "APRILE",  "MAGGIO",   "GIUGNO",
    "LUGLIO",  "AGOSTO",   "SETTEMBRE", "OTTOBRE", "NOVEMBRE", "DICEMBRE"};

// Weekdays from Sunday, by the letters before the accent ("GIOVED" of "GIOVEDÌ").
constexpr std::array<std::string_view, 7> kWeekdays = {"DOMENICA", "LUNED",  "MARTED", "MERCOLED",
                                                       "GIOVED",   "VENERD", "SABATO"};

// Words that make a date the draw's own when they stand before it on its line.
constexpr std::array<std::string_view, 7> kDrawWords = {
    "ESTRAZION", "CONCORSO", "NUMERI", "COMBINAZION", "SESTINA", "RISULTAT", "VINCENT"};

// How far after a draw its date may stand (in the same paragraph), and how close an
// article's own date follows the draw it reports.
constexpr std::size_t kDateAfterWindow = 300;
constexpr int kArticleDays = 7;
constexpr int kYearDays = 366;

class TextReader {
 public:
  explicit TextReader(std::string_view text)
      : text_(text), upper_(ascii_upper(text)), tokens_(tokenize(text)) {
    find_dates();
  }

  // The token's letters in capitals (ASCII letters only; others as they are).
  std::string_view upper(std::size_t i) const { return upper_of(tokens_[i]); }
  std::string_view upper_of(const Token& token) const {
    return std::string_view(upper_).substr(token.begin, token.size());
  }

  std::string_view separator(std::size_t left, std::size_t right) const {
    return text_.substr(tokens_[left].end, tokens_[right].begin - tokens_[left].end);
  }

  const std::vector<Token>& tokens() const { return tokens_; }

  // The date of a draw whose numbers run from `begin` to `end`, the previous draw
  // ending at `floor`, and how sure the text makes it. See tolerant_reading.h.
  void date_draw(ProposedDraw& draw, std::size_t begin, std::size_t end, std::size_t floor,
                 const DrawCalendar& calendar) const {
    const FoundDate* chosen = nullptr;
    std::optional<DrawDate> date;
    const std::size_t start = std::max(floor, begin > kDateWindow ? begin - kDateWindow : 0);
    std::vector<const FoundDate*> before;
    for (auto it = first_date_at(start); it != dates_.end() && it->begin < begin; ++it) {
      if (it->end <= begin && !it->excluded)
        before.push_back(&*it);
    }
    if (!before.empty()) {
      chosen = before.back();
      if (chosen->has_year()) {
        // Every full date of the window must be this one: two candidates, no answer.
        for (const FoundDate* other : before) {
          if (other->has_year() && (other->doubtful || !(other->date == chosen->date)))
            return;
        }
        date = chosen->date;
      } else {
        date = resolve_year(*chosen, calendar);
      }
    } else if (const FoundDate* after = date_after(end)) {
      chosen = after;
      date = after->has_year() ? (after->doubtful ? std::nullopt : std::optional(after->date))
                               : resolve_year(*after, calendar);
    }
    // A day the game does not draw on is no draw's date.
    if (date && !calendar.is_draw_day(*date))
      date.reset();
    if (date) {
      draw.date = date;
      draw.origin = chosen->tied || heads(*chosen, begin) ? DateOrigin::kStated
                                                          : DateOrigin::kToCheck;
      return;
    }
    // Only a weekday or "ieri sera": the calendar's next draw day, as a proposal.
    if (!chosen && mentions_a_day(start, begin)) {
      if (const auto next = calendar.next_draw_day(weekday_named(start, begin))) {
        draw.date = next;
        draw.origin = DateOrigin::kCalendar;
      }
    }
  }

 private:
  std::vector<FoundDate>::const_iterator first_date_at(std::size_t at) const {
    return std::lower_bound(dates_.begin(), dates_.end(), at,
                            [](const FoundDate& date, std::size_t from) { return date.begin < from; });
  }

  // The first date after the numbers in the same paragraph.
  const FoundDate* date_after(std::size_t end) const {
    for (auto it = first_date_at(end); it != dates_.end(); ++it) {
      if (it->begin > end + kDateAfterWindow)
        return nullptr;
      const std::string_view between = text_.substr(end, it->begin - end);
      if (between.find("\n\n") != std::string_view::npos ||
          between.find("\n\r\n") != std::string_view::npos)
        return nullptr;  // another paragraph
      if (!it->excluded)
        return &*it;
    }
    return nullptr;
  }

  // A date that stands as the heading right above the numbers: nothing but blanks,
  // punctuation and at most two line breaks between them.
  bool heads(const FoundDate& date, std::size_t begin) const {
    if (date.end > begin)
      return false;
    const std::string_view between = text_.substr(date.end, begin - date.end);
    int breaks = 0;
    for (const char c : between) {
      if (c == '\n')
        ++breaks;
      else if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
        return false;
    }
    return breaks <= 2;
  }

  // The year of a day and month, from the archive: the one that puts the date after
  // the newest stored draw and within a year of it, on a draw day, on the weekday the
  // text names, and on or shortly before the article's own full date when the text
  // holds one. No such year, or two: nothing (the archive may be far behind).
  std::optional<DrawDate> resolve_year(const FoundDate& partial,
                                       const DrawCalendar& calendar) const {
    const auto newest = calendar.newest();
    if (!newest)
      return std::nullopt;
    const FoundDate* article = nullptr;
    for (auto it = dates_.begin(); it != dates_.end() && it->begin < partial.begin; ++it) {
      if (it->has_year())
        article = &*it;
    }
    std::optional<DrawDate> found;
    for (const int year : {newest->year, newest->year + 1}) {
      if (!is_calendar_date(partial.date.day, partial.date.month, year))
        continue;
      const DrawDate date{partial.date.day, partial.date.month, year};
      const int after_newest = day_number(date) - day_number(*newest);
      if (after_newest <= 0 || after_newest > kYearDays)
        continue;
      if (partial.weekday >= 0 && weekday_of(date) != static_cast<unsigned>(partial.weekday))
        continue;
      if (!calendar.is_draw_day(date))
        continue;
      if (article) {
        const int before_article = day_number(article->date) - day_number(date);
        if (before_article < 0 || before_article > kArticleDays)
          continue;
      }
      if (found)
        return std::nullopt;
      found = date;
    }
    return found;
  }

  // A weekday, "ieri" or "oggi" shortly before the draw.
  bool mentions_a_day(std::size_t start, std::size_t begin) const {
    const std::string_view window = std::string_view(upper_).substr(start, begin - start);
    for (const std::string_view word : {"IERI", "OGGI", "STASERA"}) {
      if (window.find(word) != std::string_view::npos)
        return true;
    }
    for (const std::string_view day : kWeekdays) {
      if (window.find(day) != std::string_view::npos)
        return true;
    }
    return false;
  }

  // The weekday named shortly before the draw, or -1.
  int weekday_named(std::size_t start, std::size_t begin) const {
    const std::string_view window = std::string_view(upper_).substr(start, begin - start);
    int named = -1;
    std::size_t last = 0;
    for (std::size_t d = 0; d < kWeekdays.size(); ++d) {
      const std::size_t at = window.rfind(kWeekdays[d]);
      if (at != std::string_view::npos && (named < 0 || at > last)) {
        named = static_cast<int>(d);
        last = at;
      }
    }
    return named;
  }

  void find_dates() {
    for (std::size_t i = 0; i + 1 < tokens_.size(); ++i) {
      const Token& day = tokens_[i];
      const Token& middle = tokens_[i + 1];
      if (!day.number || day.size() > 2)
        continue;
      const std::string_view first = separator(i, i + 1);
      int month = 0;
      bool numeric = false;
      if (middle.number && middle.size() <= 2 && (first == "/" || first == "-")) {
        month = middle.value;
        numeric = true;
      } else if (!middle.number && blanks_only(first)) {
        const auto name = std::find(kMonthNames.begin(), kMonthNames.end(), upper_of(middle));
        if (name != kMonthNames.end())
          month = static_cast<int>(name - kMonthNames.begin()) + 1;
      }
      if (month < 1 || month > 12)
        continue;
      // With its year: "9/1/2024", "9-1-2024", "9 gennaio 2024".
      std::optional<DrawDate> date;
      std::size_t last = i + 1;
      if (i + 2 < tokens_.size() && tokens_[i + 2].number && tokens_[i + 2].size() == 4) {
        const std::string_view second = separator(i + 1, i + 2);
        if ((numeric && second == first) || (!numeric && blanks_only(second))) {
          date = read_date_token(std::to_string(day.value) + "/" + std::to_string(month) + "/" +
                                 std::to_string(tokens_[i + 2].value));
          if (!date)
            continue;
          last = i + 2;
        }
      }
      if (!date) {
        // Without it: "13 gennaio", "5/12"; not a part of a longer run of figures.
        if (numeric && (first != "/" || (i + 2 < tokens_.size() && tokens_[i + 2].number &&
                                         separator(i + 1, i + 2) == first)))
          continue;
        if (!is_calendar_date(day.value, month, 2000))  // 29/02 is a day of some years
          continue;
        date = DrawDate{day.value, month, 0};
      }
      FoundDate found{*date, day.begin, tokens_[last].end};
      found.excluded = announced_otherwise(day.begin);
      found.tied = announced_as_the_draw(day.begin);
      if (i > 0)
        found.weekday = weekday_before(tokens_[i - 1], upper(i - 1), separator(i - 1, i));
      found.doubtful = found.has_year() && found.weekday >= 0 &&
                       weekday_of(found.date) != static_cast<unsigned>(found.weekday);
      dates_.push_back(found);
      i = last;
    }
  }

  // The stretch of a date's line before it, in capitals.
  std::string line_before(std::size_t begin, std::size_t length) const {
    const std::size_t from = begin > kLineContext ? begin - kLineContext : 0;
    const std::size_t line = text_.substr(from, begin - from).rfind('\n');
    const std::size_t line_start = line == std::string_view::npos ? from : from + line + 1;
    const std::string_view before = std::string_view(upper_).substr(line_start, begin - line_start);
    return std::string(before.substr(before.size() > length ? before.size() - length : 0));
  }

  // In parentheses on its line (a link, a related article), or after words that make
  // it a publication date or another draw's date.
  bool announced_otherwise(std::size_t begin) const {
    const std::string before = line_before(begin, kLineContext);
    if (std::count(before.begin(), before.end(), '(') > std::count(before.begin(), before.end(), ')'))
      return true;
    const std::string near = before.substr(before.size() > 60 ? before.size() - 60 : 0);
    for (std::string_view word : {"PROSSIM", "SCORS", "PRECEDENT", "PUBBLICAT", "AGGIORNAT"}) {
      if (near.find(word) != std::string::npos)
        return true;
    }
    return false;
  }

  // After words that name the draw: "estrazione del", "concorso", "i numeri di
  // sabato", "combinazione vincente del".
  bool announced_as_the_draw(std::size_t begin) const {
    const std::string near = line_before(begin, 60);
    for (std::string_view word : kDrawWords) {
      if (near.find(word) != std::string::npos)
        return true;
    }
    return false;
  }

  static int weekday_before(const Token& word, std::string_view upper, std::string_view separator) {
    if (word.number || has_line_break(separator))
      return -1;
    for (std::size_t d = 0; d < kWeekdays.size(); ++d) {
      if (upper.starts_with(kWeekdays[d]) && upper.size() <= kWeekdays[d].size() + 2)
        return static_cast<int>(d);
    }
    return -1;
  }

  std::string_view text_;
  std::string upper_;
  std::vector<Token> tokens_;
  std::vector<FoundDate> dates_;
};

bool distinct_draw_numbers(const std::vector<int>& numbers) {
  std::set<int> seen;
  for (int n : numbers) {
    if (n < 1 || n > kHighestNumber || !seen.insert(n).second)
      return false;
  }
  return true;
}

// ---- Lotto ---------------------------------------------------------------------

struct WheelFound {
  int wheel = 0;
  std::vector<int> numbers;
  std::size_t begin = 0;
  std::size_t end = 0;
};

std::vector<WheelFound> find_wheels(const TextReader& reader) {
  const auto& tokens = reader.tokens();
  std::vector<WheelFound> wheels;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const auto name = std::find(kWheelNames.begin(), kWheelNames.end(), reader.upper(i));
    if (tokens[i].number || name == kWheelNames.end())
      continue;
    if (i + kNumbersPerWheel >= tokens.size())
      continue;
    WheelFound found{static_cast<int>(name - kWheelNames.begin()), {}, tokens[i].begin, 0};
    for (std::size_t k = 1; k <= kNumbersPerWheel; ++k) {
      if (!tokens[i + k].number)
        break;
      found.numbers.push_back(tokens[i + k].value);
    }
    if (found.numbers.size() != kNumbersPerWheel)
      continue;
    const std::size_t last = i + kNumbersPerWheel;
    // Exactly five: a sixth number on the same line makes the row something else.
    if (last + 1 < tokens.size() && tokens[last + 1].number &&
        !has_line_break(reader.separator(last, last + 1))) {
      continue;
    }
    if (!distinct_draw_numbers(found.numbers))
      continue;
    found.end = tokens[last].end;
    wheels.push_back(std::move(found));
    i = last;
  }
  return wheels;
}

}  // namespace

std::vector<ProposedDraw> read_lotto_tolerantly(std::string_view text, int wheels,
                                                const DrawCalendar& calendar) {
  const TextReader reader(text);
  const std::vector<WheelFound> found = find_wheels(reader);
  std::vector<ProposedDraw> draws;
  std::size_t previous_end = 0;

  std::map<int, const WheelFound*> group;
  auto close_group = [&] {
    if (group.empty())
      return;
    const bool complete =
        std::all_of(kWheelNames.begin(), kWheelNames.begin() + wheels, [&](const auto& name) {
          const int w = static_cast<int>(&name - kWheelNames.data());
          return group.count(w) > 0;
        });
    std::size_t begin = text.size();
    std::size_t end = 0;
    for (const auto& [wheel, wheel_found] : group) {
      begin = std::min(begin, wheel_found->begin);
      end = std::max(end, wheel_found->end);
    }
    if (complete) {
      ProposedDraw draw;
      reader.date_draw(draw, begin, end, previous_end, calendar);
      for (int w = 0; w < wheels; ++w) {
        for (int n : group[w]->numbers)
          draw.numbers.push_back(two_digits(n));
      }
      draws.push_back(std::move(draw));
    }
    previous_end = end;
    group.clear();
  };

  const WheelFound* last = nullptr;
  for (const WheelFound& wheel : found) {
    if (group.count(wheel.wheel) > 0 || (last && wheel.begin - last->end > kWheelGap))
      close_group();
    group[wheel.wheel] = &wheel;
    last = &wheel;
  }
  close_group();
  return draws;
}

// ---- SuperEnalotto ---------------------------------------------------------------

namespace {

constexpr int kSixNumbers = 6;

enum class Label { kNone, kJolly, kSuperStar };

// A number with its label after it in parentheses: "12 (Jolly)", "45 (Superstar)".
Label labelled_number(const TextReader& reader, std::size_t k) {
  const auto& tokens = reader.tokens();
  if (k + 1 >= tokens.size() || !tokens[k].number ||
      trim_blanks(reader.separator(k, k + 1)) != "(")
    return Label::kNone;
  if (reader.upper(k + 1) == "JOLLY")
    return Label::kJolly;
  if (reader.upper(k + 1) == "SUPERSTAR" ||
      (reader.upper(k + 1) == "SUPER" && k + 2 < tokens.size() && reader.upper(k + 2) == "STAR"))
    return Label::kSuperStar;
  return Label::kNone;
}

// The indexes of six numbers starting at token `i`, or nothing.
std::optional<std::vector<std::size_t>> six_numbers_at(const TextReader& reader, std::size_t i) {
  const auto& tokens = reader.tokens();
  if (!tokens[i].number)
    return std::nullopt;
  if (i > 0 && tokens[i - 1].number && joins_six_numbers(reader.separator(i - 1, i))) {
    return std::nullopt;  // inside a longer run of numbers
  }
  std::vector<std::size_t> six{i};
  std::size_t j = i;
  while (six.size() < kSixNumbers) {
    const std::size_t next = j + 1;
    if (next >= tokens.size())
      return std::nullopt;
    if (tokens[next].number && joins_six_numbers(reader.separator(j, next))) {
      six.push_back(next);
      j = next;
    } else if (six.size() == kSixNumbers - 1 && reader.upper(next) == "E" &&
               next + 1 < tokens.size() && tokens[next + 1].number &&
               blanks_only(reader.separator(j, next)) &&
               blanks_only(reader.separator(next, next + 1))) {
      six.push_back(next + 1);  // "... 73 e 79"
      j = next + 1;
    } else if (six.size() == kSixNumbers - 1 &&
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

}  // namespace

std::vector<ProposedDraw> read_super_enalotto_tolerantly(std::string_view text,
                                                        const DrawCalendar& calendar) {
  const TextReader reader(text);
  const auto& tokens = reader.tokens();
  std::vector<ProposedDraw> draws;
  std::size_t previous_end = 0;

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
    const std::size_t after = six->back();
    std::optional<int> jolly;
    std::optional<int> superstar;
    std::size_t last_used = after;
    // Labels after their numbers: "…, 71, 12 (Jolly), 45 (Superstar)".
    for (std::size_t k = after + 1; k < tokens.size() && k <= after + 6; ++k) {
      const Label label = labelled_number(reader, k);
      if (label == Label::kNone)
        continue;
      std::optional<int>& slot = label == Label::kJolly ? jolly : superstar;
      if (!slot) {
        slot = tokens[k].value;
        last_used = std::max(last_used, k + 1);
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
      std::optional<int>& slot = is_jolly ? jolly : superstar;
      if (!slot) {
        slot = tokens[value].value;
        last_used = std::max(last_used, value);
      }
      k = value;
    }
    if (!jolly || !superstar)
      continue;
    if (*jolly < 1 || *jolly > kHighestNumber || *superstar < 1 || *superstar > kHighestNumber ||
        std::find(numbers.begin(), numbers.end(), *jolly) != numbers.end()) {
      continue;
    }

    ProposedDraw draw;
    reader.date_draw(draw, tokens[i].begin, tokens[last_used].end, previous_end, calendar);
    for (int n : numbers)
      draw.numbers.push_back(two_digits(n));
    draw.numbers.push_back(two_digits(*jolly));
    draw.numbers.push_back(two_digits(*superstar));
    draws.push_back(std::move(draw));
    previous_end = tokens[last_used].end;
    i = last_used;
  }
  return draws;
}

}  // namespace trevanto
