/*
 * Chooses the week to import and reduces each service's dates to weekday bits for it. ImportWeek
 * weighs a given day, today and the range from FeedDates, while ServiceDays tests each service on
 * seven dates. Both get their Monday from WeekMonday, which throws when the week leaves the
 * supported years.
 */
#include "planner/gtfs/ServiceWeek.h"

#include "planner/gtfs/FeedErrors.h"

namespace varnak {

namespace {

const QDate FirstDay(1, 1, 1), LastDay(9999, 12, 31);

QString IsoText(const QDate& Date) { return Date.toString(Qt::ISODate); }

}  // namespace

QDate WeekMonday(const QDate& Day) {
  // dayOfWeek runs from 1 for Monday to 7 for Sunday, so a Sunday goes back six days.
  const QDate Monday = Day.addDays(1 - Day.dayOfWeek());
  if (Monday.addDays(6) > LastDay)
    throw EFeedError(("The week of " + IsoText(Day) + " ends after " + IsoText(LastDay) +
                      ", the last day an import can take")
                         .toStdString());
  if (Monday < FirstDay)
    throw EFeedError(("The week of " + IsoText(Day) + " begins before " + IsoText(FirstDay) +
                      ", the first day an import can take")
                         .toStdString());
  return Monday;
}

void FeedDates(const TFeed& Feed, QDate& First, QDate& Last) {
  First = Last = QDate();
  const auto Widen = [&](const QDate& Start, const QDate& End) {
    if (!First.isValid() || Start < First) First = Start;
    if (!Last.isValid() || End > Last) Last = End;
  };
  for (const TFeedService& Service : Feed.Services) {
    if (Service.HasCalendar) Widen(Service.Start, Service.End);
    // Removed dates are passed over; they do not shorten the range.
    for (const auto& [Date, Added] : Service.Exceptions)
      if (Added) Widen(Date, Date);
  }
}

QDate ImportWeek(const TFeed& Feed, const std::optional<QDate>& WeekOf, const QDate& Today) {
  if (WeekOf) return WeekMonday(*WeekOf);
  QDate First, Last;
  FeedDates(Feed, First, Last);
  // A feed without any dates falls back to the week of Today.
  if (!First.isValid() || (Today >= First && Today <= Last)) return WeekMonday(Today);
  // A first date on a Wednesday (3) moves on five days to the next Monday.
  const QDate Monday = First.dayOfWeek() == 1 ? First : First.addDays(8 - First.dayOfWeek());
  return Monday.addDays(6) <= Last ? Monday : WeekMonday(First);
}

std::vector<TDays> ServiceDays(const TFeed& Feed, const QDate& Day) {
  const QDate Monday = WeekMonday(Day);
  std::vector<TDays> Days(Feed.Services.size(), 0);
  for (std::size_t Service = 0; Service < Feed.Services.size(); ++Service)
    for (int Weekday = 0; Weekday < 7; ++Weekday)
      if (Feed.Services[Service].RunsOn(Monday.addDays(Weekday))) Days[Service] |= static_cast<TDays>(1u << Weekday);
  return Days;
}

}  // namespace varnak
