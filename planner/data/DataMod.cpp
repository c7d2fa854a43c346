#include "planner/data/DataMod.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtDebug>

#include "planner/data/DataErrors.h"
#include "planner/data/DatabaseFile.h"
#include "planner/data/Schema.h"
#include "planner/data/SqlName.h"
#include "planner/data/Transaction.h"

namespace varnak {

namespace {

const QString MainSection = "Main";
const QString DatabaseKey = "Database";
const QString URLKey = "URL";

QString NewConnectionName() {
  static int Count = 0;
  return QString("varnak-data-%1").arg(++Count);
}

}  // namespace

TRoutesDataModule::TRoutesDataModule(const QString& SettingsPath, TQuestions& Questions, TSettingsWrite Write)
    : FSettings(SettingsPath),
      FQuestions(Questions),
      FWrite(Write),
      FConnectionName(NewConnectionName()),
      FDatabase(QSqlDatabase::addDatabase("QSQLITE", FConnectionName)),
      FModels(std::in_place, FDatabase, [this] { NotifyChange(); }),
      FSearch([this]() -> QSqlDatabase& { return ReadingDatabase(); }, [this] { return GetDatabaseFile(); }) {
  FQueryURL = FSettings.ReadString(MainSection, URLKey, DefaultQueryURL);
  FDatabaseDir =
      ResolveDatabaseDir(FSettings.ReadString(MainSection, DatabaseKey, QDir::currentPath() + "/velmont"));
}

TRoutesDataModule::~TRoutesDataModule() {
  if (FWrite == TSettingsWrite::AtExit) {
    try {
      WriteSettings();
    } catch (const quillet::Exception& Error) {
      qWarning("%s", Error.what());
    }
  }
  CloseAll();
  FModels.reset();
  FDatabase = QSqlDatabase();
  QSqlDatabase::removeDatabase(FConnectionName);
}

int TRoutesDataModule::AddChangeListener(std::function<void()> Listener) {
  FChangeListeners.emplace(++FLastListener, std::move(Listener));
  return FLastListener;
}

void TRoutesDataModule::RemoveChangeListener(int Number) { FChangeListeners.erase(Number); }

void TRoutesDataModule::NotifyChange() const {
  for (const auto& [Number, Listener] : FChangeListeners) Listener();
}

void TRoutesDataModule::WriteSettings() {
  FSettings.WriteString(MainSection, DatabaseKey, FDatabaseDir);
  FSettings.WriteString(MainSection, URLKey, FQueryURL);
  FSettings.UpdateFile();
}

QString TRoutesDataModule::ResolveDatabaseDir(const QString& Dir) {
  if (Dir.contains('/') || Dir.contains('\\')) return Dir;
  return QDir::currentPath() + "/" + Dir;
}

QString TRoutesDataModule::GetDatabaseFile() const { return FDatabaseDir + "/" + DatabaseFileName; }

void TRoutesDataModule::CloseModels() { FModels->CloseAll(); }

void TRoutesDataModule::CloseAll() {
  CloseModels();
  FSearch.Clear();
  FSearch.ConnectionClosing();
  FDatabase.close();
}

void TRoutesDataModule::SetDatabaseDir(const QString& Dir, TDatabaseAccess Access) {
  const QString Resolved = ResolveDatabaseDir(Dir);
  CloseAll();
  FDatabaseDir = Resolved;
  NotifyChange();
  if (QFileInfo::exists(GetDatabaseFile())) OpenConnection(Access);
}

void TRoutesDataModule::OpenConnection(TDatabaseAccess Access) {
  FReadOnly = Access == TDatabaseAccess::ReadOnly;
  OpenDatabaseFile(FDatabase, GetDatabaseFile(), Access);
}

QSqlDatabase& TRoutesDataModule::Database() {
  if (FDatabase.isOpen() && !FReadOnly) return FDatabase;
  if (!QFileInfo::exists(GetDatabaseFile())) RaiseNoDatabaseFile();
  if (FDatabase.isOpen()) {
    // The models read through the connection that goes; the graph does not.
    CloseModels();
    FSearch.ConnectionClosing();
    FDatabase.close();
  }
  OpenConnection(TDatabaseAccess::ReadWrite);
  return FDatabase;
}

QSqlDatabase& TRoutesDataModule::ReadingDatabase() {
  if (FDatabase.isOpen()) return FDatabase;
  if (!QFileInfo::exists(GetDatabaseFile())) RaiseNoDatabaseFile();
  OpenConnection(TDatabaseAccess::ReadOnly);
  return FDatabase;
}

void TRoutesDataModule::RaiseNoDatabaseFile() const {
  const QFileInfo Folder(FDatabaseDir);
  if (!Folder.exists()) RaiseDatabaseError("The database folder " + FDatabaseDir + " does not exist");
  if (!Folder.isDir()) RaiseDatabaseError(FDatabaseDir + " is not a folder");
  RaiseDatabaseError("There is no timetable database in " + FDatabaseDir + " (" + GetDatabaseFile() +
                     " is missing)");
}

QString TRoutesDataModule::FindSchemaObject(const QString& Name, QString* Kind) {
  QSqlQuery Query(Database());
  Query.prepare("SELECT name, type FROM sqlite_schema WHERE name = ? COLLATE NOCASE");
  Query.addBindValue(Name);
  if (!Query.exec()) RaiseDatabaseError("Reading the tables of " + GetDatabaseFile(), Query.lastError());
  if (!Query.next()) return QString();
  if (Kind != nullptr) *Kind = Query.value(1).toString();
  return Query.value(0).toString();
}

void TRoutesDataModule::CreateDatabase() {
  if (!FDatabase.isOpen()) {
    if (!QFileInfo(FDatabaseDir).isDir())
      RaiseDatabaseError("The database folder " + FDatabaseDir + " does not exist");
    OpenConnection(TDatabaseAccess::ReadWrite);
  }
  const bool Exists = !FindSchemaObject(RoutesTownsTable).isEmpty();
  const QStringList Routes = Exists ? ListedRoutes() : QStringList();
  if (Exists && !FQuestions.Confirm(QString("Database Exists. Do you want to drop it?\n\nThe database in %1 "
                                            "holds %2 %3; dropping it deletes every one.")
                                        .arg(QDir::toNativeSeparators(FDatabaseDir))
                                        .arg(Routes.size())
                                        .arg(Routes.size() == 1 ? "route" : "routes")))
    return;
  CloseModels();
  TTransaction Transaction(Database(), "Creating the database in " + FDatabaseDir);
  for (const QString& Route : Routes) {
    QString Kind;
    const QString Table = FindSchemaObject(Route, &Kind);
    if (Kind == "table" && SqlNameKey(Table) != RoutesTownsTable)
      ExecStatement(FDatabase, "Dropping the table of route " + Route, "DROP TABLE " + QuoteIdentifier(Table));
  }
  if (Exists)
    ExecStatement(FDatabase, "Dropping routestowns", "DROP TABLE " + QuoteIdentifier(RoutesTownsTable));
  ExecStatement(FDatabase, "Creating routestowns", CreateDatabaseQueryText);
  Transaction.Commit();
  NotifyChange();
}

QStringList TRoutesDataModule::ListedRoutes() {
  QSqlQuery Query(Database());
  if (!Query.exec(RoutesQueryText)) RaiseDatabaseError("Reading the routes of " + GetDatabaseFile(), Query.lastError());
  QStringList Routes;
  while (Query.next()) Routes << Query.value(0).toString();
  return Routes;
}

bool TRoutesDataModule::CreateTable(const QString& Name, const QStringList& Towns) {
  QuoteIdentifier(Name);  // refuses an unusable name before anything changes
  CheckRouteColumns(Towns);
  if (SqlNameKey(Name) == RoutesTownsTable)
    RaiseDatabaseError("The route name '" + Name + "' is taken by the table of routes (routestowns)");
  QString Kind;
  const QString Existing = FindSchemaObject(Name, &Kind);
  if (!Existing.isEmpty() && (Existing != Name || Kind != "table"))
    RaiseDatabaseError("The route name '" + Name + "' collides with the existing " + Kind + " '" + Existing +
                       "' (names are compared without regard to case)");
  const bool Recreate = Existing.isEmpty() || FQuestions.Confirm("Table Exists. Do you want to drop it?");
  if (!Recreate) CheckKeptTable(Name, Towns);
  CloseTablesShowing(Name);
  TTransaction Transaction(Database(), "Creating route " + Name);
  if (!Existing.isEmpty() && Recreate)
    ExecStatement(FDatabase, "Dropping the table of route " + Name, "DROP TABLE " + QuoteIdentifier(Name));
  if (Recreate)
    ExecStatement(FDatabase, "Creating the table of route " + Name, RouteTableStatement(Name, Towns));
  ReplaceRouteRows(Name, Towns);
  Transaction.Commit();
  NotifyChange();
  return Recreate;
}

void TRoutesDataModule::CheckKeptTable(const QString& Name, const QStringList& Towns) {
  QSqlQuery Columns(Database());
  Columns.prepare("SELECT name FROM pragma_table_info(?)");
  Columns.addBindValue(Name);
  if (!Columns.exec()) RaiseDatabaseError("Reading the columns of route " + Name, Columns.lastError());
  QStringList Keys, Kept;
  while (Columns.next()) {
    const QString Column = Columns.value(0).toString();
    Keys << SqlNameKey(Column);
    if (!QStringList({"vehicle", "days", "notes"}).contains(Keys.back())) Kept << Column;
  }
  for (const QString& Town : Towns)
    if (!Keys.contains(SqlNameKey(ColumnName(Town))))
      RaiseDatabaseError("The table of route " + Name + " is kept, and so are its towns (" + Kept.join(", ") +
                         "): it has no column for the town '" + Town +
                         "'. Drop the table to give the route other towns.");
}

void TRoutesDataModule::DropTable(const QString& Name) {
  const QString Quoted = QuoteIdentifier(Name);
  if (SqlNameKey(Name) == RoutesTownsTable)
    RaiseDatabaseError("'" + Name + "' is the table of routes, not a route");
  CloseTablesShowing(Name);
  TTransaction Transaction(Database(), "Dropping route " + Name);
  ExecStatement(FDatabase, "Dropping the table of route " + Name, "DROP TABLE IF EXISTS " + Quoted);
  DeleteRouteRows(Name);
  Transaction.Commit();
  NotifyChange();
}

void TRoutesDataModule::ReshapeTable(const QString& From, const QString& To, const QStringList& Towns) {
  QuoteIdentifier(To);  // refuses an unusable name before anything changes
  CheckRouteColumns(Towns);
  if (SqlNameKey(To) == RoutesTownsTable)
    RaiseDatabaseError("The route name '" + To + "' is taken by the table of routes (routestowns)");
  QString Kind;
  if (FindSchemaObject(From, &Kind).isEmpty() || Kind != "table")
    RaiseDatabaseError("Route " + From + " has no table to give other towns");
  const QString Existing = FindSchemaObject(To, &Kind);
  if (!Existing.isEmpty() && SqlNameKey(To) != SqlNameKey(From))
    RaiseDatabaseError("The route name '" + To + "' collides with the existing " + Kind + " '" + Existing + "'");
  QStringList Kept{"VEHICLE", "DAYS", "NOTES"};
  QSqlQuery Columns(Database());
  Columns.prepare("SELECT name FROM pragma_table_info(?)");
  Columns.addBindValue(From);
  if (!Columns.exec()) RaiseDatabaseError("Reading the columns of route " + From, Columns.lastError());
  QStringList Old;
  while (Columns.next()) Old << SqlNameKey(Columns.value(0).toString());
  for (const QString& Town : Towns)
    if (Old.contains(SqlNameKey(ColumnName(Town)))) Kept << ColumnName(Town);
  QStringList Quoted;
  for (const QString& Column : Kept) Quoted << QuoteIdentifier(Column);
  const QString Spare = "varnak_reshaped_route";
  CloseTablesShowing(From);
  CloseTablesShowing(To);
  TTransaction Transaction(Database(), "Giving route " + From + " other towns");
  ExecStatement(FDatabase, "Putting route " + From + " aside",
                "ALTER TABLE " + QuoteIdentifier(From) + " RENAME TO " + QuoteIdentifier(Spare));
  ExecStatement(FDatabase, "Creating the table of route " + To, RouteTableStatement(To, Towns));
  ExecStatement(FDatabase, "Copying the runs of route " + From,
                "INSERT INTO " + QuoteIdentifier(To) + " (" + Quoted.join(", ") + ") SELECT " + Quoted.join(", ") +
                    " FROM " + QuoteIdentifier(Spare) + " ORDER BY rowid");
  ExecStatement(FDatabase, "Dropping the old table of route " + From, "DROP TABLE " + QuoteIdentifier(Spare));
  DeleteRouteRows(From);
  ReplaceRouteRows(To, Towns);
  Transaction.Commit();
  NotifyChange();
}

void TRoutesDataModule::DeleteRouteRows(const QString& Name) {
  // Table names match without case, so the rows of a route do too.
  ExecStatement(FDatabase, "Removing the towns of route " + Name,
                "DELETE FROM routestowns WHERE route = ? COLLATE NOCASE", {Name});
}

void TRoutesDataModule::ReplaceRouteRows(const QString& Name, const QStringList& Towns) {
  DeleteRouteRows(Name);
  QSqlQuery Insert(FDatabase);
  if (!Insert.prepare("INSERT INTO routestowns (route, town, inorder) VALUES (?, ?, ?)"))
    RaiseDatabaseError("Registering the towns of route " + Name, Insert.lastError());
  for (qsizetype Position = 0; Position < Towns.size(); ++Position) {
    Insert.bindValue(0, Name);
    Insert.bindValue(1, ColumnName(Towns[Position]));
    Insert.bindValue(2, static_cast<int>(Position));
    if (!Insert.exec()) RaiseDatabaseError("Registering the towns of route " + Name, Insert.lastError());
  }
}

void TRoutesDataModule::CloseTablesShowing(const QString& Name) { FModels->CloseTablesShowing(Name); }

void TRoutesDataModule::OpenTable(QSqlTableModel* Table, const QString& Route) {
  QuoteIdentifier(Route);  // refuses an unusable name before the connection is opened
  Database();
  TRouteModels::OpenTable(Table, Route);
}

void TRoutesDataModule::OpenRoutesQuery() {
  TRouteModels::OpenQuery(*RoutesQuery(), RoutesQueryText, Database(), GetDatabaseFile());
}

void TRoutesDataModule::OpenTownListQuery() {
  TRouteModels::OpenQuery(*TownListQuery(), TownListQueryText, ReadingDatabase(), GetDatabaseFile());
}

void TRoutesDataModule::LoadGraph() { FSearch.LoadGraph(); }

TEdgeList& TRoutesDataModule::GetConnectionList(const QString& Departure, const QString& Arrival,
                                                const QString& Time, char Day) {
  return FSearch.GetConnectionList(Departure, Arrival, Time, Day);
}

TRunChoice TRoutesDataModule::NextDeparture(const TRouteEdge& Edge, int Time, char Day) {
  return FSearch.NextDeparture(Edge, Time, Day);
}

std::string_view TRoutesDataModule::RunVehicle(std::uint32_t Run) const { return FSearch.RunVehicle(Run); }

TTownNode* TRoutesDataModule::FindTownNode(const std::string& Name, TMathGraph& Graph) {
  return TSearchFront::FindTownNode(Name, Graph);
}

}  // namespace varnak
