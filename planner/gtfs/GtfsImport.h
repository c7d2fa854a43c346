#pragma once
// Importing a GTFS feed into a timetable database folder: the feed is read
// and checked and its routes planned before the database is touched, then
// written in one transaction.
//
// Adding (the default): the feed's routes are added to the folder's
// database, which is created (with routestowns) when it is missing; a route
// name that the database already uses is refused before anything is
// written. Replacing: the new database is built in a file beside the old
// one ("timetable.sqlite.import-PID"), with SQLite's journal off (the file
// is thrown away on any failure), synced and then renamed into place, so the
// folder holds either the old or the complete new database at every moment.
// During the swap the old file is held under its exclusive lock, and none of
// its logs (rollback journal, write-ahead log, shared memory) is left to
// apply to the new one. Every import first removes the new files that
// replacing imports of processes that no longer run left behind.
//
// The import opens a connection of its own, so it may run on any thread;
// the progress object's calls come from that thread.

#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>

#include "planner/gtfs/FeedArchive.h"
#include "planner/gtfs/ImportWarnings.h"

namespace varnak {

class TImportProgress;

struct TImportOptions {
  // A date in the week to import (see ServiceWeek.h); none for the default.
  std::optional<QDate> WeekOf;
  // Stops of the same name within this many metres are one town; 0: off.
  double MergeDistance = 0;
  bool Replace = false;
  // The day the default week is chosen by.
  QDate Today = QDate::currentDate();
  std::uint64_t EntryLimit = DefaultEntryLimit;
};

struct TImportSummary {
  std::size_t Towns = 0, Routes = 0, Runs = 0, StopTimes = 0;
  QDate Week;  // its Monday
  TImportWarnings Warnings;
  // "Imported N towns, N routes, N runs and N stop times for the week of
  // YYYY-MM-DD to YYYY-MM-DD." and the warnings, counted per kind.
  QString Text() const;
};

// Imports the feed at Feed (a zip file or a folder of .txt files) into the
// database folder DatabaseDir. Progress may be null. Raises EFeedError
// "file:line: what" for a bad feed, "The feed gives no runs in the week of
// ..." naming the week and the feed's dates when no trip gives a run in it,
// "The week of ... ends after 9999-12-31, ..." for a week past the last
// date that can be written, EDatabaseError for a route name that
// the database already uses or a database that cannot be written,
// EImportCancelled when Progress cancels; in every case the database is
// left as it was. REQUIRES: a Qt application object exists (for the SQL
// driver); MergeDistance >= 0 (raises EFeedError).
TImportSummary ImportFeed(const QString& Feed, const QString& DatabaseDir, const TImportOptions& Options,
                          TImportProgress* Progress);

}  // namespace varnak
