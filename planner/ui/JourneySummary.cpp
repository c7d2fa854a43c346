#include "planner/ui/JourneySummary.h"

#include "planner/query/Clock.h"

namespace varnak {
namespace {

QString ClockText(int Minutes) { return QString::fromStdString(ClockTime(Minutes % MinutesPerDay)); }

QString ChangesText(std::size_t Changes) {
  if (Changes == 0) return QStringLiteral("no changes");
  return Changes == 1 ? QStringLiteral("1 change") : QString::number(Changes) + QStringLiteral(" changes");
}

// The wait before leg Index + 1 of the longest, and that wait, over all
// changes. REQUIRES: at least two legs.
std::pair<std::size_t, int> LongestWait(const std::vector<TSummaryLeg>& Legs) {
  std::pair<std::size_t, int> Longest{0, -1};
  for (std::size_t Index = 0; Index + 1 < Legs.size(); ++Index) {
    const int Wait = Legs[Index + 1].Times.Departure - Legs[Index].Times.Arrival;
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

QString DurationText(int Minutes) {
  const int Hours = Minutes / 60;
  const int Rest = Minutes % 60;
  if (Hours == 0) return QString::number(Rest) + QStringLiteral(" min");
  if (Rest == 0) return QString::number(Hours) + QStringLiteral(" h");
  return QString::number(Hours) + QStringLiteral(" h ") + QString::number(Rest) + QStringLiteral(" min");
}

QString DayMark(int Minutes, int Weekday) {
  QString Mark = QString::fromStdString(varnak::DayMark(Minutes));
  if (!Mark.isEmpty() && Weekday >= 0) Mark += u' ' + WeekdayNameList()[(Weekday + DayOffset(Minutes)) % 7];
  return Mark;
}

QString TimeWithDay(const QString& ClockText, int Minutes, int Weekday) {
  const QString Mark = DayMark(Minutes, Weekday);
  return Mark.isEmpty() ? ClockText : ClockText + u' ' + Mark;
}

QString JourneySummary(const std::vector<TSummaryLeg>& Legs, int Weekday) {
  if (Legs.empty()) return QString();
  const TSummaryLeg& First = Legs.front();
  const TSummaryLeg& Last = Legs.back();
  QString Text = First.From + u' ' + TimeWithDay(ClockText(First.Times.Departure), First.Times.Departure, Weekday) +
                 QStringLiteral(" to ") + Last.To + u' ' +
                 TimeWithDay(ClockText(Last.Times.Arrival), Last.Times.Arrival, Weekday) + QStringLiteral(": ") +
                 DurationText(Last.Times.Arrival - First.Times.Departure) + QStringLiteral(", ") +
                 ChangesText(Legs.size() - 1);
  if (Legs.size() < 2) return Text;
  const auto [Before, Wait] = LongestWait(Legs);
  Text += QStringLiteral(", longest wait ") + DurationText(Wait) + QStringLiteral(" at ") + Legs[Before].To;
  if (DayOffset(Legs[Before + 1].Times.Departure) > DayOffset(Legs[Before].Times.Arrival))
    Text += QStringLiteral(", overnight");
  return Text;
}

}  // namespace varnak
