// The calendar of the draw days against the real history, day by day since 1939, and
// what it says after the history: the weekdays of the era, the holidays, the days a
// holiday's draw may have gone to; with an archive, the draw before a date and the
// concorso numbers pages print.
#include <gtest/gtest.h>

#include <set>

#include "acquire/draw_calendar.h"
#include "archive/record_format.h"
#include "archive/stored_records.h"
#include "tests/support/temp_folder.h"

namespace trevanto {
namespace {

std::vector<DateKey> real_keys(const char* name, int record_length) {
  std::vector<DateKey> keys;
  for (const RecordView& record :
       records_of(test::read_file(test::real_archive(name)), record_length)) {
    if (record.key)
      keys.push_back(*record.key);
  }
  return keys;
}

// The real archive's draws before `first_missing`.
DrawCalendar real_calendar(Game game, DateKey first_missing) {
  const bool lotto = game == Game::kLotto;
  std::vector<DateKey> keys =
      real_keys(lotto ? "00" : "SE", lotto ? kLottoRecordLength11 : kSuperEnalottoRecordLength);
  std::erase_if(keys, [&](DateKey key) { return key >= first_missing; });
  return DrawCalendar(game, std::move(keys));
}

struct HistoryCase {
  const char* name;
  Game game;
  int record_length;
};

class RealHistory : public ::testing::TestWithParam<HistoryCase> {};

// Every day from the first draw of the history to its last: a draw day exactly where
// the history has a draw; a day without one is never a draw day, and is unsure only
// where no holiday and no suspension explains it.
TEST_P(RealHistory, EveryDayIsADrawDayExactlyWhenTheHistoryHasADraw) {
  const HistoryCase& c = GetParam();
  const std::vector<DateKey> keys = real_keys(c.name, c.record_length);
  const std::set<DateKey> drawn(keys.begin(), keys.end());
  const DrawDays& days = DrawDays::of(c.game);
  int unsure = 0;
  for (int day = day_number(date_of_key(keys.front())); day <= day_number(date_of_key(keys.back()));
       ++day) {
    const DrawDate date = date_of_day(day);
    const DayKind kind = days.kind(date);
    if (drawn.count(date_key(date))) {
      EXPECT_EQ(kind, DayKind::kDraw) << display_date(date);
    } else {
      EXPECT_NE(kind, DayKind::kDraw) << display_date(date);
      unsure += kind == DayKind::kUnsure;
    }
  }
  // A few dozen days the history lacks with no reason known (most in the 1950s and 60s).
  EXPECT_LT(unsure, 40);
}

INSTANTIATE_TEST_SUITE_P(Games, RealHistory,
                         ::testing::Values(HistoryCase{"00", Game::kLotto, kLottoRecordLength11},
                                           HistoryCase{"SE", Game::kSuperEnalotto,
                                                       kSuperEnalottoRecordLength}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DrawDays, AfterTheHistoryTheEraWeekdaysHolidaysApartAndTheDaysAMovedDrawMayTake) {
  struct Day {
    DrawDate date;
    DayKind lotto;
  };
  const Day days[] = {
      {{1, 12, 2026}, DayKind::kDraw},     // Tuesday
      {{2, 12, 2026}, DayKind::kNoDraw},   // Wednesday, no holiday near
      {{4, 12, 2026}, DayKind::kDraw},     // Friday
      {{6, 12, 2026}, DayKind::kNoDraw},   // Sunday
      {{8, 12, 2026}, DayKind::kNoDraw},   // Tuesday, Immacolata
      {{9, 12, 2026}, DayKind::kUnsure},   // Wednesday after it: the draw may be here
      {{24, 12, 2026}, DayKind::kDraw},    // Thursday
      {{25, 12, 2026}, DayKind::kNoDraw},  // Friday, Christmas
      {{26, 12, 2026}, DayKind::kNoDraw},  // Saturday, Santo Stefano
      {{28, 12, 2026}, DayKind::kUnsure},  // Monday after
      {{29, 12, 2026}, DayKind::kDraw},    // Tuesday
      {{5, 4, 2027}, DayKind::kNoDraw},    // Easter Monday
  };
  for (const Day& day : days) {
    EXPECT_EQ(DrawDays::of(Game::kLotto).kind(day.date), day.lotto) << display_date(day.date);
    EXPECT_EQ(DrawDays::of(Game::kSuperEnalotto).kind(day.date), day.lotto)
        << display_date(day.date);
  }
  // Before their first draw, no game draws; SuperEnalotto's first years are the Lotto's.
  EXPECT_EQ(DrawDays::of(Game::kLotto).kind({31, 12, 1938}), DayKind::kNoDraw);
  EXPECT_EQ(DrawDays::of(Game::kSuperEnalotto).kind({29, 11, 1997}), DayKind::kNoDraw);
  EXPECT_EQ(DrawDays::of(Game::kSuperEnalotto).kind({3, 12, 1997}), DayKind::kDraw);
  EXPECT_EQ(DrawDays::of(Game::kSuperEnalotto).kind({11, 9, 2008}), DayKind::kDraw);
  EXPECT_EQ(DrawDays::of(Game::kSuperEnalotto).kind({10, 9, 2008}), DayKind::kNoDraw);
}

TEST(DrawCalendar, TheDrawBeforeADateKnowsTheMovedDraws) {
  const DrawCalendar lotto = real_calendar(Game::kLotto, 20270101);
  // 25 and 26 December 2025 had no draw; Wednesday 24 and Monday 29 had.
  EXPECT_EQ(lotto.draw_before({30, 12, 2025}), (DrawDate{29, 12, 2025}));
  EXPECT_EQ(lotto.draw_before({29, 12, 2025}), (DrawDate{27, 12, 2025}));
  EXPECT_EQ(lotto.draw_before({27, 12, 2025}), (DrawDate{24, 12, 2025}));
  // The suspension of spring 2020: the draw before the first after it is of March.
  EXPECT_EQ(lotto.draw_before({5, 5, 2020}), (DrawDate{21, 3, 2020}));
  // An empty calendar knows no day.
  EXPECT_EQ(DrawCalendar().draw_before({5, 5, 2020}), (DrawDate{4, 5, 2020}));
}

TEST(DrawCalendar, CountsConcorsiAsPagesNumberThem) {
  const DrawCalendar lotto = real_calendar(Game::kLotto, 20270101);
  const DrawCalendar super = real_calendar(Game::kSuperEnalotto, 20270101);
  // "Estrazione del Lotto n°132 del 03/11/2016"; SuperEnalotto's 41st of 2024.
  EXPECT_EQ(lotto.concorso_of({3, 11, 2016}), 132);
  EXPECT_EQ(lotto.date_of_concorso(2016, 132), (DrawDate{3, 11, 2016}));
  EXPECT_EQ(super.concorso_of({14, 3, 2023}), 31);
  EXPECT_EQ(super.date_of_concorso(2023, 31), (DrawDate{14, 3, 2023}));
  // A day without a draw has no number; a year with a day the history lacks (SuperEnalotto
  // on Friday 5 January 2024, with the Lotto drawing) cannot be counted past it.
  EXPECT_EQ(lotto.concorso_of({13, 3, 2024}), std::nullopt);
  EXPECT_EQ(super.concorso_of({14, 3, 2024}), std::nullopt);
  EXPECT_EQ(super.concorso_of({10, 7, 2025}), std::nullopt);
  EXPECT_EQ(super.date_of_concorso(2025, 150), std::nullopt);
}

}  // namespace
}  // namespace trevanto
