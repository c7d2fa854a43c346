#include "planner/data/Timetable.h"

#include <QSqlQuery>
#include <QStringList>

#include "planner/data/DataErrors.h"
#include "planner/graph/uSearchRoutine.h"
#include "platform/Exception.h"

namespace varnak {

namespace {

bool TwoDigits(const QString& Text, int At, int Limit, int& Value) {
  const QChar High = Text[At], Low = Text[At + 1];
  if (!High.isDigit() || !Low.isDigit() || High.unicode() > '9' || Low.unicode() > '9') return false;
  Value = (High.unicode() - '0') * 10 + (Low.unicode() - '0');
  return Value <= Limit;
}

}  // namespace

bool ParseStoredTime(const QString& Text, int& Minutes) {
  if (Text.size() != 5 && Text.size() != 8) return false;
  int Hour = 0, Minute = 0, Second = 0;
  if (!TwoDigits(Text, 0, 23, Hour) || Text[2] != ':' || !TwoDigits(Text, 3, 59, Minute)) return false;
  if (Text.size() == 8 && (Text[5] != ':' || !TwoDigits(Text, 6, 59, Second))) return false;
  Minutes = Hour * 60 + Minute;
  return true;
}

QString StoredTimeText(int Minutes) {
  return QString::fromStdString(ClockTime(Minutes)).replace('.', ':') + ":00";
}

std::string TimeText(const QVariant& Field) {
  const QString Text = Field.toString();
  if (Field.isNull() || Text.isEmpty()) return {};
  int Minutes = 0;
  if (!ParseStoredTime(Text, Minutes)) RaiseDatabaseError("'" + Text + "' is not a time (HH:MM:SS)");
  return ClockTime(Minutes);
}

TDays DaysOf(const QVariant& Days) {
  const QString Text = Days.toString().toLower();
  if (Text.isEmpty()) return EveryDay;
  TDays Result = 0;
  for (const QChar Letter : Text) {
    if (Letter.unicode() > 127 || Letter == ' ') continue;
    const char C = static_cast<char>(Letter.unicode());
    if (std::string_view("mtwhfsu").find(C) != std::string_view::npos)
      Result |= static_cast<TDays>(1u << WeekdayIndex(C));
  }
  return Result;
}

TDays ShiftDays(TDays Days, int Offset) {
  const int Shift = Offset % 7;
  return static_cast<TDays>(((Days << Shift) | (Days >> (7 - Shift))) & EveryDay);
}

TDays DayBits(char Day) {
  const int Index = WeekdayIndex(Day);
  return Index < 0 ? EveryDay : static_cast<TDays>(1u << Index);
}

TRun ReadRun(const QSqlQuery& Query, const QString& Route, const QStringList& Towns, int TownCount) {
  TRun Run;
  Run.Vehicle = Query.value(0).toString();
  Run.Days = DaysOf(Query.value(1));
  Run.Times.resize(static_cast<std::size_t>(TownCount), NoTime);
  Run.DayOffsets.resize(static_cast<std::size_t>(TownCount), 0);
  int Previous = NoTime, Offset = 0;
  for (int Town = 0; Town < TownCount; ++Town) {
    const QVariant Field = Query.value(2 + Town);
    const QString Text = Field.toString();
    if (Field.isNull() || Text.isEmpty()) continue;
    int Minutes = 0;
    if (!ParseStoredTime(Text, Minutes))
      RaiseDatabaseError("Route " + Route + ", town " + Towns[Town] + ": '" + Text +
                         "' is not a time (HH:MM:SS)");
    if (Previous != NoTime && Minutes < Previous) ++Offset;
    Previous = Minutes;
    Run.Times[static_cast<std::size_t>(Town)] = Minutes;
    Run.DayOffsets[static_cast<std::size_t>(Town)] = Offset;
  }
  return Run;
}

}  // namespace varnak
