#pragma once
// The command line of varnak-cli:
//
//   varnak-cli query --database DIR --from TOWN --to TOWN --time HH.MM
//                    [--day NAME] [--json] [--fewest-changes] [--change-time MIN]
//   varnak-cli journeys --database DIR --from TOWN --to TOWN --time HH.MM
//                    [--day NAME] [--change-time MIN] [--max-changes K] [--json]
//
// query prints the legs of the fastest connection, one line per leg
// (VEHICLE<TAB>FROM<TAB>DEPARTURE<TAB>TO<TAB>ARRIVAL), or as JSON
// {"legs":[{"vehicle":..,"from":..,"departure":"HH.MM","to":..,"arrival":"HH.MM"}]};
// with --fewest-changes or --change-time, the legs of the journey planner's
// first journey in the same form. journeys prints the planner's set: per
// journey DEPARTURE<TAB>ARRIVAL<TAB>CHANGES<TAB>MINUTES and its legs, each
// after a TAB, times of a later day ending in "+N" (JourneyClockTime), or
// {"journeys":[{"departure":..,"arrival":..,"changes":N,"minutes":N,"legs":[..]}]}.
// Exit status: 0 with legs, 1 with "No connection found" on the error
// stream, 2 on bad input with a message that names it (an argument that
// no command takes is named as such).
//
//   varnak-cli towns ...         see TownsCommand.h
//   varnak-cli import-gtfs ...   see ImportCommand.h
//   varnak-cli demo DIR          see DemoCommand.h
//   varnak-cli --version         prints "varnak-cli VERSION"
//   varnak-cli --help            prints the usage of them all (-h, --help or
//                                --help-all anywhere, see CommandLine.h)

#include <QStringList>
#include <QTextStream>

namespace varnak {

inline constexpr int ExitConnection = 0;
inline constexpr int ExitNoConnection = 1;
inline constexpr int ExitBadInput = 2;

// Runs the command line Arguments (the program name first). --database
// defaults to the Database setting of the settings file SettingsPath, which
// is only read, and only when --database is not given. The database is
// opened for reading only. Writes results to Out and messages to Err (every
// error as a message, with status 2); returns the exit status. REQUIRES: a Qt application object exists (for the SQL driver).
int RunCommandLine(const QStringList& Arguments, const QString& SettingsPath, QTextStream& Out,
                   QTextStream& Err);

}  // namespace varnak
