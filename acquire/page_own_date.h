#pragma once

#include <optional>

#include "acquire/page_dates.h"
#include "acquire/text_tokens.h"
#include "archive/date_key.h"

namespace trevanto {

// The page's own date, from which its words count the days ("ieri sera", "oggi",
// "martedì scorso"): the one day named, with its year, by the page's datelines, lines
// that hold nothing but the date, its weekday, an hour and the words of a publication
// ("15 marzo 2024", "Pubblicato il 19/06/2024 alle 08:15", "Articolo del 14 gennaio
// 2024."). Nothing when the page has none, or datelines of different days.
std::optional<DrawDate> page_own_date(const TokenizedText& words, const PageDates& dates);

}  // namespace trevanto
