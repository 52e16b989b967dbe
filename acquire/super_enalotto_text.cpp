#include "acquire/super_enalotto_text.h"

#include <array>
#include <optional>
#include <string>

#include "archive/record_format.h"

namespace trevanto {
namespace {

constexpr std::size_t kShortestDateToken = 6;
constexpr std::size_t kLongestDateToken = 10;
// The slots are 1-based, like the window's numeri: six, then JOLLY, then SUPER.
constexpr std::size_t kJollySlot = kJollyIndex + 1;
constexpr std::size_t kSuperSlot = kSuperIndex + 1;
constexpr std::string_view kJollyWord = "JOLLY";
constexpr std::string_view kSuperWord = "SUPER";

// Collects runs of date characters and says when one that ends is a date.
class DateTokens {
 public:
  // Feeds one character; gives the date a token ended by `c` names, if any.
  std::optional<DrawDate> feed(char c) {
    if (is_date_character(c)) {
      token_ += c;
      if (token_.size() > kLongestDateToken)
        token_.clear();
      return std::nullopt;
    }
    std::optional<DrawDate> date;
    if (token_.size() >= kShortestDateToken)
      date = read_date_token(token_);
    token_.clear();
    return date;
  }
  void clear() { token_.clear(); }

 private:
  std::string token_;
};

class SuperEnalottoReader {
 public:
  explicit SuperEnalottoReader(std::string_view text) : text_(prepare_results_text(text)) {}

  const std::string& prepared() const { return text_; }

  std::vector<TextDraw> read() {
    enum class Phase { kDate, kNumbers, kJolly, kSuper };
    Phase phase = Phase::kDate;
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      switch (phase) {
        case Phase::kDate:
          if (const auto date = tokens_.feed(c)) {
            start_numbers(*date);
            phase = Phase::kNumbers;
          }
          ++pos_;
          break;
        case Phase::kNumbers:
          if (read_numbers_character(c)) {
            start_jolly();
            phase = Phase::kJolly;
          }
          break;
        case Phase::kJolly:
        case Phase::kSuper: {
          const bool jolly = phase == Phase::kJolly;
          const Extra read = read_extra_character(c, jolly ? kJollySlot : kSuperSlot);
          if (read == Extra::kAbandoned) {
            abandon_draw();
            phase = Phase::kDate;
          } else if (read == Extra::kAccepted && jolly) {
            start_super();
            phase = Phase::kSuper;
          } else if (read == Extra::kAccepted) {
            store_draw();
            // The character that ended SUPER is looked at again for the next date.
            if (pos_ + 1 >= text_.size())
              return draws_;
            phase = Phase::kDate;
          }
          break;
        }
      }
    }
    return draws_;
  }

 private:
  void start_numbers(const DrawDate& date) {
    date_ = date;
    tokens_.clear();
    reset_numbers();
  }

  void reset_numbers() {
    for (auto& slot : slots_)
      slot.clear();
    slot_ = 1;
    group_ = 0;
  }

  // Rewrites the slot as its value with at least two digits; true for 1-90.
  bool close_number(std::size_t slot) {
    const int value = digits_value(slots_[slot]);
    slots_[slot] = two_digits(value);
    return value >= 1 && value <= kHighestNumber;
  }

  // True once the sixth number is accepted (the position stays on its end).
  bool read_numbers_character(char c) {
    // A new date while the six are looked for replaces the one in force.
    if (const auto date = tokens_.feed(c)) {
      start_numbers(*date);
      ++pos_;
      return false;
    }
    const bool line_end = c == '\r' || c == '\n';
    if (is_digit(c)) {
      if (slot_ == 1 && slots_[1].empty())
        six_begin_ = pos_;
      slots_[slot_] += c;
    } else if (c == ' ' || c == '-' || (line_end && group_ == kSuperEnalottoSix - 1)) {
      if (!slots_[slot_].empty() && close_number(slot_)) {
        ++slot_;
        if (++group_ == kSuperEnalottoSix)
          return true;
      }
    } else {
      for (std::size_t s = 0; s <= slot_; ++s)
        slots_[s].clear();
      slot_ = 1;
      group_ = 0;
    }
    ++pos_;
    return false;
  }

  void start_jolly() {
    const std::size_t found = jolly_words_.next(pos_);
    jolly_found_ = found != std::string::npos;
    if (jolly_found_)
      pos_ = found + kJollyWord.size();
  }

  void start_super() {
    if (!jolly_found_)
      return;
    const std::size_t found = super_words_.next(pos_);
    if (found != std::string::npos)
      pos_ = found + kSuperWord.size();
  }

  enum class Extra { kReading, kAccepted, kAbandoned };

  // kAccepted once the number of `slot` is accepted (the position stays on its end).
  // Digits ended by anything but a blank or a line end ("Jolly: 70.") give
  // kAbandoned: dropping them would make the next number of the page the Jolly or the
  // SuperStar, and store a draw the page never showed.
  Extra read_extra_character(char c, std::size_t slot) {
    const bool blank = c == ' ' || c == '\r' || c == '\n';
    if (is_digit(c)) {
      slots_[slot] += c;
    } else if (blank && !slots_[slot].empty()) {
      if (close_number(slot))
        return Extra::kAccepted;
    } else if (!slots_[slot].empty()) {
      return Extra::kAbandoned;
    }
    ++pos_;
    return Extra::kReading;
  }

  // Drops a draw whose JOLLY or SUPER cannot be read; the scan looks for the next date
  // from the character that stopped it.
  void abandon_draw() {
    tokens_.clear();
    reset_numbers();
  }

  void store_draw() {
    TextDraw draw;
    draw.date = date_;
    for (std::size_t s = 1; s <= kSuperSlot; ++s)
      draw.numbers.push_back(slots_[s]);
    draw.progress = text_progress(pos_ + 1, text_.size());
    draw.begin = six_begin_;
    draw.end = pos_;
    draws_.push_back(std::move(draw));
    tokens_.clear();
    reset_numbers();
  }

  std::string text_;
  ForwardFinder jolly_words_{text_, kJollyWord};
  ForwardFinder super_words_{text_, kSuperWord};
  std::size_t pos_ = 0;
  DateTokens tokens_;
  DrawDate date_;
  std::array<std::string, kSuperSlot + 1> slots_;
  std::size_t slot_ = 1;
  std::size_t six_begin_ = 0;  // where the first of the six numbers being read starts
  int group_ = 0;
  bool jolly_found_ = false;
  std::vector<TextDraw> draws_;
};

}  // namespace

std::vector<TextDraw> recognise_super_enalotto_text(std::string_view text) {
  SuperEnalottoReader reader(text);
  std::vector<TextDraw> draws = reader.read();
  to_text_positions(text, reader.prepared(), draws);
  return draws;
}

}  // namespace trevanto
