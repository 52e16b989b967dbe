#include "acquire/lotto_text.h"

#include <algorithm>
#include <optional>
#include <string>

#include "archive/record_format.h"

namespace trevanto {
namespace {

constexpr std::size_t kLongestDateRun = 10;
constexpr std::size_t kNowhere = std::string::npos;

// Where the valid draw dates of the text start, in text order, as a scan from the
// start of the text finds them.
std::vector<std::size_t> draw_date_starts(const std::string& text) {
  std::vector<std::size_t> starts;
  std::string run;
  for (std::size_t pos = 0; pos < text.size(); ++pos) {
    const char c = text[pos];
    if (is_date_character(c)) {
      run += c;
      if (run.size() > kLongestDateRun)
        run.clear();
      continue;
    }
    if (run.empty())
      continue;
    const auto date = read_date_token(run);
    if (date && date_key(*date) >= kEarliestDateKey)
      starts.push_back(pos - run.size());
    run.clear();
  }
  return starts;
}

// Where a day and month without the year stand: "13/01/" or "13/01" (a month name
// followed by a blank became "/01/"), or "13 GENNAIO" before anything but a blank.
std::vector<std::size_t> partial_date_starts(const std::string& text) {
  std::vector<std::size_t> starts;
  std::size_t run_start = kNowhere;
  for (std::size_t pos = 0; pos <= text.size(); ++pos) {
    const bool date_char = pos < text.size() && is_date_character(text[pos]);
    if (date_char) {
      if (run_start == kNowhere)
        run_start = pos;
      continue;
    }
    if (run_start == kNowhere)
      continue;
    std::string_view run(text.data() + run_start, pos - run_start);
    if (!run.empty() && run.back() == '/')
      run.remove_suffix(1);
    const auto slash = run.find('/');
    if (slash != std::string_view::npos && run.find('/', slash + 1) == std::string_view::npos &&
        run.find('-') == std::string_view::npos && slash >= 1 && slash <= 2 &&
        run.size() - slash - 1 >= 1 && run.size() - slash - 1 <= 2) {
      const int day = digits_value(run.substr(0, slash));
      const int month = digits_value(run.substr(slash + 1));
      if (day >= 1 && day <= 31 && month >= 1 && month <= 12)
        starts.push_back(run_start);
    } else if (run.size() <= 2 && run.find_first_of("/-") == std::string_view::npos) {
      // "13 GENNAIO" followed by punctuation, which the month replacement left alone.
      std::size_t after = pos;
      while (after < text.size() && text[after] == ' ')
        ++after;
      for (int month = 1; month <= 12 && after > pos; ++month) {
        std::string_view name = month_name(month);
        name = name.substr(1, name.size() - 2);
        if (text.compare(after, name.size(), name) == 0 &&
            (after + name.size() >= text.size() ||
             !(text[after + name.size()] >= 'A' && text[after + name.size()] <= 'Z'))) {
          starts.push_back(run_start);
          break;
        }
      }
    }
    run_start = kNowhere;
  }
  return starts;
}

class LottoReader {
 public:
  LottoReader(std::string_view text, int wheels)
      : text_(prepare_results_text(text)),
        wheels_(wheels),
        date_starts_(draw_date_starts(text_)),
        partial_starts_(partial_date_starts(text_)) {
    for (int w = 0; w < wheels_; ++w) {
      names_.emplace_back(text_, kWheelNames[static_cast<std::size_t>(w)]);
    }
  }

  const std::string& prepared() const { return text_; }

  std::vector<TextDraw> read() {
    std::vector<TextDraw> draws;
    std::string run;
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (is_date_character(c)) {
        run += c;
        if (run.size() > kLongestDateRun)
          run.clear();
        ++pos_;
        continue;
      }
      if (run.empty()) {
        ++pos_;
        continue;
      }
      const auto date = read_date_token(run);
      run.clear();
      if (!date || date_key(*date) < kEarliestDateKey || !is_draw_date()) {
        ++pos_;
        continue;
      }
      std::size_t begin = 0;
      auto numbers = read_wheels(begin);
      if (!numbers) {
        // The first draw of a text decides whether the text is a results text at all.
        if (draws.empty())
          return draws;
        continue;
      }
      draws.push_back(
          TextDraw{*date, std::move(*numbers), text_progress(pos_ + 1, text_.size()), begin, pos_});
      if (pos_ + 1 >= text_.size())
        break;
    }
    return draws;
  }

 private:
  // The first valid date starting at or after `from`, or kNowhere.
  std::size_t next_date_start(std::size_t from) const {
    const auto next = std::lower_bound(date_starts_.begin(), date_starts_.end(), from);
    return next == date_starts_.end() ? kNowhere : *next;
  }

  // A date is the draw's only when no other date stands between it and "BARI": a
  // page's publication date above the draw's own is passed over. A day and month
  // without the year in between ("Ecco i numeri di sabato 13 gennaio:") is the draw's
  // own date too: then the year is not known here and nothing is read (the tolerant
  // reading resolves it and asks the user).
  bool is_draw_date() {
    const std::size_t bari = names_[0].next(pos_);
    if (bari == kNowhere)
      return true;
    if (next_date_start(pos_) <= bari)
      return false;
    const auto partial = std::lower_bound(partial_starts_.begin(), partial_starts_.end(), pos_);
    return partial == partial_starts_.end() || *partial > bari;
  }

  // The numbers of every wheel, or nothing when the draw is abandoned; the position is
  // left on the character that closed the last number, or where reading failed.
  // `begin` is where the first wheel's name stands.
  std::optional<std::vector<std::string>> read_wheels(std::size_t& begin) {
    const std::size_t limit = next_date_start(pos_);
    std::vector<std::string> numbers;
    numbers.reserve(static_cast<std::size_t>(wheels_ * kNumbersPerWheel));
    for (int w = 0; w < wheels_; ++w) {
      const std::string_view name = kWheelNames[static_cast<std::size_t>(w)];
      const std::size_t found = names_[static_cast<std::size_t>(w)].next(pos_);
      if (found == kNowhere || found >= limit)
        return std::nullopt;
      if (w == 0)
        begin = found;
      pos_ = found + name.size();
      // A wheel's numbers stand before the next wheel's name: a name in prose ("Bari,
      // Cagliari, ...") or a wheel short of numbers never borrows the next one's.
      std::size_t numbers_end = limit;
      if (w + 1 < wheels_) {
        numbers_end = std::min(numbers_end, names_[static_cast<std::size_t>(w + 1)].next(pos_));
      }
      if (!read_five_numbers(numbers, numbers_end))
        return std::nullopt;
    }
    return numbers;
  }

  // The limit (the next wheel's name) also closes a number glued to it ("78 10CAGLIARI"
  // gives 10). A word among the five ("X - X - X", "IN AGGIORNAMENTO", "10ELOTTO")
  // abandons the draw: a wheel not yet drawn must never borrow later numbers.
  bool read_five_numbers(std::vector<std::string>& numbers, std::size_t limit) {
    std::string digits;
    int count = 0;
    while (true) {
      const bool at_end = pos_ >= text_.size() || pos_ >= limit;
      const char c = at_end ? ' ' : text_[pos_];
      if (!at_end && is_digit(c)) {
        digits += c;
      } else {
        if (!digits.empty()) {
          const int value = digits_value(digits);
          if (value < 1 || value > kHighestNumber)
            return false;
          numbers.push_back(two_digits(value));
          digits.clear();
          if (++count == kNumbersPerWheel)
            return true;
        }
        if (at_end || (c >= 'A' && c <= 'Z'))
          return false;
      }
      ++pos_;
    }
  }

  std::string text_;
  int wheels_;
  std::vector<std::size_t> date_starts_;
  std::vector<std::size_t> partial_starts_;
  std::vector<ForwardFinder> names_;  // the wheels' names, BARI first
  std::size_t pos_ = 0;
};

}  // namespace

std::vector<TextDraw> recognise_lotto_text(std::string_view text, int wheels) {
  LottoReader reader(text, wheels);
  std::vector<TextDraw> draws = reader.read();
  to_text_positions(text, reader.prepared(), draws);
  return draws;
}

}  // namespace trevanto
