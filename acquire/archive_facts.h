#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "acquire/draw_calendar.h"
#include "archive/date_key.h"

namespace trevanto {

// What an archive tells about the draws of a results page: the days its game draws on
// and how it numbers them (the calendar), and which numbers it already holds, under
// which date. It can only take confidence away from a date a page gives.
class ArchiveFacts {
 public:
  // Knows nothing: no game's days (every day unsure), no numbers held.
  ArchiveFacts() = default;
  ArchiveFacts(DrawCalendar calendar, const std::vector<std::pair<DateKey, std::string>>& draws);
  // From an archive's bytes (its game told by its record length); unreadable records
  // are left out.
  static ArchiveFacts of_archive(std::string_view bytes, int record_length);

  const DrawCalendar& calendar() const { return calendar_; }

  // The date under which the archive holds these numbers (two-digit texts in record
  // order), if it does. Two draws never share all their numbers, so numbers held under
  // one date are that draw. SuperEnalotto's six count as a set, as the archives often
  // keep them sorted and pages give them in drawing order.
  std::optional<DrawDate> date_of(const std::vector<std::string>& numbers) const;

 private:
  DrawCalendar calendar_;
  std::unordered_map<std::string, DateKey> dates_by_numbers_;
};

}  // namespace trevanto
