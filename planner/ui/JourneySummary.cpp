/*
 * Turns planned journeys and their legs into text for the user. LegRow and JourneySummary both
 * print a time through TimeWithDay, which adds the mark made by DayMark, so a leg's row and the
 * summary line show days alike. Minutes stay counted from the question's midnight until they are
 * printed; only ClockText folds them into one day.
 */
#include "planner/ui/JourneySummary.h"

#include "planner/query/AnswerText.h"
#include "planner/query/Clock.h"
#include "planner/query/TownName.h"

namespace varnak {
namespace {

QString Text(const std::string& Value) { return QString::fromStdString(Value); }

// Minutes past the first day wrap: 2027 % 1440 is 587, shown as 09.47, while DayMark tells the
// day.
QString ClockText(int Minutes) { return Text(ClockTime(Minutes % MinutesPerDay)); }

QString Duration(int Minutes) { return Text(DurationText(Minutes)); }

QString ChangesText(int Changes) {
  if (Changes == 0) return QStringLiteral("no changes");
  return Changes == 1 ? QStringLiteral("1 change") : QString::number(Changes) + QStringLiteral(" changes");
}

// The wait before leg Index + 1 of the longest, and that wait, over all
// changes. REQUIRES: at least two legs.
std::pair<std::size_t, int> LongestWait(const std::vector<TLeg>& Legs) {
  // Starting at -1 lets a wait of 0 minutes count, and the strict comparison below keeps the first
  // of equal waits.
  std::pair<std::size_t, int> Longest{0, -1};
  for (std::size_t Index = 0; Index + 1 < Legs.size(); ++Index) {
    const int Wait = Legs[Index + 1].Departure - Legs[Index].Arrival;
    if (Wait > Longest.second) Longest = {Index, Wait};
  }
  return Longest;
}

}  // namespace

const QStringList& WeekdayNameList() {
  static const QStringList Names = [] {
    QStringList List;
    for (const std::string_view Name : WeekdayNames)
      List << QString::fromLatin1(Name.data(), static_cast<qsizetype>(Name.size()));
    return List;
  }();
  return Names;
}

QString DayMark(int Minutes, int Weekday) {
  QString Mark = QString::fromStdString(varnak::DayMark(Minutes));
  // The modulo wraps the week: Sunday (6) plus one day gives 7 % 7 = 0, Monday.
  if (!Mark.isEmpty() && Weekday >= 0) Mark += u' ' + WeekdayNameList()[(Weekday + DayOffset(Minutes)) % 7];
  return Mark;
}

QString TimeWithDay(const QString& ClockText, int Minutes, int Weekday) {
  const QString Mark = DayMark(Minutes, Weekday);
  return Mark.isEmpty() ? ClockText : ClockText + u' ' + Mark;
}

QStringList LegRow(const TLeg& Leg, int Weekday) {
  const auto Time = [&](int Minutes) { return TimeWithDay(ClockText(Minutes), Minutes, Weekday); };
  return {Text(Leg.Vehicle), Text(ShownTownName(Leg.From)), Time(Leg.Departure), Text(ShownTownName(Leg.To)),
          Time(Leg.Arrival)};
}

QString JourneySummary(const TPlannedJourney& Journey, int Weekday) {
  const std::vector<TLeg>& Legs = Journey.Legs;
  if (Legs.empty()) return QString();
  const auto Town = [](const std::string& Stored) { return Text(ShownTownName(Stored)); };
  const auto Time = [&](int Minutes) { return TimeWithDay(ClockText(Minutes), Minutes, Weekday); };
  QString Summary = Town(Legs.front().From) + u' ' + Time(Journey.Departure) + QStringLiteral(" to ") +
                    Town(Legs.back().To) + u' ' + Time(Journey.Arrival) + QStringLiteral(": ") +
                    Duration(Journey.Minutes()) + QStringLiteral(", ") + ChangesText(Journey.Changes);
  // A single leg has no change, and LongestWait would give index 0, whose next leg does not exist.
  if (Legs.size() < 2) return Summary;
  const auto [Before, Wait] = LongestWait(Legs);
  Summary += QStringLiteral(", longest wait ") + Duration(Wait) + QStringLiteral(" at ") + Town(Legs[Before].To);
  // Days are compared, not lengths: arriving at 1430 and leaving at 1450 is a wait of 20 minutes,
  // yet overnight.
  if (DayOffset(Legs[Before + 1].Departure) > DayOffset(Legs[Before].Arrival)) Summary += QStringLiteral(", overnight");
  return Summary;
}

}  // namespace varnak
