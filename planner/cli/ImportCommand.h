#pragma once
// The import command of varnak-cli:
//
//   varnak-cli import-gtfs FEED --database DIR [--week-of YYYY-MM-DD]
//                          [--merge-distance METRES] [--replace]
//
// Imports the GTFS feed FEED (a .zip file or a folder of .txt files) into
// the database folder DIR (see planner/gtfs/GtfsImport.h) and prints the
// summary. Exit status 0 when imported, 2 for a bad feed ("file:line:
// what"), bad options or a database that cannot be written; nothing is
// written then.

#include <QCommandLineParser>
#include <QTextStream>

namespace varnak {

// The import's options, added to the command line's parser.
void AddImportOptions(QCommandLineParser& Parser);

// Runs the import that Parser holds (its positional arguments are
// "import-gtfs" and FEED). Raises quillet::Exception kinds with a message
// that names what was wrong; the caller prints them.
int ImportGtfsCommand(const QCommandLineParser& Parser, QTextStream& Out);

}  // namespace varnak
