#pragma once
// Builds the timetable model (planner/timetable/TimetableModel.h) of a
// timetable database: the towns and routes of routestowns and the runs of
// every route table, read in one read transaction, so the model is one
// version of the timetables even while another program writes.
//
// A route whose table cannot be read (it is missing, lacks a town's column,
// or holds a time that is not HH:MM:SS or HH:MM) is kept with its towns and
// edges but without runs, and is listed by the model's UnreadableRoutes;
// the rest of the network stays searchable. A database that fails itself
// (damaged pages, a lock that does not go away) fails the build.
//
// The route tables are read on several threads where that gives the same
// model (RouteReaders.h): the model never depends on how many read.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include "planner/timetable/TimetableModel.h"

namespace varnak {

// Readers of BuildTimetableModel: as many as pay on this machine.
inline constexpr unsigned AutomaticReaders = 0;

// The model of Database (an open connection, used only by the calling
// thread during the call), its route tables read by at most Readers
// connections at once (Database's and others of their own, opened for
// reading only and closed again). Raises EDatabaseError when routestowns
// cannot be read, the read transaction cannot begin or the database fails
// while it is read; no model is made then.
TModelPointer BuildTimetableModel(QSqlDatabase& Database, unsigned Readers = AutomaticReaders);

// The warning to show for Model's unreadable routes, naming each once:
// "The timetables of these routes could not be read and are left out of the
// search: A, B". Empty when every route was read.
QString UnreadableRoutesWarning(const TTimetableModel& Model);

}  // namespace varnak
