#pragma once

#include <string_view>

namespace trevanto::label {

// The small closed vocabulary of the labels that introduce a draw's numbers on a
// results page ("Estrazione del Lotto di martedì 5 marzo 2019", "Concorso n. 41 del 14
// marzo 2024 - la combinazione vincente:", "Ecco i numeri estratti ieri sera:"). A
// label holds nothing else: a word outside this list (jackpot, dopo, prossima,
// previsioni…) means the words before the numbers say something else, and the date
// beside them is not the draw's on their word alone. The list grows only with words of
// results, never with words that argue against a date.
enum class Word {
  kOther,
  kResult,      // names a result: estrazione, concorso, numeri, combinazione, vincenti…
  kJoin,        // articles, prepositions and the verbs that join them: di, del, è, ecco…
  kGame,        // a game's name: Lotto, SuperEnalotto, Jolly, SuperStar, 10eLotto
  kTime,        // sera, ore, alle, data
  kWeekday,     // lunedì … domenica
  kMonth,       // gennaio … dicembre
  kOrdinal,     // prima, seconda, terza, quarta, ultima: only of the week's draws
  kWeek,        // settimana
  kToday,       // oggi, stasera, odierna: the page's own day
  kYesterday,   // ieri: the day before the page's
  kLast,        // scorso, scorsa: after a weekday, the last one before the page's day
  kNumberMark,  // n, nr, numero: before a concorso number
  kHourMark,    // ore, alle, h: before an hour
};

// The kind of a word, given in capitals as the upper-case copy of a text has it (only
// ASCII letters change case: "È" and "è" are both known).
Word word_kind(std::string_view upper_word);

// The game named by a word, if it names one.
bool names_lotto_word(std::string_view upper_word);
bool names_super_enalotto_word(std::string_view upper_word);

}  // namespace trevanto::label
