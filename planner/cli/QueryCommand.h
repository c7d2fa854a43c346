#pragma once
// The command line of varnak-cli:
//
//   varnak-cli query --database DIR --from TOWN --to TOWN --time HH.MM
//                    [--day NAME] [--json] [--fewest-changes] [--change-time MIN]
//   varnak-cli journeys --database DIR --from TOWN --to TOWN --time HH.MM
//                    [--day NAME] [--change-time MIN] [--max-changes K] [--json]
//
// The question is read by the rules of every front end (planner/query/
// Question.h) and answered by the data module (TRoutesDataModule::Answer);
// the answer is printed by planner/query/AnswerText.h. query prints the
// legs of the fastest connection, one line per leg, or as JSON
// {"legs":[...]}; with --fewest-changes or --change-time, the legs of the
// journey planner's first journey in the same form. journeys prints the
// planner's set: per journey a line and its legs, each after a TAB, or
// {"journeys":[...]}. Times of a later day than the one asked end in "+N"
// (JourneyClockTime); JSON legs give the days as departureDay and
// arrivalDay. Exit status: 0 with legs, 1 with "No connection found" (or
// "Departure and arrival are the same town") on the error stream, 2 on bad
// input with a message that names it (an argument that no command takes is
// named as such).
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
