#include "planner/cli/QueryCommand.h"

#include <QCommandLineParser>

#include "planner/cli/ImportCommand.h"
#include "planner/data/DataErrors.h"
#include "planner/data/DataMod.h"
#include "planner/data/LegRows.h"
#include "planner/data/Schema.h"
#include "planner/graph/uSearchRoutine.h"

namespace varnak {

namespace {

const QString Description =
    "Finds the fastest connection between two towns of a timetable database.\n\n"
    "  varnak-cli query --database DIR --from TOWN --to TOWN --time HH.MM [--day NAME] [--json]\n"
    "  varnak-cli import-gtfs FEED --database DIR [--week-of YYYY-MM-DD] [--merge-distance METRES] [--replace]\n\n"
    "Blanks in town names may be typed as blanks or underscores. The time is a clock time such as 08.30, "
    "8.30\n"
    "or 08.30PM; the day a weekday name (Monday ... Sunday) or its letter (m t w h f s u); without a day,\n"
    "runs of every day count.\n\n"
    "Output: one line per leg, VEHICLE<TAB>FROM<TAB>DEPARTURE<TAB>TO<TAB>ARRIVAL, or with --json\n"
    "{\"legs\":[{\"vehicle\":...,\"from\":...,\"departure\":\"HH.MM\",\"to\":...,\"arrival\":\"HH.MM\"}]}."
    "\n\n"
    "Exit status: 0 when a connection was found, 1 when there is none (\"No connection found\"),\n"
    "2 on bad input (an invalid time or day, an unknown town, a missing or unusable database).\n\n"
    "import-gtfs reads a GTFS feed (a .zip file or a folder of .txt files) and adds its routes to the\n"
    "database in DIR (created when missing), or with --replace makes the database exactly the feed. It\n"
    "prints the towns, routes, runs and stop times imported, the week used and the warnings. A bad feed\n"
    "is refused with 'file:line: what is wrong' and exit status 2; nothing is written then. The\n"
    "mapping from GTFS to towns, routes and runs is described in the help page.";

// Answers no: a query never changes the database.
class TNoQuestions : public TQuestions {
public:
  bool Confirm(const QString&) override { return false; }
};

struct TBadInput {
  QString Message;
};

char DayLetter(const QString& Day) {
  static const QStringList Names = {"monday", "tuesday",  "wednesday", "thursday",
                                    "friday", "saturday", "sunday"};
  const QString Lower = Day.toLower();
  const bool IsLetter = Lower.size() == 1 && QString("mtwhfsu").contains(Lower);
  if (!IsLetter && !Names.contains(Lower)) throw TBadInput{"Invalid day '" + Day + "'"};
  return WeekdayLetter(Lower.toStdString());
}

// The legs as lines of tab-separated fields, or as JSON.
void PrintLegs(TEdgeList& Legs, bool Json, QTextStream& Out) {
  const std::vector<TLegRow> Rows = LegRows(Legs);
  if (Json) {
    Out << LegsJson(Rows) << '\n';
    return;
  }
  const auto Text = [](const std::string& Field) { return QString::fromStdString(Field); };
  for (const TLegRow& Row : Rows)
    Out << Text(Row.Vehicle) << '\t' << Text(Row.From) << '\t' << Text(Row.Departure) << '\t' << Text(Row.To)
        << '\t' << Text(Row.Arrival) << '\n';
}

int Query(const QCommandLineParser& Parser, const QString& SettingsPath, QTextStream& Out, QTextStream& Err) {
  for (const char* Required : {"from", "to", "time"})
    if (!Parser.isSet(Required)) throw TBadInput{QString("Missing --") + Required};
  const QString Time = Parser.value("time");
  if (!ValidTime(Time.toStdString())) throw TBadInput{"Invalid Time"};
  const char Day = Parser.isSet("day") ? DayLetter(Parser.value("day")) : AnyDay;
  TNoQuestions Questions;
  // The settings give only the default folder.
  const bool FolderGiven = Parser.isSet("database");
  TRoutesDataModule Module(FolderGiven ? QString() : SettingsPath, Questions, TSettingsWrite::Never);
  // A query never writes, so a file it can read is enough.
  Module.SetDatabaseDir(FolderGiven ? Parser.value("database") : Module.GetDatabaseDir(),
                        TDatabaseAccess::ReadOnly);
  Module.LoadGraph();
  TEdgeList& Legs =
      Module.GetConnectionList(ColumnName(Parser.value("from")), ColumnName(Parser.value("to")), Time, Day);
  PrintLegs(Legs, Parser.isSet("json"), Out);
  if (Legs.Count() > 0) return ExitConnection;
  Err << "No connection found\n";
  return ExitNoConnection;
}

}  // namespace

int RunCommandLine(const QStringList& Arguments, const QString& SettingsPath, QTextStream& Out,
                   QTextStream& Err) {
  QCommandLineParser Parser;
  Parser.setApplicationDescription(Description);
  Parser.addPositionalArgument("command", "query: find the fastest connection; import-gtfs FEED: import a feed.");
  Parser.addOptions({
      {"database", "The database folder (default: the Database setting of Varnak.ini).", "DIR"},
      {"from", "The departure town.", "TOWN"},
      {"to", "The arrival town.", "TOWN"},
      {"time", "The departure time, HH.MM.", "HH.MM"},
      {"day", "The weekday: a name or its letter.", "NAME"},
      {"json", "Print the legs as JSON."},
  });
  AddImportOptions(Parser);
  const QCommandLineOption Help = Parser.addHelpOption();
  try {
    if (!Parser.parse(Arguments)) throw TBadInput{Parser.errorText()};
    if (Parser.isSet(Help) || Parser.isSet("help-all")) {
      Out << Parser.helpText();
      return ExitConnection;
    }
    if (Parser.positionalArguments().isEmpty())
      throw TBadInput{"No command given: expected 'query' or 'import-gtfs' (try --help)"};
    if (Parser.positionalArguments().first() == "import-gtfs") return ImportGtfsCommand(Parser, Out);
    if (Parser.positionalArguments() != QStringList{"query"})
      throw TBadInput{"Unknown command '" + Parser.positionalArguments().join(' ') + "' (try --help)"};
    return Query(Parser, SettingsPath, Out, Err);
  } catch (const TBadInput& Bad) {
    Err << Bad.Message << '\n';
  } catch (const quillet::EConvertError&) {
    Err << "Invalid Time\n";
  } catch (...) {
    Err << QString::fromStdString(quillet::ErrorText(std::current_exception())) << '\n';
  }
  return ExitBadInput;
}

}  // namespace varnak
