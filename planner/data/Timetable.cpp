/*
 * Converts between stored time texts, minutes since midnight and clock texts, and turns a table
 * row into a run. ParseStoredTime is the one gate for stored times: TimeText and ReadRun both
 * raise an error on what it rejects.
 */
#include "planner/data/Timetable.h"

#include <QStringList>

#include "planner/data/DataErrors.h"
#include "planner/query/Clock.h"
#include "platform/Exception.h"

namespace varnak {

namespace {

// The caller ensures that At + 1 lies inside Text. Value is overwritten even when it exceeds
// Limit.
bool TwoDigits(std::string_view Text, std::size_t At, int Limit, int& Value) {
  const char High = Text[At], Low = Text[At + 1];
  if (High < '0' || High > '9' || Low < '0' || Low > '9') return false;
  Value = (High - '0') * 10 + (Low - '0');
  return Value <= Limit;
}

}  // namespace

bool ParseStoredTime(std::string_view Text, int& Minutes) {
  // The length test comes first because the fixed positions below rely on it.
  if (Text.size() != 5 && Text.size() != 8) return false;
  int Hour = 0, Minute = 0, Second = 0;
  if (!TwoDigits(Text, 0, 23, Hour) || Text[2] != ':' || !TwoDigits(Text, 3, 59, Minute)) return false;
  if (Text.size() == 8 && (Text[5] != ':' || !TwoDigits(Text, 6, 59, Second))) return false;
  // Seconds are checked but dropped: 07:45:30 gives 465. Minutes stays untouched on failure.
  Minutes = Hour * 60 + Minute;
  return true;
}

QString StoredTimeText(int Minutes) {
  return QString::fromStdString(ClockTime(Minutes)).replace('.', ':') + ":00";
}

std::string TimeText(const QVariant& Field) {
  const QByteArray Text = Field.toString().toUtf8();
  if (Text.isEmpty()) return {};
  int Minutes = 0;
  if (!ParseStoredTime(Text.toStdString(), Minutes))
    RaiseDatabaseError("'" + QString::fromUtf8(Text) + "' is not a time (HH:MM:SS)");
  return ClockTime(Minutes);
}

TRun ReadRun(const std::vector<std::string_view>& Row, const QString& Route, const QStringList& Towns) {
  TRun Run;
  ReadRun(Row, Route, Towns, Run);
  return Run;
}

// Row needs at least its two leading texts, and Towns a name for each time. assign resets what an
// earlier row left in Run.
void ReadRun(const std::vector<std::string_view>& Row, const QString& Route, const QStringList& Towns, TRun& Run) {
  Run.Vehicle.assign(Row[0]);
  Run.Days = DaysOf(Row[1]);
  const std::size_t TownCount = Row.size() - 2;
  Run.Times.assign(TownCount, NoTime);
  Run.DayOffsets.assign(TownCount, 0);
  int Previous = NoTime, Offset = 0;
  for (std::size_t Town = 0; Town < TownCount; ++Town) {
    const std::string_view Text = Row[2 + Town];
    // A skipped town keeps NoTime and offset 0, and Previous still holds the last served town's
    // time.
    if (Text.empty()) continue;
    int Minutes = 0;
    if (!ParseStoredTime(Text, Minutes))
      RaiseDatabaseError("Route " + Route + ", town " + Towns[static_cast<qsizetype>(Town)] + ": '" +
                         QString::fromUtf8(Text.data(), static_cast<qsizetype>(Text.size())) +
                         "' is not a time (HH:MM:SS)");
    // A time below the previous one means a midnight was passed: 23:50, 00:20, 01:10 get offsets
    // 0, 1, 1. Equal times do not count.
    if (Previous != NoTime && Minutes < Previous) ++Offset;
    Previous = Minutes;
    Run.Times[Town] = Minutes;
    Run.DayOffsets[Town] = Offset;
  }
}

}  // namespace varnak
