#pragma once
// The stored times of a route's timetable table and the reading of its runs,
// shared by the model builder (RoutePiece.h) and the tests' statement-per-edge
// lookup (tests/planner/data/SqlTimetable.h) so that both read a table alike.
//
// A stored time is text HH:MM:SS or HH:MM (24-hour, zero-padded); NULL or an
// empty text means that the run does not serve the town. A run's DAYS are
// the weekdays of its first time; where the run passes midnight, the towns
// after it are reached on the following day, so its days there are the
// next weekdays.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "planner/query/Clock.h"
#include "planner/timetable/RunDays.h"

namespace varnak {

// Minutes since midnight of a stored time; false when Text is not HH:MM or
// HH:MM:SS with hour 0-23, minutes and seconds 0-59.
bool ParseStoredTime(std::string_view Text, int& Minutes);
// The stored form HH:MM:SS of Minutes since midnight.
// REQUIRES: 0 <= Minutes < 1440 (raises quillet::EConvertError).
QString StoredTimeText(int Minutes);
// A TIME field as a clock time HH.MM (seconds dropped); an empty text for
// NULL or empty. Raises EDatabaseError naming the value when it is
// malformed.
std::string TimeText(const QVariant& Field);

// One run: its vehicle, its days at its first time and its time at each
// town read (minutes since midnight, NoTime where it does not stop), plus
// the midnights passed between its first time and each town.
inline constexpr int NoTime = -1;
struct TRun {
  std::string Vehicle;
  TDays Days = EveryDay;
  std::vector<int> Times;
  std::vector<int> DayOffsets;
};

// Reads one row whose texts (UTF-8; NULL as empty) are VEHICLE, DAYS and
// then the times at the first towns of Towns in route order. Raises
// EDatabaseError naming the route, the town and the value when a time is
// malformed.
TRun ReadRun(const std::vector<std::string_view>& Row, const QString& Route, const QStringList& Towns);
// The same into Run, whose storage is reused (for a reader of many rows);
// Run is unspecified after an error.
void ReadRun(const std::vector<std::string_view>& Row, const QString& Route, const QStringList& Towns, TRun& Run);

}  // namespace varnak
