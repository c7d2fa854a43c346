/*
 * Lists the towns of the command's database, or those that fit --match, in the form people read.
 * TownsCommand checks the arguments, opens the database and copies the stored names into a
 * TTownMatcher, which selects the towns and, when none fits, supplies the suggestions for the
 * message on Err.
 */
#include "planner/cli/TownsCommand.h"

#include <algorithm>

#include "planner/cli/CommandDatabase.h"
#include "planner/cli/QueryCommand.h"
#include "planner/data/DataErrors.h"
#include "planner/query/TownMatch.h"
#include "planner/query/TownName.h"

namespace varnak {

namespace {

// The towns' stored names, as the town list gives them.
QStringList StoredTowns(TRoutesDataModule& Module) {
  // The query is open only while the names are copied out, so the returned list does not depend on
  // the module's model.
  Module.OpenTownListQuery();
  const QSqlQueryModel& List = *Module.TownListQuery();
  QStringList Towns;
  for (int Row = 0; Row < List.rowCount(); ++Row) Towns << List.data(List.index(Row, 0)).toString();
  Module.CloseTownListQuery();
  return Towns;
}

// The text of --match, or an empty text without it.
std::string MatchedPart(const QCommandLineParser& Parser) {
  if (!Parser.isSet("match")) return {};
  const std::string Part = Parser.value("match").toStdString();
  // A text that folds to nothing is refused, because an empty text stands for no --match at all.
  if (FoldTownName(Part).empty()) RaiseDatabaseError("--match needs a part of a town's name");
  return Part;
}

}  // namespace

void AddTownsOptions(QCommandLineParser& Parser) {
  Parser.addOption(
      {"match", "towns: only the towns whose words hold the words of TEXT, in any order.", "TEXT"});
}

int TownsCommand(const QCommandLineParser& Parser, const QString& SettingsPath, QTextStream& Out,
                 QTextStream& Err) {
  const QStringList Positional = Parser.positionalArguments();
  if (Positional.size() > 1)
    RaiseDatabaseError("Unexpected argument '" + Positional[1] + "' after 'towns' (try --help)");
  const std::string Part = MatchedPart(Parser);
  TCommandDatabase Database(Parser, SettingsPath);
  std::vector<std::string> Stored;
  for (const QString& Town : StoredTowns(Database.Module())) Stored.push_back(Town.toStdString());
  const TTownMatcher Towns(std::move(Stored));
  QStringList Shown;
  for (const std::size_t Town : Towns.Matching(Part))
    Shown << QString::fromStdString(ShownTownName(Towns.StoredName(Town)));
  // Names that differ only in case are ordered by the case-sensitive comparison, so their order
  // does not depend on how they were stored.
  std::sort(Shown.begin(), Shown.end(), [](const QString& A, const QString& B) {
    const int Order = A.compare(B, Qt::CaseInsensitive);
    return Order != 0 ? Order < 0 : A < B;
  });
  for (const QString& Town : Shown) Out << Town << '\n';
  if (!Shown.isEmpty()) return ExitConnection;
  Err << "No town found" << QString::fromStdString(Suggested(Towns, Towns.Find(Part).Suggestions)) << '\n';
  return ExitNoConnection;
}

}  // namespace varnak
