/*
 * Converts timetable cells between the text people type and the value the table stores, and checks
 * that a run's times follow its route. Typing, showing and the run check all read times through
 * ReadTypedTime, so they agree on what a time is. Only typing refuses a time it cannot read;
 * showing passes it through and the run check skips it.
 */
#include "planner/ui/TimetableCells.h"

#include <QRegularExpression>
#include <optional>

#include "planner/query/Clock.h"
#include "platform/Exception.h"

namespace varnak {

namespace {

[[noreturn]] void Refuse(const QString& Message) { throw quillet::EConvertError(Message.toStdString()); }

QVariant StoredTime(const QString& Text) {
  if (Text.trimmed().isEmpty()) return QVariant();
  std::optional<TTypedTime> Time;
  try {
    Time = ReadTypedTime(Text.toStdString());
  } catch (const quillet::EConvertError&) {
  }
  // Time is still empty both when the reader raised and when it returned nothing, so both cases
  // end in this one refusal.
  if (!Time)
    Refuse(QStringLiteral("'%1' is not a valid time: enter hours and minutes from 0.00 to 23.59, "
                          "for example 8.30, 08.30 or 08:30")
               .arg(Text));
  // Two zero-filled digits for each part keep the length fixed: 8, 5 and 0 give "08:05:00".
  // ShownCellText cuts this form by position and depends on that.
  return QStringLiteral("%1:%2:%3")
      .arg(Time->Hour, 2, 10, QLatin1Char('0'))
      .arg(Time->Minute, 2, 10, QLatin1Char('0'))
      .arg(Time->Second, 2, 10, QLatin1Char('0'));
}

QVariant StoredDays(const QString& Text) {
  // Built once, on first use. The pattern limits which letters occur, not their order or number,
  // and its star lets an empty text through.
  static const QRegularExpression Letters(
      "^[" + QString::fromLatin1(WeekdayLetters.data(), static_cast<qsizetype>(WeekdayLetters.size())) + "]*$");
  if (!Letters.match(Text).hasMatch())
    Refuse(QStringLiteral("'%1' is not a valid list of days: use only the letters m t w h f s u "
                          "(Monday to Sunday), or nothing for every day")
               .arg(Text));
  return Text;
}

// Minutes since midnight of a cell's time; none for an empty or unreadable
// cell.
std::optional<int> CellMinutes(const QVariant& Stored) {
  const QString Text = Stored.toString();
  if (Stored.isNull() || Text.trimmed().isEmpty()) return std::nullopt;
  try {
    // Seconds are left out, so the run check compares whole minutes.
    if (const std::optional<TTypedTime> Time = ReadTypedTime(Text.toStdString()))
      return Time->Hour * 60 + Time->Minute;
  } catch (const quillet::EConvertError&) {
  }
  return std::nullopt;
}

}  // namespace

void CheckRunTimes(const std::vector<TRunTime>& Times) {
  const TRunTime* Before = nullptr;
  int BeforeMinutes = 0;
  for (const TRunTime& Time : Times) {
    const std::optional<int> Minutes = CellMinutes(Time.Stored);
    // A skipped cell leaves Before at the last readable time, so the next comparison spans the
    // gap.
    if (!Minutes) continue;
    // Going from 23.50 (1430) to 00.10 (10) takes 10 + 1440 - 1430 = 20 minutes and passes as the
    // next day's. Going from 09.00 (540) to 08.00 (480) would take 1380, not under 720, and is
    // refused; a step of exactly 720 is refused too. Equal times pass.
    if (Before && *Minutes < BeforeMinutes && *Minutes + 24 * 60 - BeforeMinutes >= MaxOvernightStepMinutes)
      Refuse(QStringLiteral("The run's times go backwards: %1 at %2, then %3 at %4. The times must follow "
                            "the route; a time after midnight is the next day's, as 23.50 then 00.10")
                 .arg(ShownCellText(TCellKind::Time, Before->Stored), Before->Town,
                      ShownCellText(TCellKind::Time, Time.Stored), Time.Town));
    Before = &Time;
    BeforeMinutes = *Minutes;
  }
}

TCellKind CellKindOf(const QString& FieldName) {
  if (FieldName.compare(QLatin1String("DAYS"), Qt::CaseInsensitive) == 0) return TCellKind::Days;
  if (FieldName.compare(QLatin1String("VEHICLE"), Qt::CaseInsensitive) == 0 ||
      FieldName.compare(QLatin1String("NOTES"), Qt::CaseInsensitive) == 0)
    return TCellKind::Text;
  // Town columns carry the towns' names, so whatever is not one of the three fixed names counts as
  // a time.
  return TCellKind::Time;
}

QString ShownCellText(TCellKind Kind, const QVariant& Stored) {
  const QString Text = Stored.toString();
  if (Kind != TCellKind::Time || Stored.isNull() || Text.trimmed().isEmpty()) return Text;
  QString Canonical;  // "HH:MM:SS"
  try {
    // Going through the stored form first lets one cut serve every accepted spelling: "8.30"
    // becomes "08:30:00" and shows as "08.30", while "08:30:15" shows as "08.30.15".
    Canonical = StoredCellValue(TCellKind::Time, Text).toString();
  } catch (const quillet::EConvertError&) {
    return Text;
  }
  QString Shown = Canonical.left(2) + u'.' + Canonical.mid(3, 2);
  if (Canonical.mid(6, 2) != QLatin1String("00")) Shown += u'.' + Canonical.mid(6, 2);
  return Shown;
}

QVariant StoredCellValue(TCellKind Kind, const QString& Text) {
  switch (Kind) {
    case TCellKind::Time:
      return StoredTime(Text);
    case TCellKind::Days:
      return StoredDays(Text);
    case TCellKind::Text:
      break;
  }
  return Text;
}

}  // namespace varnak
