#include "planner/gtfs/ServiceWeek.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace varnak::test {
namespace {

// A feed of one calendar service on every weekday from Start to End.
TFeed FeedFrom(const QDate& Start, const QDate& End) {
  TFeed Feed;
  TFeedService Service;
  Service.Id = "all";
  Service.HasCalendar = true;
  Service.Weekdays = EveryDay;
  Service.Start = Start;
  Service.End = End;
  Feed.Services.push_back(Service);
  return Feed;
}

// The week's edges: a feed's first and last dates, the first full week
// that just fits and just does not, and the Sunday that ends a week.
struct TWeekEdgeCase {
  const char* Name;
  QDate First, Last, Today;
  QDate Monday;
};

void PrintTo(const TWeekEdgeCase& Case, std::ostream* Out) { *Out << Case.Name; }

class ImportWeekEdge : public testing::TestWithParam<TWeekEdgeCase> {};

TEST_P(ImportWeekEdge, TakesTheWeek) {
  const TWeekEdgeCase& Case = GetParam();
  EXPECT_EQ(ImportWeek(FeedFrom(Case.First, Case.Last), std::nullopt, Case.Today), Case.Monday);
}

// 2026-01-08 is a Thursday; 2026-01-12 and 2026-01-26 are Mondays.
INSTANTIATE_TEST_SUITE_P(
    Edges, ImportWeekEdge,
    testing::Values(TWeekEdgeCase{"TodayIsTheFirstDate", QDate(2026, 1, 8), QDate(2026, 1, 28),
                                  QDate(2026, 1, 8), QDate(2026, 1, 5)},
                    TWeekEdgeCase{"TodayIsTheLastDate", QDate(2026, 1, 8), QDate(2026, 1, 28),
                                  QDate(2026, 1, 28), QDate(2026, 1, 26)},
                    TWeekEdgeCase{"TodayIsASunday", QDate(2026, 1, 8), QDate(2026, 1, 28), QDate(2026, 1, 18),
                                  QDate(2026, 1, 12)},
                    TWeekEdgeCase{"FirstFullWeekEndsOnTheLastDate", QDate(2026, 1, 8), QDate(2026, 1, 18),
                                  QDate(2027, 1, 1), QDate(2026, 1, 12)},
                    TWeekEdgeCase{"FirstFullWeekEndsAfterTheLastDate", QDate(2026, 1, 8), QDate(2026, 1, 17),
                                  QDate(2027, 1, 1), QDate(2026, 1, 5)},
                    TWeekEdgeCase{"FeedBeginsOnAMonday", QDate(2026, 1, 12), QDate(2026, 1, 18),
                                  QDate(2027, 1, 1), QDate(2026, 1, 12)}),
    [](const testing::TestParamInfo<TWeekEdgeCase>& Info) { return std::string(Info.param.Name); });

TEST(ServiceDays, HoldTheWeekFromMondayToSunday) {
  // Added on the Sunday of the week and on the Mondays before and after
  // it, which lie in other weeks.
  TFeed Feed;
  TFeedService Service;
  Service.Id = "extra";
  Service.Exceptions = {{QDate(2026, 1, 11), true},
                        {QDate(2026, 1, 12), true},
                        {QDate(2026, 1, 18), true},
                        {QDate(2026, 1, 19), true}};
  Feed.Services.push_back(Service);
  const TDays Sunday = 1u << 6, Monday = 1u;
  // Asked by the week's Monday, Sunday or a day between.
  for (const QDate& Day : {QDate(2026, 1, 12), QDate(2026, 1, 15), QDate(2026, 1, 18)})
    EXPECT_EQ(ServiceDays(Feed, Day), std::vector<TDays>{static_cast<TDays>(Monday | Sunday)})
        << Day.toString(Qt::ISODate).toStdString();
}

}  // namespace
}  // namespace varnak::test
