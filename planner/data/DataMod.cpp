/*
 * Keeps one named SQLite connection and lends it to the models, the search and the schema
 * operations, the last two fetching it through callbacks given at construction. It opens on
 * demand: a reader takes whatever is open, while a writer replaces a read-only connection with a
 * writable one. Whatever reads through the connection is told or emptied before it closes. Folder
 * changes and the callbacks of models and tables reach the same listeners.
 */
#include "planner/data/DataMod.h"

#include <QDir>
#include <QFileInfo>
#include <QtDebug>

#include "planner/data/DataErrors.h"
#include "planner/data/DatabaseFile.h"
#include "planner/data/Schema.h"
#include "planner/data/SqlName.h"

namespace varnak {

namespace {

// Qt registers connections by name, and adding a name twice replaces the earlier one, so each
// module gets its own: varnak-data-1, then varnak-data-2.
QString NewConnectionName() {
  static int Count = 0;
  return QString("varnak-data-%1").arg(++Count);
}

}  // namespace

TRoutesDataModule::TRoutesDataModule(const QString& SettingsPath, TQuestions& Questions, TSettingsWrite Write)
    : FSettings(SettingsPath),
      FWrite(Write),
      FConnectionName(NewConnectionName()),
      FDatabase(QSqlDatabase::addDatabase("QSQLITE", FConnectionName)),
      FModels(std::in_place, FDatabase, [this] { NotifyChange(); }),
      FSearch([this]() -> QSqlDatabase& { return ReadingDatabase(); }, [this] { return GetDatabaseFile(); }),
      FTables({[this]() -> QSqlDatabase& { return Database(); }, [this] { return GetDatabaseFile(); },
               [this](const QString& Name) { CloseTablesShowing(Name); }, [this] { CloseModels(); },
               [this] { NotifyChange(); }},
              Questions) {}

TRoutesDataModule::~TRoutesDataModule() {
  if (FWrite == TSettingsWrite::AtExit) {
    // An exception leaving a destructor would end the program, so a failed write becomes a log
    // line.
    try {
      WriteSettings();
    } catch (const quillet::Exception& Error) {
      qWarning("%s", Error.what());
    }
  }
  CloseAll();
  // Qt expects no model or QSqlDatabase copy to use a connection when it is removed, so both go
  // before removeDatabase.
  FModels.reset();
  FDatabase = QSqlDatabase();
  QSqlDatabase::removeDatabase(FConnectionName);
}

int TRoutesDataModule::AddChangeListener(std::function<void()> Listener) {
  // Numbers start at 1 and are not reused, so removing a stale number does nothing.
  FChangeListeners.emplace(++FLastListener, std::move(Listener));
  return FLastListener;
}

void TRoutesDataModule::RemoveChangeListener(int Number) { FChangeListeners.erase(Number); }

void TRoutesDataModule::NotifyChange() const {
  // Runs in ascending number order; a listener must not remove itself here, as that invalidates
  // the loop's iterator.
  for (const auto& [Number, Listener] : FChangeListeners) Listener();
}

void TRoutesDataModule::CloseModels() { FModels->CloseAll(); }

void TRoutesDataModule::CloseAll() {
  CloseModels();
  FSearch.Clear();
  FSearch.ConnectionClosing();
  FDatabase.close();
}

void TRoutesDataModule::SetDatabaseDir(const QString& Dir, TDatabaseAccess Access) {
  CloseAll();
  FSettings.SetDatabaseDir(Dir);
  // Listeners run before the file is opened, so they hear of the new folder even when opening
  // raises.
  NotifyChange();
  if (QFileInfo::exists(GetDatabaseFile())) OpenConnection(Access);
}

void TRoutesDataModule::OpenConnection(TDatabaseAccess Access) {
  // If opening raises, the flag is harmless: it is consulted only while the connection is open.
  FReadOnly = Access == TDatabaseAccess::ReadOnly;
  OpenDatabaseFile(FDatabase, GetDatabaseFile(), Access);
}

QSqlDatabase& TRoutesDataModule::Database() {
  if (FDatabase.isOpen() && !FReadOnly) return FDatabase;
  // Opening for writing would create a missing file empty, so its absence has to be caught first.
  if (!QFileInfo::exists(GetDatabaseFile())) RaiseNoDatabaseFile();
  if (FDatabase.isOpen()) {
    // The models read through the connection that goes; the graph does not.
    CloseModels();
    // Clear is not called here, unlike in CloseAll, which is why the graph survives the switch to
    // writing.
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
  const QFileInfo Folder(GetDatabaseDir());
  if (!Folder.exists()) RaiseDatabaseError("The database folder " + GetDatabaseDir() + " does not exist");
  if (!Folder.isDir()) RaiseDatabaseError(GetDatabaseDir() + " is not a folder");
  RaiseDatabaseError("There is no timetable database in " + GetDatabaseDir() + " (" + GetDatabaseFile() +
                     " is missing)");
}

void TRoutesDataModule::CreateDatabase() {
  if (!FDatabase.isOpen()) {
    if (!QFileInfo(GetDatabaseDir()).isDir())
      RaiseDatabaseError("The database folder " + GetDatabaseDir() + " does not exist");
    // Database() would raise for the missing file; opening directly for writing creates it. A
    // connection already open for reading only is left to the tables' callback, which reopens it.
    OpenConnection(TDatabaseAccess::ReadWrite);
  }
  FTables.CreateDatabase(GetDatabaseDir());
}

void TRoutesDataModule::CloseTablesShowing(const QString& Name) { FModels->CloseTablesShowing(Name); }

void TRoutesDataModule::OpenTable(QSqlTableModel* Table, const QString& Route) {
  QuoteIdentifier(Route);  // refuses an unusable name before the connection is opened
  // Called for its effect: it must precede filling the table, since switching from reading to
  // writing empties the models.
  Database();
  TRouteModels::OpenTable(Table, Route);
}

void TRoutesDataModule::OpenRoutesQuery() {
  // Going through Database() can switch a read-only connection to writing, which also empties the
  // town list.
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
