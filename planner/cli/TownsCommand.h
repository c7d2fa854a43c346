#pragma once
// The towns command of varnak-cli:
//
//   varnak-cli towns --database DIR [--match TEXT]
//
// Prints the towns of the database, one per line as people read them
// (ShownTownName: an underscore of the stored name shown as a blank), in alphabetical order
// without regard to case. With --match, only the towns whose name holds
// each word of TEXT inside one of its words, in any order, without regard
// to case, accents or the difference between blanks, underscores and
// hyphens (TTownMatcher::Matching, as the search window's town lists).
// Exit status 0 with towns; 1 when there is none ("No town found" on the
// error stream, then the nearest names: ". Did you mean: A, B?"); 2 on bad
// input.

#include <QCommandLineParser>
#include <QTextStream>

namespace varnak {

// The towns command's option, added to the command line's parser.
void AddTownsOptions(QCommandLineParser& Parser);

// Runs the towns command that Parser holds (its one positional argument is
// "towns") on the database that TCommandDatabase opens. Raises
// EDatabaseError naming what was wrong: an argument after "towns", a
// --match without a letter, an unusable database.
int TownsCommand(const QCommandLineParser& Parser, const QString& SettingsPath, QTextStream& Out,
                 QTextStream& Err);

}  // namespace varnak
