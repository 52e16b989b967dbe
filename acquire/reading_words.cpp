/*
 * Matches upper-case words against the word lists: weekdays by stem with at most two bytes after
 * it, months by the archive's names exactly, and the games by name, "LOTTO" only as a word of its
 * own.
 */
#include "acquire/reading_words.h"

#include "archive/date_key.h"

namespace trevanto::words {
namespace {

bool is_letter_byte(char c) {
  // Any byte of 0x80 or above counts as a letter, so an accented letter's bytes never end a word.
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || static_cast<unsigned char>(c) >= 0x80;
}

// "LOTTO" as a word of its own: not the end of "SUPERENALOTTO" or of "10ELOTTO".
bool has_word(std::string_view upper, std::string_view word) {
  for (std::size_t at = upper.find(word); at != std::string_view::npos;
       at = upper.find(word, at + 1)) {
    // Before the word a digit blocks it as a letter does; after it only a letter does, so
    // "LOTTO2024" still names Lotto.
    const bool starts = at == 0 || !(is_letter_byte(upper[at - 1]) ||
                                     (upper[at - 1] >= '0' && upper[at - 1] <= '9'));
    const std::size_t after = at + word.size();
    const bool ends = after >= upper.size() || !is_letter_byte(upper[after]);
    if (starts && ends)
      return true;
  }
  return false;
}

}  // namespace

std::string weekday_name(unsigned weekday) {
  static constexpr std::array<std::string_view, 7> kNames = {
      "domenica", "lunedì", "martedì", "mercoledì", "giovedì", "venerdì", "sabato"};
  return std::string(kNames[weekday % 7]);
}

int weekday_of_word(std::string_view upper_word) {
  for (std::size_t d = 0; d < kWeekdays.size(); ++d) {
    // The stem, then at most an accented letter (two bytes) or "I'".
    if (upper_word.starts_with(kWeekdays[d]) && upper_word.size() <= kWeekdays[d].size() + 2)
      return static_cast<int>(d);
  }
  return -1;
}

int month_of_word(std::string_view upper_word) {
  for (int month = 1; month <= 12; ++month) {
    std::string_view name = month_name(month);  // " GENNAIO ", with its blanks
    name = name.substr(1, name.size() - 2);
    if (upper_word == name)
      return month;
  }
  return 0;
}

bool names_lotto(std::string_view upper) {
  return has_word(upper, kLottoName);
}

bool names_super_enalotto(std::string_view upper) {
  return has_any(upper, kSuperEnalottoNames);
}

bool names_only_the_other_game(std::string_view upper, Game game) {
  const bool lotto = names_lotto(upper);
  const bool super = names_super_enalotto(upper);
  // A stretch naming both games, or neither, gives false.
  return game == Game::kLotto ? super && !lotto : lotto && !super;
}

}  // namespace trevanto::words
