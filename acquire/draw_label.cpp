#include "acquire/draw_label.h"

#include <algorithm>
#include <string_view>

#include "acquire/label_words.h"
#include "acquire/reading_words.h"
#include "archive/utf8_text.h"

namespace trevanto {
namespace {

using label::Word;

// How far above the numbers a label may start, and how many lines with words it may
// take.
constexpr std::size_t kLookBack = 600;
constexpr int kLabelLines = 3;

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

// Where a clause ends: ":", ";", "!", "?", or a "." that ends a sentence (followed by
// a blank and a capital, or by the end of the line); "n. 41" and "20.30" go on.
bool ends_clause(std::string_view text, std::size_t at, std::size_t end) {
  const char c = text[at];
  if (c == ':' || c == ';' || c == '!' || c == '?') {
    // "20:30" is an hour, not two clauses.
    const bool digits_around = at > 0 && at + 1 < end && text[at - 1] >= '0' &&
                               text[at - 1] <= '9' && text[at + 1] >= '0' && text[at + 1] <= '9';
    return !digits_around;
  }
  if (c != '.')
    return false;
  std::size_t next = at + 1;
  if (next >= end)
    return true;
  if (!is_blank(text[next]))
    return false;
  while (next < end && is_blank(text[next]))
    ++next;
  return next >= end || capital_letter_at(text, next);
}

// What one clause adds to a label.
struct ClauseWords {
  bool label = true;
  DrawLabel found;  // only its words' facts: ties, dates, weekdays…
  bool lotto = false;
  bool super_enalotto = false;
};

class LabelReader {
 public:
  LabelReader(const TokenizedText& words, const PageDates& dates, Game game)
      : words_(words), text_(words.text()), dates_(dates), game_(game) {}

  DrawLabel read_line(TextSpan line) {
    bool boundary = false;
    if (!has_words(words_, line) || !take_line(line, false, boundary) || label_.parts.empty())
      return {};
    return finished();
  }

  DrawLabel read(std::size_t begin, std::size_t floor) {
    const std::size_t limit = std::max(floor, begin > kLookBack ? begin - kLookBack : 0);
    std::size_t line_begin = begin;
    while (line_begin > limit && text_[line_begin - 1] != '\n')
      --line_begin;
    // The numbers' own clause, then the lines above.
    bool boundary = false;
    if (has_words(words_, {line_begin, begin})) {
      if (!take_line({line_begin, begin}, false, boundary))
        return {};
    }
    std::size_t above = line_begin;
    for (int lines = 0; lines < kLabelLines && !boundary && !done() && above > limit;) {
      const std::size_t line_end = above - 1;  // on its '\n'
      std::size_t start = line_end;
      while (start > limit && text_[start - 1] != '\n')
        --start;
      above = start;
      const TextSpan line{start, line_end};
      if (!has_words(words_, line))
        continue;  // a blank line, or dashes
      ++lines;
      if (!take_line(line, true, boundary))
        break;
    }
    if (label_.parts.empty() || continues_a_sentence())
      return {};
    return finished();
  }

 private:
  // Adds the label clauses at the end of a line; false when the line's last clause is
  // not a label (what introduces the numbers says something else); `above` for a line
  // above the numbers' own. `boundary` becomes
  // true when a clause that is no label stands before them: the label ends there.
  bool take_line(TextSpan line, bool above, bool& boundary) {
    const bool dated_below = !label_.dates.empty();
    std::vector<TextSpan> clauses = clauses_of(line);
    std::size_t start = line.end;
    bool first = true;
    bool line_dated = false;
    bool line_ties = false;
    for (auto it = clauses.rbegin(); it != clauses.rend(); ++it) {
      if (!has_words(words_, *it))
        continue;
      ClauseWords clause = read_clause(*it);
      if (!clause.label) {
        if (first)
          return false;
        boundary = true;
        break;
      }
      // A dated line above a dated label is another date of the page, not its label.
      if (above && dated_below && !clause.found.dates.empty()) {
        boundary = true;
        break;
      }
      first = false;
      add(clause);
      line_dated = line_dated || !clause.found.dates.empty();
      line_ties = line_ties || clause.found.ties;
      start = it->begin;
    }
    if (start < line.end)
      label_.parts.push_back({start, line.end});
    if (line_dated && line_ties)
      label_.dated_beside_a_result = true;
    if (start > line.begin && has_words(words_, {line.begin, start}))
      boundary = true;
    return true;
  }

  DrawLabel finished() {
    label_.ties = ties_;
    label_.other_game_only = game_ == Game::kLotto ? super_ && !lotto_ : lotto_ && !super_;
    return label_;
  }

  // Enough found: a date, and the word that ties it to a result.
  bool done() const { return !label_.dates.empty() && ties_; }

  void add(const ClauseWords& clause) {
    const DrawLabel& found = clause.found;
    label_.dates.insert(label_.dates.end(), found.dates.begin(), found.dates.end());
    label_.concorsi.insert(label_.concorsi.end(), found.concorsi.begin(), found.concorsi.end());
    label_.weekdays.insert(label_.weekdays.end(), found.weekdays.begin(), found.weekdays.end());
    label_.today = label_.today || found.today;
    label_.yesterday = label_.yesterday || found.yesterday;
    if (found.last_weekday >= 0)
      label_.last_weekday = found.last_weekday;
    label_.week_ordinal = label_.week_ordinal || found.week_ordinal;
    ties_ = ties_ || found.ties;
    lotto_ = lotto_ || clause.lotto;
    super_ = super_ || clause.super_enalotto;
  }

  std::vector<TextSpan> clauses_of(TextSpan line) const {
    std::vector<TextSpan> clauses;
    std::size_t start = line.begin;
    for (std::size_t at = line.begin; at < line.end; ++at) {
      if (ends_clause(text_, at, line.end)) {
        clauses.push_back({start, at});
        start = at + 1;
      }
    }
    clauses.push_back({start, line.end});
    return clauses;
  }

  ClauseWords read_clause(TextSpan clause) const {
    ClauseWords read;
    DrawLabel& found = read.found;
    for (const PageDate* date : dates_.dates_within(clause.begin, clause.end)) {
      // A date in parentheses (a link), or one another event's, is no label's.
      if (date->role != DateRole::kOwn) {
        read.label = false;
        return read;
      }
      found.dates.push_back(date);
    }
    found.concorsi = dates_.concorsi_within(clause.begin, clause.end);
    bool ordinal = false;
    bool week = false;
    const auto& tokens = words_.tokens();
    for (std::size_t i = words_.first_token_at(clause.begin);
         i < tokens.size() && tokens[i].end <= clause.end; ++i) {
      if (inside_a_date(found, tokens[i]))
        continue;
      if (tokens[i].number) {
        if (!inside_a_concorso(found, tokens[i]) && !is_hour(i) && !is_ordinal(i)) {
          read.label = false;
          return read;
        }
        continue;
      }
      const std::string_view word = words_.upper(i);
      switch (label::word_kind(word)) {
        case Word::kOther:
          read.label = false;
          return read;
        case Word::kResult:
          found.ties = true;
          break;
        case Word::kGame:
          read.lotto = read.lotto || label::names_lotto_word(word);
          read.super_enalotto = read.super_enalotto || label::names_super_enalotto_word(word);
          break;
        case Word::kWeekday:
          weekday(i, found);
          break;
        case Word::kOrdinal:
          ordinal = true;
          break;
        case Word::kWeek:
          week = true;
          break;
        case Word::kToday:
          found.today = true;
          break;
        case Word::kYesterday:
          found.yesterday = true;
          break;
        case Word::kLast:
          // Only "martedì scorso": "lo scorso 31 gennaio" is another draw's.
          if (i == 0 || label::word_kind(words_.upper(i - 1)) != Word::kWeekday) {
            read.label = false;
            return read;
          }
          break;
        case Word::kJoin:
        case Word::kTime:
        case Word::kMonth:
        case Word::kNumberMark:
        case Word::kHourMark:
          break;
      }
    }
    // "La prima estrazione della settimana"; "l'ultima estrazione" alone names no day.
    if (ordinal && !week) {
      read.label = false;
      return read;
    }
    found.week_ordinal = ordinal;
    return read;
  }

  void weekday(std::size_t i, DrawLabel& found) const {
    const int day = words::weekday_of_word(words_.upper(i));
    const auto& tokens = words_.tokens();
    if (i + 1 < tokens.size() && !tokens[i + 1].number &&
        label::word_kind(words_.upper(i + 1)) == Word::kLast)
      found.last_weekday = day;
    else
      found.weekdays.push_back(day);
  }

  static bool inside_a_date(const DrawLabel& found, const Token& token) {
    return std::any_of(found.dates.begin(), found.dates.end(), [&](const PageDate* date) {
      return token.begin >= date->begin && token.end <= date->end;
    });
  }

  static bool inside_a_concorso(const DrawLabel& found, const Token& token) {
    return std::any_of(found.concorsi.begin(), found.concorsi.end(),
                       [&](const PageConcorso* concorso) {
                         return token.begin >= concorso->begin && token.end <= concorso->end;
                       });
  }

  // "20:30", "20.30", "ore 20", "alle 21".
  bool is_hour(std::size_t i) const {
    const auto& tokens = words_.tokens();
    auto hour_separator = [&](std::size_t left, std::size_t right) {
      const std::string_view between = words_.separator(left, right);
      return between == ":" || between == ".";
    };
    if (i + 1 < tokens.size() && tokens[i + 1].number && hour_separator(i, i + 1))
      return true;
    if (i > 0 && tokens[i - 1].number && hour_separator(i - 1, i))
      return true;
    return i > 0 && !tokens[i - 1].number &&
           label::word_kind(words_.upper(i - 1)) == Word::kHourMark;
  }

  // "1°", "2º": a column of a table's heading.
  bool is_ordinal(std::size_t i) const {
    const std::string_view after = text_.substr(words_.tokens()[i].end, 2);
    return after == "\xC2\xB0" || after == "\xC2\xBA";
  }

  // The label's top starts its line in the middle of a sentence that began on the line
  // above ("… dopo il concorso\ndel 12 marzo: ecco i numeri"): that sentence is no label.
  bool continues_a_sentence() const {
    const TextSpan top = label_.parts.back();
    std::size_t at = top.begin;
    while (at < top.end && is_blank(text_[at]))
      ++at;
    if (at >= top.end || !(text_[at] >= 'a' && text_[at] <= 'z'))
      return false;
    std::size_t line_begin = top.begin;
    while (line_begin > 0 && text_[line_begin - 1] != '\n')
      --line_begin;
    if (line_begin != top.begin && has_words(words_, {line_begin, top.begin}))
      return false;  // a clause of its own line ends before it
    if (line_begin == 0)
      return false;
    std::size_t end = line_begin - 1;
    while (end > 0 && (is_blank(text_[end - 1])))
      --end;
    if (end == 0 || text_[end - 1] == '\n')
      return false;  // a blank line above: a paragraph of its own
    const char last = text_[end - 1];
    return last != '.' && last != ':' && last != ';' && last != '!' && last != '?';
  }

  const TokenizedText& words_;
  std::string_view text_;
  const PageDates& dates_;
  Game game_;
  DrawLabel label_;
  bool ties_ = false;
  bool lotto_ = false;
  bool super_ = false;
};

}  // namespace

DrawLabel label_of(const TokenizedText& words, const PageDates& dates, std::size_t begin,
                   std::size_t floor, Game game) {
  return LabelReader(words, dates, game).read(begin, floor);
}

DrawLabel line_label(const TokenizedText& words, const PageDates& dates, TextSpan line, Game game) {
  return LabelReader(words, dates, game).read_line(line);
}

std::string label_text(const TokenizedText& words, const DrawLabel& label) {
  constexpr std::size_t kLongest = 120;
  std::string text;
  for (auto it = label.parts.rbegin(); it != label.parts.rend(); ++it) {
    std::string_view part = words.text().substr(it->begin, it->end - it->begin);
    part = trim_blanks(part);
    while (!part.empty() && (part.back() == ':' || part.back() == '\r' || part.back() == ' '))
      part.remove_suffix(1);
    if (part.empty())
      continue;
    if (!text.empty())
      text += " ";
    text += part;
  }
  return cut_utf8(text, kLongest);
}

}  // namespace trevanto
