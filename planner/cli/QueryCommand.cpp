/*
 * Takes a varnak-cli command line from its raw arguments to an exit status. RunCommandLine
 * declares the options, deals with help, parse errors and the version in that order, and then
 * passes control to the import, towns or demo command or to Query. Query turns the options into a
 * question, lets the data module answer it and prints the answer on Out, with warnings and the
 * text for no connection on Err. Errors travel as exceptions up to RunCommandLine, which prints a
 * message and returns ExitBadInput.
 */
#include "planner/cli/QueryCommand.h"

#include <QCommandLineParser>

#include "planner/CommandLine.h"
#include "planner/Version.h"
#include "planner/cli/CommandDatabase.h"
#include "planner/cli/DemoCommand.h"
#include "planner/cli/ImportCommand.h"
#include "planner/cli/TownsCommand.h"
#include "planner/data/DataErrors.h"
#include "planner/data/DataMod.h"
#include "planner/query/AnswerText.h"
#include "planner/query/Question.h"

namespace varnak {

namespace {

// The first part of the help text, which helpText follows with the list of options. It is plain
// prose that nothing derives from the option table or the exit codes, so a change to an option, a
// default or a status has to be made here as well.
const QString Description =
    "Finds connections between two towns of a timetable database.\n\n"
    "  varnak-cli query --database DIR --from TOWN --to TOWN --time HH.MM [--day NAME] [--json]\n"
    "                   [--fewest-changes] [--change-time MIN]\n"
    "  varnak-cli journeys --database DIR --from TOWN --to TOWN --time HH.MM [--day NAME]\n"
    "                   [--change-time MIN] [--max-changes K] [--json]\n"
    "  varnak-cli towns --database DIR [--match TEXT]\n"
    "  varnak-cli import-gtfs FEED --database DIR [--week-of YYYY-MM-DD] [--merge-distance METRES] [--replace]\n"
    "  varnak-cli demo DIR\n\n"
    "query gives the fastest connection; with --fewest-changes or --change-time it gives the first\n"
    "journey of the journey planner instead: the earliest arrival with the fewest changes that reach it,\n"
    "changing vehicles only with at least MIN minutes at a town (default 0).\n"
    "journeys gives the planner's whole set: the earliest arrival with the fewest changes, then each\n"
    "journey with fewer changes that arrives later, with at most K changes (default 8).\n\n"
    "A town is found as people type it: without regard to case, accents or the difference between blanks,\n"
    "underscores and hyphens, and from its words in any order (\"flushing main\" finds Flushing-Main St);\n"
    "its exact name always finds it. A name of several towns or of none is refused with the nearest names.\n"
    "The time is a clock time such as 08.30, 8.30\n"
    "or 08.30PM; the day a weekday name (Monday ... Sunday) or its letter (m t w h f s u); without a day,\n"
    "runs of every day count.\n\n"
    "Output of query: one line per leg, VEHICLE<TAB>FROM<TAB>DEPARTURE<TAB>TO<TAB>ARRIVAL, times on a later\n"
    "day than the one asked ending in +1, +2 ...; or with --json\n"
    "{\"legs\":[{\"vehicle\":...,\"from\":...,\"departure\":\"HH.MM\",\"to\":...,\"arrival\":\"HH.MM\","
    "\"departureDay\":0,\"arrivalDay\":0}]}\n"
    "(the days after the day asked).\n"
    "Output of journeys: per journey a line DEPARTURE<TAB>ARRIVAL<TAB>CHANGES<TAB>MINUTES, then one line\n"
    "per leg as above after a TAB; times on a later day than the one asked end in +1, +2 ...; with --json\n"
    "{\"journeys\":[{\"departure\":...,\"arrival\":...,\"changes\":N,\"minutes\":N,\"legs\":[...]}]}.\n\n"
    "Exit status: 0 when a connection was found, 1 when there is none (\"No connection found\", or\n"
    "\"Departure and arrival are the same town\"),\n"
    "2 on bad input (an invalid time, day, change time or number of changes, an unknown town, a missing\n"
    "or unusable database).\n\n"
    "import-gtfs reads a GTFS feed (a .zip file or a folder of .txt files) and adds its routes to the\n"
    "database in DIR (created when missing), or with --replace makes the database exactly the feed. It\n"
    "prints the towns, routes, runs and stop times imported, the week used and the warnings. A bad feed\n"
    "is refused with 'file:line: what is wrong' and exit status 2; nothing is written then. The\n"
    "mapping from GTFS to towns, routes and runs is described in the help page.\n\n"
    "towns prints the database's towns, one per line, blanks shown for underscores, in alphabetical order;\n"
    "with --match only those whose name holds each word of TEXT inside one of its words, matched as\n"
    "towns are. Exit status 1 when there is none (\"No town found\", then the nearest names).\n\n"
    "demo creates the demo database velmont in the folder DIR, which must not exist yet.\n\n"
    "Without --database, a command reads the folder of the Database setting of ~/.config/Varnak.ini.";

// Thrown for mistakes that this code finds itself. It is not one of the quillet exceptions, so it
// has a handler of its own in RunCommandLine, which prints Message unchanged.
struct TBadInput {
  QString Message;
};

QString Text(const std::string& Value) { return QString::fromStdString(Value); }

// The question of the command line, read by the rules of every front end.
TQuestion CommandQuestion(const QCommandLineParser& Parser, const QString& Command) {
  // The first option missing in this order is the one named: with none of the three given, the
  // message is "Missing --from".
  for (const char* Required : {"from", "to", "time"})
    if (!Parser.isSet(Required)) throw TBadInput{QString("Missing --") + Required};
  TTypedQuestion Typed;
  Typed.Time = Parser.value("time").toStdString();
  Typed.Departure = Parser.value("from").toStdString();
  Typed.Arrival = Parser.value("to").toStdString();
  Typed.DepartureField = "--from";
  Typed.ArrivalField = "--to";
  // The optional fields are filled only when their option is given; otherwise they keep what
  // TTypedQuestion starts with.
  if (Parser.isSet("day")) Typed.Day = Parser.value("day").toStdString();
  if (Parser.isSet("change-time")) Typed.ChangeTime = Parser.value("change-time").toStdString();
  if (Parser.isSet("max-changes")) Typed.MaxChanges = Parser.value("max-changes").toStdString();
  // The command decides first, then the options: journeys with --change-time 5 stays Journeys,
  // query with --change-time 5 becomes FirstJourney, and query with neither option keeps the mode
  // that TTypedQuestion starts with.
  if (Command == "journeys")
    Typed.Mode = TSearchMode::Journeys;
  else if (Parser.isSet("fewest-changes") || Parser.isSet("change-time"))
    Typed.Mode = TSearchMode::FirstJourney;
  // The mode has to be set before this call, which takes the whole of Typed. An error raised here
  // comes ahead of the checks below.
  TQuestion Question = ReadQuestion(Typed);
  // An empty --day is a mistake, not "any day" (which is no --day at all).
  if (Parser.isSet("day") && Typed.Day.empty()) throw TBadInput{"Invalid day ''"};
  // One parser serves all commands and so accepts these options for each of them; an option that
  // does not fit the command has to be refused here.
  if (Command == "query" && Parser.isSet("max-changes")) throw TBadInput{"--max-changes belongs to journeys"};
  if (Command == "journeys" && Parser.isSet("fewest-changes"))
    throw TBadInput{"--fewest-changes belongs to query (journeys always gives the fewest changes)"};
  return Question;
}

// The answer as lines of tab-separated fields, or as JSON: the legs of its
// first journey for query, every journey for journeys.
void PrintAnswer(const TAnswer& Answer, TSearchMode Mode, bool Json, QTextStream& Out) {
  if (Mode == TSearchMode::Journeys) {
    // The JSON text gets its line end here, while the text of JourneyLines is printed as it is
    // returned.
    Out << Text(Json ? JourneysJson(Answer.Journeys) + '\n' : JourneyLines(Answer.Journeys));
    return;
  }
  // Both modes of query end here. Query prints before it asks Found, so this also runs for an
  // answer without a connection.
  const TPlannedJourney Best = Answer.Best();
  Out << Text(Json ? LegsJson(Best.Legs) + '\n' : LegLines(Best));
}

int Query(const QCommandLineParser& Parser, const QString& Command, const QString& SettingsPath, QTextStream& Out,
          QTextStream& Err) {
  // The question is read before the database is opened, so a mistake in the options is reported
  // without touching any file.
  const TQuestion Question = CommandQuestion(Parser, Command);
  TCommandDatabase Database(Parser, SettingsPath);
  TRoutesDataModule& Module = Database.Module();
  const TAnswer Answer = Module.Answer(Question);
  PrintAnswer(Answer, Question.Mode, Parser.isSet("json"), Out);
  const QString Unreadable = Module.GetUnreadableRoutesWarning();
  // The warning goes to Err so that Out holds nothing but the answer, and it leaves the exit
  // status as it is.
  if (!Unreadable.isEmpty()) Err << "Warning: " << Unreadable << '\n';
  if (Answer.Found()) return ExitConnection;
  // Both texts go with status 1; a question from a town to itself gets its own text instead of "No
  // connection found".
  Err << Text(std::string(Question.SameTown() ? SameTownText : NoConnectionText)) << '\n';
  return ExitNoConnection;
}

}  // namespace

int RunCommandLine(const QStringList& Arguments, const QString& SettingsPath, QTextStream& Out,
                   QTextStream& Err) {
  QCommandLineParser Parser;
  Parser.setApplicationDescription(Description);
  Parser.addPositionalArgument(
      "command", "query: find the fastest connection; journeys: the journey planner's set; towns: list the towns; "
      "import-gtfs FEED: import a feed; demo DIR: create the demo database.");
  Parser.addOptions({
      {"database", "The database folder (default: the Database setting of Varnak.ini).", "DIR"},
      {"from", "The departure town.", "TOWN"},
      {"to", "The arrival town.", "TOWN"},
      {"time", "The departure time, HH.MM.", "HH.MM"},
      {"day", "The weekday: a name or its letter.", "NAME"},
      {"json", "Print the legs as JSON."},
      {"fewest-changes", "query: the earliest arrival with the fewest changes (the journey planner's first)."},
      {"change-time", "Minutes needed to change vehicles at a town (default 0).", "MIN"},
      {"max-changes", "journeys: at most K changes (default 8).", "K"},
      {"version", "Print the version."},
  });
  // The other options have to be added before helpText and parse are called, or the help would not
  // list them and parse would refuse them as unknown.
  AddImportOptions(Parser);
  AddTownsOptions(Parser);
  Parser.addHelpOption();
  try {
    // Help anywhere, even where an option's value belongs ("--database --help").
    if (AsksForHelp(Arguments)) {
      Out << Parser.helpText();
      return ExitConnection;
    }
    // parse only reports a failure, whereas Qt's process would print the error and end the program
    // itself, past Out, Err and the returned status.
    if (!Parser.parse(Arguments)) throw TBadInput{Parser.errorText()};
    // Asked before the check for a command, so that --version works alone.
    if (Parser.isSet("version")) {
      Out << "varnak-cli " << VarnakVersion << '\n';
      return ExitConnection;
    }
    if (Parser.positionalArguments().isEmpty())
      throw TBadInput{"No command given: expected 'query', 'journeys', 'towns', 'import-gtfs' or 'demo' (try --help)"};
    const QStringList Command = Parser.positionalArguments();
    // These three commands get the whole parser and deal with their own positional arguments, so
    // the check for extra arguments further down concerns only query and journeys.
    if (Command.front() == "import-gtfs") return ImportGtfsCommand(Parser, Out);
    if (Command.front() == "towns") return TownsCommand(Parser, SettingsPath, Out, Err);
    if (Command.front() == "demo") return DemoCommand(Parser, Out);
    if (Command.front() != "query" && Command.front() != "journeys")
      throw TBadInput{"Unknown command '" + Command.front() + "' (try --help)"};
    // The command itself is the first positional argument, so "query Flushing" has two and is
    // refused with 'Flushing' named.
    if (Command.size() > 1)
      throw TBadInput{"Unexpected argument '" + Command[1] + "' after '" + Command.front() + "' (try --help)"};
    return Query(Parser, Command.front(), SettingsPath, Out, Err);
  } catch (const TBadInput& Bad) {
    Err << Bad.Message << '\n';
  } catch (const EBadQuestion& Bad) {
    Err << Text(Bad.Message()) << '\n';
  } catch (const quillet::EConvertError&) {
    Err << "Invalid Time\n";
  } catch (...) {
    // Takes whatever the handlers above do not match, such as the EDatabaseError of an unusable
    // database; ErrorText gets the message from the exception in flight.
    Err << QString::fromStdString(quillet::ErrorText(std::current_exception())) << '\n';
  }
  // Reached only from the handlers, since each path through the try block that does not throw
  // returns its own status.
  return ExitBadInput;
}

}  // namespace varnak
