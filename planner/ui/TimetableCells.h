#pragma once
// What a timetable grid accepts in its cells.
//
// A route's timetable table has the columns VEHICLE, one TIME column per
// town, DAYS and NOTES. The grid takes clock times as people type them and
// stores the canonical form; it refuses what the search could not read.
//
//   TIME  a time as ReadTypedTime reads it, the rule of every place where a
//         time is typed ("8.30", "08.30", "08:30", "8.30PM", the stored
//         "08:30:00"; never "8.3") -> "08:30:00"; an empty cell holds no
//         time (NULL).
//         A time shows as it is typed, "08.30" (ShownCellText).
//   DAYS  only the weekday letters m t w h f s u; empty means every day.
//   other columns: the text unchanged.

#include <QString>
#include <QVariant>
#include <vector>

namespace varnak {

enum class TCellKind { Text, Time, Days };

// The kind of the column named FieldName (names compare case-insensitively).
TCellKind CellKindOf(const QString& FieldName);

// The text a cell of kind Kind shows for its stored value Stored: a time as
// people type it ("08.30", seconds only when there are any: "08.30.15"),
// whatever form the database holds it in, as long as the rule of typed times
// reads it; anything else, and every other kind, as stored.
QString ShownCellText(TCellKind Kind, const QVariant& Stored);

// The value to store for Text typed into a cell of kind Kind.
// Raises EConvertError, with a message that quotes Text and says what is
// allowed, for a time or a list of days that the column cannot take.
QVariant StoredCellValue(TCellKind Kind, const QString& Text);

// A run's time at one town: the town as the grid names it and the value its
// cell holds.
struct TRunTime {
  QString Town;
  QVariant Stored;
};

// The longest step from one town to the next that a run may take across
// midnight: a time earlier than the one before is the next day's only when
// the run gets there in less than this.
inline constexpr int MaxOvernightStepMinutes = 12 * 60;

// Raises EConvertError, naming both towns and their times, when the times of
// a run (town by town in route order; cells without a time, or with one the
// rule of typed times does not read, are left out) do not follow the route:
// each time is at or after the one before it, or earlier and then the next
// day's, reached in less than MaxOvernightStepMinutes.
void CheckRunTimes(const std::vector<TRunTime>& Times);

}  // namespace varnak
