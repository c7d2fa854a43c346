/*
 * Declares the import's options on the shared parser and later turns their values into the
 * TImportOptions handed to ImportFeed, whose summary text goes to Out. Option values are checked
 * before ImportFeed is called, so a bad one raises EFeedError before the import begins.
 */
#include "planner/cli/ImportCommand.h"

#include "planner/gtfs/FeedErrors.h"
#include "planner/gtfs/GtfsImport.h"

namespace varnak {

namespace {

[[noreturn]] void RaiseOption(const QString& Message) { throw EFeedError(Message.toStdString()); }

}  // namespace

void AddImportOptions(QCommandLineParser& Parser) {
  Parser.addOptions({
      {"week-of", "import-gtfs: a date in the week to import (default: this week when the feed is valid today, "
                  "else its first full week).",
       "YYYY-MM-DD"},
      {"merge-distance", "import-gtfs: stops of the same name within this many metres are one town (default 0: off).",
       "METRES"},
      {"replace", "import-gtfs: the database becomes exactly the feed (default: the feed's routes are added)."},
  });
}

int ImportGtfsCommand(const QCommandLineParser& Parser, QTextStream& Out) {
  const QStringList Positional = Parser.positionalArguments();
  if (Positional.size() != 2) RaiseOption("Usage: varnak-cli import-gtfs FEED --database DIR (try --help)");
  if (!Parser.isSet("database")) RaiseOption("Missing --database");
  TImportOptions Options;
  if (Parser.isSet("week-of")) {
    // fromString reports text that is no date, such as a 30th of February, by returning an invalid
    // date, hence the test that follows.
    Options.WeekOf = QDate::fromString(Parser.value("week-of"), Qt::ISODate);
    if (!Options.WeekOf->isValid()) RaiseOption("Invalid --week-of '" + Parser.value("week-of") + "' (YYYY-MM-DD)");
  }
  if (Parser.isSet("merge-distance")) {
    bool Ok = false;
    Options.MergeDistance = Parser.value("merge-distance").toDouble(&Ok);
    // Comparisons with NaN are false, so the negated >= refuses a NaN as well, which a plain test
    // for < 0 would let through.
    if (!Ok || !(Options.MergeDistance >= 0))
      RaiseOption("Invalid --merge-distance '" + Parser.value("merge-distance") + "' (metres, 0 or more)");
  }
  Options.Replace = Parser.isSet("replace");
  Out << ImportFeed(Positional[1], Parser.value("database"), Options, nullptr).Text();
  return 0;
}

}  // namespace varnak
