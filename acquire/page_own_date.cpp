/*
 * Finds a page's own date from its datelines. Each date with a year whose written weekday, if any,
 * agrees is tested by is_dateline, which widens it to its whole line and accepts the line only
 * when every other token is a weekday, a publication word or part of an hour. page_own_date
 * returns the one date such lines give, or nothing when there are none or they differ.
 */
#include "acquire/page_own_date.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "acquire/reading_words.h"

namespace trevanto {
namespace {

// A dateline is short; a long line is a paragraph that names a date.
constexpr std::size_t kLongestDateline = 120;

constexpr std::array<std::string_view, 17> kDatelineWords = {
    "PUBBLICATO", "PUBBLICATA", "AGGIORNATO", "AGGIORNATA", "ARTICOLO", "DEL",
    "IL",         "ALLE",       "ORE",        "H",          "ULTIMO",   "AGGIORNAMENTO",
    "OGGI",       "IN",         "DATA",       "DI",         "DELL"};

bool is_dateline(const TokenizedText& words, const PageDate& date) {
  const std::string_view text = words.text();
  std::size_t begin = date.begin;
  // Both walks give up after 120 characters; a line still unfinished on either side is a
  // paragraph, not a dateline.
  while (begin > 0 && text[begin - 1] != '\n' && date.begin - begin < kLongestDateline)
    --begin;
  std::size_t end = date.end;
  while (end < text.size() && text[end] != '\n' && end - date.end < kLongestDateline)
    ++end;
  if ((begin > 0 && text[begin - 1] != '\n') || (end < text.size() && text[end] != '\n'))
    return false;
  const auto& tokens = words.tokens();
  auto i = std::lower_bound(tokens.begin(), tokens.end(), begin,
                            [](const Token& token, std::size_t at) { return token.begin < at; });
  for (; i != tokens.end() && i->end <= end; ++i) {
    if (i->begin >= date.begin && i->end <= date.end)
      continue;
    const std::string_view word = words.upper_of(*i);
    if (i->number) {
      // An hour: "08:15", "21.30".
      const std::size_t after = i->end;
      // A number passes only as an hour part, at most two digits with ':' or '.' after or before
      // it, as both halves of "08:15"; any other figure rejects the line.
      const bool hour = (after < text.size() && (text[after] == ':' || text[after] == '.')) ||
                        (i->begin > 0 && (text[i->begin - 1] == ':' || text[i->begin - 1] == '.'));
      if (!hour || i->size() > 2)
        return false;
      continue;
    }
    if (words::weekday_of_word(word) < 0 &&
        std::find(kDatelineWords.begin(), kDatelineWords.end(), word) == kDatelineWords.end())
      return false;
  }
  return true;
}

}  // namespace

std::optional<DrawDate> page_own_date(const TokenizedText& words, const PageDates& dates) {
  std::optional<DrawDate> found;
  for (const PageDate& date : dates.dates()) {
    if (!date.has_year() || date.weekday_disagrees() || !is_dateline(words, date))
      continue;
    // The same date again is harmless; a different one leaves the page without an own date.
    if (found && !(*found == date.date))
      return std::nullopt;
    found = date.date;
  }
  return found;
}

}  // namespace trevanto
