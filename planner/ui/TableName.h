#pragma once
// Route table names as the windows give them.
//
// The windows name a route's table by the route name followed by ".db", the
// extension of the desktop table files the timetables were first kept in;
// the database names the table by the route name alone.

#include <QString>

namespace varnak {

// Name without one trailing ".db" (any letter case): "North.db" -> "North",
// "North" -> "North".
QString DesktopTableName(const QString& Name);

}  // namespace varnak
