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

class LottoReader {
 public:
  LottoReader(std::string_view text, int wheels)
      : text_(prepare_results_text(text)), wheels_(wheels), date_starts_(draw_date_starts(text_)) {
    for (int w = 0; w < wheels_; ++w) {
      names_.emplace_back(text_, kWheelNames[static_cast<std::size_t>(w)]);
    }
  }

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
      auto numbers = read_wheels();
      if (!numbers) {
        // The first draw of a text decides whether the text is a results text at all.
        if (draws.empty())
          return draws;
        continue;
      }
      draws.push_back(TextDraw{*date, std::move(*numbers), text_progress(pos_ + 1, text_.size())});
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
  // page's publication date above the draw's own is passed over.
  bool is_draw_date() {
    const std::size_t bari = names_[0].next(pos_);
    return bari == kNowhere || next_date_start(pos_) > bari;
  }

  // The numbers of every wheel, or nothing when the draw is abandoned; the position is
  // left on the character that closed the last number, or where reading failed.
  std::optional<std::vector<std::string>> read_wheels() {
    const std::size_t limit = next_date_start(pos_);
    std::vector<std::string> numbers;
    numbers.reserve(static_cast<std::size_t>(wheels_ * kNumbersPerWheel));
    for (int w = 0; w < wheels_; ++w) {
      const std::string_view name = kWheelNames[static_cast<std::size_t>(w)];
      const std::size_t found = names_[static_cast<std::size_t>(w)].next(pos_);
      if (found == kNowhere || found >= limit)
        return std::nullopt;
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

  bool read_five_numbers(std::vector<std::string>& numbers, std::size_t limit) {
    std::string digits;
    int count = 0;
    while (true) {
      const char c = text_[pos_];
      if (is_digit(c)) {
        digits += c;
      } else if (!digits.empty()) {
        const int value = digits_value(digits);
        if (value < 1 || value > kHighestNumber)
          return false;
        numbers.push_back(two_digits(value));
        digits.clear();
        if (++count == kNumbersPerWheel)
          return true;
      }
      ++pos_;
      if (pos_ >= text_.size() || pos_ >= limit)
        return false;
    }
  }

  std::string text_;
  int wheels_;
  std::vector<std::size_t> date_starts_;
  std::vector<ForwardFinder> names_;  // the wheels' names, BARI first
  std::size_t pos_ = 0;
};

}  // namespace

std::vector<TextDraw> recognise_lotto_text(std::string_view text, int wheels) {
  return LottoReader(text, wheels).read();
}

}  // namespace trevanto
