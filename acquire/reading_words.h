#pragma once

#include <array>
#include <string>
#include <string_view>

#include "acquire/game.h"

// The words the readers of results pages look for, in one place, each list with the
// reason it is there. They are in capitals, as the upper-case copy of a text has them
// (only ASCII letters change case: "GIOVEDÌ" keeps its "Ì" as the page wrote it); a
// stem ("ESTRAZION") stands for every ending.

namespace trevanto::words {

// Which game a page speaks of.
using Game = trevanto::Game;

// Weekdays from Sunday, as std::chrono counts them, by the letters before the accent
// ("GIOVED" of "GIOVEDÌ" or "GIOVEDI'").
inline constexpr std::array<std::string_view, 7> kWeekdays = {
    "DOMENICA", "LUNED", "MARTED", "MERCOLED", "GIOVED", "VENERD", "SABATO"};

// The weekday as a user reads it: "giovedì".
std::string weekday_name(unsigned weekday);

// The weekday a word names (0 for Sunday), or -1: the word is a weekday's stem with at
// most its accent after it.
int weekday_of_word(std::string_view upper_word);

// The month a word names (1 for "GENNAIO"), or 0. The names are the archive's own.
int month_of_word(std::string_view upper_word);

// Words that tie a heading or a sentence to a draw: beside them a date is the draw's
// own ("Estrazione del 12/03/2026", "i numeri di sabato", "la combinazione vincente").
inline constexpr std::array<std::string_view, 9> kDrawWords = {
    "ESTRAZION", "CONCORSO", "NUMERI",  "COMBINAZION", "SESTINA",
    "RISULTAT",  "VINCENT",  "ESTRATT", "USCIT"};

// Words that say that numbers came out of the urn: they make the numbers after them a
// draw even under a heading about statistics ("il concorso n° 31 ha visto uscire i
// seguenti numeri" under "montepremi e numeri in ritardo").
inline constexpr std::array<std::string_view, 6> kDrawnWords = {"ESTRATT", "USCIT",  "USCIR",
                                                                "VINCENT", "ESCONO", "SORTEGGIAT"};

// Words that announce statistics or a forecast: five numbers per wheel under "numeri
// ritardatari" or "cinquine da giocare" look exactly like a draw and are none. Each
// with what the user is told the text seems to be.
struct NotADrawWord {
  std::string_view stem;
  std::string_view seems;
};
inline constexpr std::array<NotADrawWord, 14> kNotADrawWords = {{
    {"RITARDATAR", "una tabella di numeri ritardatari"},
    {"RITARD", "una tabella di numeri ritardatari"},
    {"FREQUENT", "una tabella di numeri frequenti"},
    {"STATISTIC", "una tabella di statistiche"},
    {"NUMERI CALDI", "una tabella di statistiche"},
    {"NUMERI FREDDI", "una tabella di statistiche"},
    {"PREVISION", "una previsione di numeri da giocare"},
    {"PRONOSTIC", "una previsione di numeri da giocare"},
    {"DA GIOCARE", "una previsione di numeri da giocare"},
    {"CINQUIN", "una previsione di numeri da giocare"},
    {"SISTEMI", "una previsione di numeri da giocare"},
    {"CONSIGLIAT", "una previsione di numeri da giocare"},
    {"AMBATE", "una previsione di numeri da giocare"},
    {"METODO", "una previsione di numeri da giocare"},
}};

// Words of the past, or of a day counted from the page's own: beside numbers they name
// a draw the text does not date ("l'ultima estrazione", "la precedente", "ieri sera",
// "due giorni fa", "stasera"), which no date of a heading can be assumed to be.
inline constexpr std::array<std::string_view, 4> kPastWords = {"ULTIM", "PRECEDENT", "SCORS",
                                                               "ALTRA SERA"};
inline constexpr std::array<std::string_view, 5> kRelativeDayWords = {"IERI", "OGGI", "STASERA",
                                                                      "STANOTTE", "GIORNI FA"};

// Words that, just before a date, make it another event's: "la sestina che mancava dal
// 3 agosto", "fino al 12 marzo", "come il 4 maggio".
inline constexpr std::array<std::string_view, 6> kOtherEventWords = {
    " DAL ", " DALL'", " DA ", "FINO AL ", "COME IL ", "RISPETTO AL "};

// Words that, shortly before a date, make it the date of another draw or of the page
// itself: "Prossima estrazione: sabato 14 marzo", "lo scorso 31 gennaio", "Pubblicato
// il 24 agosto", "Aggiornato il 13/03".
inline constexpr std::array<std::string_view, 5> kOtherDrawWords = {"PROSSIM", "SCORS", "PRECEDENT",
                                                                    "PUBBLICAT", "AGGIORNAT"};

// Words that, just after a date, make it a draw still to come: "sabato 14 marzo ci
// saranno", "si terrà", "in palio", "sarà di 80 milioni" ("SAR\xC3" is "SARÀ" and
// "SARà": only ASCII letters change case).
inline constexpr std::array<std::string_view, 8> kFutureWords = {
    "CI SAR", "SI TERR", "SI SVOLGER", "IN PALIO", "PROSSIM", " SARANN", " SAR\xC3", "VERRANNO"};

// The games' names: a heading may be only the game's name, and a date next to the
// other game's name is that game's.
inline constexpr std::array<std::string_view, 3> kSuperEnalottoNames = {"SUPERENALOTTO", "ENALOTTO",
                                                                        "SUPERSTAR"};
inline constexpr std::string_view kLottoName = "LOTTO";

// True when `upper` holds any of the words.
template <typename Words>
bool has_any(std::string_view upper, const Words& list) {
  for (std::string_view word : list) {
    if (upper.find(word) != std::string_view::npos)
      return true;
  }
  return false;
}

// Which games a stretch of text names by name: "LOTTO" as a word of its own, or a
// SuperEnalotto name ("SuperEnalotto", "Enalotto", "SuperStar").
bool names_lotto(std::string_view upper);
bool names_super_enalotto(std::string_view upper);

// True when a stretch names the other game and not `game`: a date there is the other
// game's ("Lotto, estrazione del 14/03/2026" above SuperEnalotto numbers).
bool names_only_the_other_game(std::string_view upper, Game game);

}  // namespace trevanto::words
