#pragma once
// The timetable data module: the program's two settings, the database folder
// and its database file, the schema's tables and the models through which the
// windows show them.
//
// A database folder holds one SQLite file, timetable.sqlite, laid out as
// described in planner/data/Schema.h. Every name that reaches SQL is quoted by
// QuoteIdentifier and every value is bound.
//
// Settings: the module's settings (TModuleSettings, ModuleSettings.h: the
// Database folder and the URL in Varnak.ini) are read when the module is
// created and written when it is destroyed.
//
// The schema: the module's route tables (TRouteTables, RouteTables.h) make
// and drop the tables through the module's connection.
//
// The search: the module's search front (TSearchFront, SearchFront.h: the
// town graph, GetConnectionList and its legs, Answer, the journey planner)
// reads the database through the module's connection; the module keeps the
// design's names for it and hands every call on.
//
// Ownership: the module owns its connection, its models and its search
// front; the models stay valid for the module's life (a change of folder
// clears them); the graph and the legs as SearchFront.h says (a change of
// folder clears them too).
// The questions object belongs to the creator and must outlive the module.
// Everything runs on one thread.

#include <QSqlDatabase>
#include <QSqlQueryModel>
#include <QSqlTableModel>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string_view>

#include "planner/data/DatabaseFile.h"
#include "planner/data/ModuleSettings.h"
#include "planner/data/Questions.h"
#include "planner/data/RouteModels.h"
#include "planner/data/RouteTables.h"
#include "planner/data/SearchFront.h"

namespace varnak {

// Whether destroying the module writes the settings file.
enum class TSettingsWrite { AtExit, Never };

class TRoutesDataModule : public TTimetableLookup {
public:
  // Reads the settings from SettingsPath (a missing file, or an empty
  // SettingsPath, gives the defaults: Database = current folder +
  // "/velmont", URL = DefaultQueryURL) and points the module at the folder
  // read, without opening its database yet. Raises ESettingsError when the
  // settings file exists but cannot be read.
  TRoutesDataModule(const QString& SettingsPath, TQuestions& Questions,
                    TSettingsWrite Write = TSettingsWrite::AtExit);
  // Writes the settings (with AtExit); a failure is reported on the log
  // channel only, as nothing can be raised here. Call WriteSettings first to
  // see the error.
  ~TRoutesDataModule() override;
  TRoutesDataModule(const TRoutesDataModule&) = delete;
  TRoutesDataModule& operator=(const TRoutesDataModule&) = delete;

  // Settings -----------------------------------------------------------------
  const QString& GetDatabaseDir() const noexcept { return FSettings.DatabaseDir(); }
  const QString& GetQueryURL() const noexcept { return FSettings.QueryURL(); }
  void SetQueryURL(const QString& URL) { FSettings.SetQueryURL(URL); }
  // Stores Database and URL in the settings file now. Raises ESettingsError
  // naming the file (the file keeps its old contents then).
  void WriteSettings() { FSettings.Write(); }
  // The settings file, read at creation. Other keys set in it (the windows'
  // places and states, in sections of their own) are written with Database
  // and URL.
  TSettingsFile& GetSettings() noexcept { return FSettings.File(); }

  // Changes --------------------------------------------------------------------
  // Listener is called after every change that this module makes to what a
  // search reads: a new folder, the schema (CreateDatabase, CreateTable,
  // DropTable) and, just before they are stored, the rows of RoutesTable and
  // OtherWayTable. Returns the number that removes it. Listener must not
  // raise; it stays until removed and must stay callable till then.
  int AddChangeListener(std::function<void()> Listener);
  void RemoveChangeListener(int Number);

  // Database folder ----------------------------------------------------------
  // Dir unchanged when it holds a path separator ("/" or "\"), otherwise the
  // folder Dir under the current folder.
  static QString ResolveDatabaseDir(const QString& Dir) { return TModuleSettings::ResolveDatabaseDir(Dir); }
  // The database file of the current folder.
  QString GetDatabaseFile() const { return FSettings.DatabaseFile(); }
  // Closes every model and the database, stores ResolveDatabaseDir(Dir) and,
  // when the folder holds a database file, opens and checks it with Access.
  // Raises EDatabaseError naming the file when it is not a database, is
  // damaged, or (with ReadWrite) is read-only or locked (the folder is still
  // taken; the database stays closed). It does not check that the folder
  // exists.
  void SetDatabaseDir(const QString& Dir, TDatabaseAccess Access = TDatabaseAccess::ReadWrite);
  // The connection for writing, opened and checked first when needed; a
  // connection open for reading only is reopened for writing (the models are
  // emptied; the graph stays). Raises EDatabaseError when the folder holds no
  // database file or the file cannot be written.
  QSqlDatabase& Database();
  // The open connection, or the file opened for reading only: what the
  // graph and the town list read through. Raises EDatabaseError when the
  // folder holds no database file or the file cannot be read.
  QSqlDatabase& ReadingDatabase();

  // Schema (each operation is one transaction: on failure nothing changes) ---
  // Creates routestowns, and the database file first when the folder has
  // none. When routestowns exists, asks "Database Exists. Do you want to drop
  // it?", followed by the folder and how many routes it holds: Yes drops it
  // with the tables of the routes it lists (so none is left behind; other
  // tables stay) and creates it empty, No changes nothing. Raises EDatabaseError when the folder does not exist
  // or the engine refuses.
  void CreateDatabase();
  // Creates the timetable table of route Name for Towns (in order) and
  // registers the towns in routestowns (route Name, town ColumnName(town),
  // inorder from 0), replacing any earlier rows of that route. When the table
  // exists, asks "Table Exists. Do you want to drop it?": Yes drops and
  // recreates it, No keeps it and its runs, and registers Towns only when the
  // table has a column for each of them (otherwise it raises EDatabaseError
  // saying that the table and its towns are kept; nothing changes), so that
  // routestowns never names a column that the table lacks. Raises EDatabaseError, before
  // anything changes, for an empty or unquotable name, a name that collides
  // (without case, as SQLite compares names) with routestowns or with another
  // table, and towns whose columns collide with each other or with VEHICLE,
  // DAYS or NOTES; any other engine error is reported as itself. True when
  // it made the table, False when it kept the existing one.
  bool CreateTable(const QString& Name, const QStringList& Towns) { return FTables.CreateTable(Name, Towns); }
  // Drops route Name's table, if there is one, and deletes every routestowns
  // row of the route, so a route whose table is missing can still be
  // dropped. Raises EDatabaseError when the engine refuses.
  void DropTable(const QString& Name) { FTables.DropTable(Name); }
  // Turns route From into route To with the towns Towns (in order), keeping
  // its runs: their vehicles, days and notes, and their times at the towns
  // that stay; a new town has no times. Asks nothing. For the new-route
  // wizard, which does so with the routes it made itself. Raises
  // EDatabaseError, before anything changes, when From has no table, for
  // names and towns that CreateTable refuses, and when To is another
  // route's name or table; any engine error as itself.
  void ReshapeTable(const QString& From, const QString& To, const QStringList& Towns) {
    FTables.ReshapeTable(From, To, Towns);
  }

  // Models (TRouteModels, RouteModels.h) -----------------------------------
  QSqlTableModel* RoutesTable() noexcept { return FModels->RoutesTable(); }
  QSqlTableModel* OtherWayTable() noexcept { return FModels->OtherWayTable(); }
  // Points Table (one of the two above) at route Route's timetable and reads
  // it, opening the connection for writing first. Raises EDatabaseError
  // naming the route when it has no table or when the table cannot be read;
  // Table is closed then.
  void OpenTable(QSqlTableModel* Table, const QString& Route);
  static void CloseTable(QSqlTableModel* Table) { TRouteModels::CloseTable(Table); }
  static QString TableRoute(const QSqlTableModel* Table) { return TRouteModels::TableRoute(Table); }

  // "select distinct route from routestowns" and "select distinct town from
  // routestowns". Open runs the statement anew and reads every row (the
  // town list through ReadingDatabase); raises EDatabaseError when it fails.
  // Close empties the model.
  QSqlQueryModel* RoutesQuery() noexcept { return FModels->RoutesQuery(); }
  void OpenRoutesQuery();
  void CloseRoutesQuery() { RoutesQuery()->clear(); }
  QSqlQueryModel* TownListQuery() noexcept { return FModels->TownListQuery(); }
  void OpenTownListQuery();
  void CloseTownListQuery() { TownListQuery()->clear(); }

  // Graph and connection query (TSearchFront, SearchFront.h, has the
  // rules) ---------------------------------------------------------------
  void LoadGraph();
  TMathGraph& GetGraph() { return FSearch.GetGraph(); }
  TModelPointer GetModel() const noexcept { return FSearch.GetModel(); }
  QString GetUnreadableRoutesWarning() const { return FSearch.GetUnreadableRoutesWarning(); }
  static TTownNode* FindTownNode(const std::string& Name, TMathGraph& Graph);
  TEdgeList& GetConnectionList(const QString& Departure, const QString& Arrival, const QString& Time,
                               char Day);
  TEdgeList& GetConnections() noexcept { return FSearch.GetConnections(); }
  std::vector<TPlannedJourney> GetJourneys(const QString& Departure, const QString& Arrival, const QString& Time,
                                           char Day, const TJourneyOptions& Options) {
    return FSearch.GetJourneys(Departure, Arrival, Time, Day, Options);
  }
  TAnswer Answer(const TQuestion& Question) { return FSearch.Answer(Question); }
  const TAnswer& GetConnectionAnswer() const noexcept { return FSearch.GetConnectionAnswer(); }
  TRunChoice NextDeparture(const TRouteEdge& Edge, int Time, char Day) override;
  std::string_view RunVehicle(std::uint32_t Run) const override;
  void SetTimetableMode(TTimetableMode Mode) noexcept { FSearch.SetTimetableMode(Mode); }
  void SetEdgeLookup(TTimetableLookup* Lookup) noexcept { FSearch.SetEdgeLookup(Lookup); }
  void SetModelSourcing(TModelSourcing Sourcing) noexcept { FSearch.SetModelSourcing(Sourcing); }
  TTimetableMode GetTimetableMode() const noexcept { return FSearch.GetTimetableMode(); }

private:
  void CloseModels();
  void CloseAll();
  void OpenConnection(TDatabaseAccess Access);
  // Says why the folder holds no timetable file: the folder is missing, is
  // not a folder, or lacks the file.
  [[noreturn]] void RaiseNoDatabaseFile() const;
  void CloseTablesShowing(const QString& Name);
  void NotifyChange() const;

  TModuleSettings FSettings;
  std::map<int, std::function<void()>> FChangeListeners;
  int FLastListener = 0;
  TSettingsWrite FWrite;
  QString FConnectionName;
  QSqlDatabase FDatabase;
  // FDatabase is open for reading only.
  bool FReadOnly = false;

  // Both read through FDatabase; the models are destroyed before it closes.
  std::optional<TRouteModels> FModels;
  TSearchFront FSearch;
  // The schema's operations, through Database().
  TRouteTables FTables;
};

}  // namespace varnak
