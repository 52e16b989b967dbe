/*
 * Sorts a single word, already in capitals, into the label vocabulary. word_kind asks the
 * reading_words helpers about weekdays and months first, then scans a fixed table of whole words,
 * and answers kOther for anything else. The two names_ functions pick out only the words that
 * point to one game, which is a narrower set than the table's kGame words.
 */
#include "acquire/label_words.h"

#include <array>

#include "acquire/reading_words.h"

namespace trevanto::label {
namespace {

// One table row: a whole word and its kind. Lookups compare the entire word, so "DELL" matches
// only the token "DELL" and never the start of "DELLA".
struct Entry {
  std::string_view word;
  Word kind;
};

// Whole words, in capitals. "\xC3\x88" is "È", "\xC3\xA8" is "è" (only ASCII letters
// change case in the upper-case copy).
constexpr std::array kWords = std::to_array<Entry>({
    {"ESTRAZIONE", Word::kResult},
    {"ESTRAZIONI", Word::kResult},
    {"CONCORSO", Word::kResult},
    {"CONCORSI", Word::kResult},
    {"NUMERI", Word::kResult},
    {"RISULTATI", Word::kResult},
    {"RISULTATO", Word::kResult},
    {"COMBINAZIONE", Word::kResult},
    {"COMBINAZIONI", Word::kResult},
    {"SESTINA", Word::kResult},
    {"VINCENTE", Word::kResult},
    {"VINCENTI", Word::kResult},
    {"ESTRATTI", Word::kResult},
    {"ESTRATTE", Word::kResult},
    {"ESTRATTO", Word::kResult},
    {"USCITI", Word::kResult},
    {"USCITE", Word::kResult},
    {"USCITA", Word::kResult},
    {"ESITO", Word::kResult},
    {"ESITI", Word::kResult},
    {"RUOTA", Word::kJoin},
    {"RUOTE", Word::kJoin},
    {"UFFICIALE", Word::kJoin},
    {"UFFICIALI", Word::kJoin},
    {"COMPLETI", Word::kJoin},
    {"COMPLETA", Word::kJoin},
    {"DIRETTA", Word::kJoin},
    {"IL", Word::kJoin},
    {"LO", Word::kJoin},
    {"LA", Word::kJoin},
    {"I", Word::kJoin},
    {"GLI", Word::kJoin},
    {"LE", Word::kJoin},
    {"L", Word::kJoin},
    {"DEL", Word::kJoin},
    {"DELLO", Word::kJoin},
    {"DELLA", Word::kJoin},
    {"DEI", Word::kJoin},
    {"DEGLI", Word::kJoin},
    {"DELLE", Word::kJoin},
    {"DELL", Word::kJoin},
    {"DI", Word::kJoin},
    {"D", Word::kJoin},
    {"NEL", Word::kJoin},
    {"NELLO", Word::kJoin},
    {"NELLA", Word::kJoin},
    {"NEI", Word::kJoin},
    {"NEGLI", Word::kJoin},
    {"NELLE", Word::kJoin},
    {"NELL", Word::kJoin},
    {"IN", Word::kJoin},
    {"SU", Word::kJoin},
    {"SULLE", Word::kJoin},
    {"TUTTE", Word::kJoin},
    {"TUTTI", Word::kJoin},
    {"SEGUENTI", Word::kJoin},
    {"QUOTE", Word::kJoin},
    {"QUOTA", Word::kJoin},
    {"CON", Word::kJoin},
    {"E", Word::kJoin},
    {"ED", Word::kJoin},
    {"\xC3\x88", Word::kJoin},
    {"\xC3\xA8", Word::kJoin},
    {"SONO", Word::kJoin},
    {"STATI", Word::kJoin},
    {"STATE", Word::kJoin},
    {"STATA", Word::kJoin},
    {"ECCO", Word::kJoin},
    {"LOTTO", Word::kGame},
    {"SUPERENALOTTO", Word::kGame},
    {"ENALOTTO", Word::kGame},
    {"SUPER", Word::kGame},
    {"STAR", Word::kGame},
    {"SUPERSTAR", Word::kGame},
    {"JOLLY", Word::kGame},
    {"ELOTTO", Word::kGame},
    {"10ELOTTO", Word::kGame},
    {"SERA", Word::kTime},
    {"SERATA", Word::kTime},
    {"DATA", Word::kTime},
    {"ORE", Word::kHourMark},
    {"ALLE", Word::kHourMark},
    {"H", Word::kHourMark},
    {"PRIMA", Word::kOrdinal},
    {"SECONDA", Word::kOrdinal},
    {"TERZA", Word::kOrdinal},
    {"QUARTA", Word::kOrdinal},
    {"ULTIMA", Word::kOrdinal},
    {"SETTIMANA", Word::kWeek},
    {"OGGI", Word::kToday},
    {"STASERA", Word::kToday},
    {"ODIERNA", Word::kToday},
    {"ODIERNO", Word::kToday},
    {"ODIERNE", Word::kToday},
    {"ODIERNI", Word::kToday},
    {"IERI", Word::kYesterday},
    {"SCORSO", Word::kLast},
    {"SCORSA", Word::kLast},
    {"N", Word::kNumberMark},
    {"NR", Word::kNumberMark},
    {"NUMERO", Word::kNumberMark},
});

}  // namespace

// The weekday and month tests run before the table, so a word those helpers recognise never
// reaches it. A weekday result of 0 still counts as a match (the test is >= 0), while months only
// match above 0.
Word word_kind(std::string_view upper_word) {
  if (words::weekday_of_word(upper_word) >= 0)
    return Word::kWeekday;
  if (words::month_of_word(upper_word) > 0)
    return Word::kMonth;
  // A linear scan over the table; the first entry equal to the word gives the kind.
  for (const Entry& entry : kWords) {
    if (entry.word == upper_word)
      return entry.kind;
  }
  // Any word outside the table and the two helpers lands here, including an empty one. Callers
  // read kOther as a sign that the words before the numbers say something other than a label.
  return Word::kOther;
}

// Only these three words name Lotto. "SUPER", "STAR" and "JOLLY" are kGame in the table but name
// neither game here.
bool names_lotto_word(std::string_view upper_word) {
  return upper_word == "LOTTO" || upper_word == "ELOTTO" || upper_word == "10ELOTTO";
}

// "SUPERSTAR" counts for SuperEnalotto, while "STAR" and "SUPER" alone do not.
bool names_super_enalotto_word(std::string_view upper_word) {
  return upper_word == "SUPERENALOTTO" || upper_word == "ENALOTTO" || upper_word == "SUPERSTAR";
}

}  // namespace trevanto::label
