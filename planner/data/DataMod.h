#pragma once
// The timetable data module: the program's two settings, the database folder
// and its database file, the schema's tables and the models through which the
// windows show them.
//
// A database folder holds one SQLite file, timetable.sqlite, laid out as
// described in planner/data/Schema.h. Every name that reaches SQL is quoted by
// QuoteIdentifier and every value is bound.
//
// Settings: Varnak.ini, section "Main", keys "Database" (the resolved database
// folder) and "URL" (the base URL of the server-side query). They are read when
// the module is created and written when it is destroyed.
//
// The search: LoadGraph takes the current timetable model of the database
// file (TModelStore: built once per version of the timetables, shared with
// every thread of the process) and builds the town graph from it;
// GetConnectionList runs the earliest-arrival search on the model and
// condenses its path into legs. Before a search the model is checked
// against the timetables and replaced when they changed, by this module or
// by another program, so a search always sees the current timetables.
//
// Ownership: the module owns its connection, its models, the graph and the
// legs; the models stay valid for the module's life (a change of folder
// clears them); the graph's nodes and edges stay valid until the next
// LoadGraph or change of folder, the legs until the next connection query.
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
#include <string_view>
#include <vector>

#include "planner/data/DatabaseFile.h"
#include "planner/data/ModelStore.h"
#include "planner/data/Questions.h"
#include "planner/data/RouteTowns.h"
#include "planner/data/Settings.h"
#include "planner/data/SqlTimetable.h"
#include "planner/graph/ObjGraph.h"
#include "planner/graph/uSearchRoutine.h"
#include "planner/timetable/EarliestArrival.h"
#include "planner/timetable/TimetableModel.h"
#include "planner/timetable/JourneySearch.h"
#include "planner/query/Answer.h"
#include "planner/query/Question.h"

namespace varnak {

// Whether destroying the module writes the settings file.
enum class TSettingsWrite { AtExit, Never };
// How a connection query searches: on the timetable model (TEarliestArrival),
// or with the town graph's own search (TMathGraph::ShortestPath), whose
// route edges ask the model or, as the reference, one statement on the
// route's table per expanded edge (TSqlTimetable). All three give the same
// legs.
enum class TTimetableMode { Model, GraphOverModel, StatementPerEdge };

inline const QString DefaultQueryURL = R"(http:\\localhost:8080\scripts\cadencia.exe?database=velmont)";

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
  const QString& GetDatabaseDir() const noexcept { return FDatabaseDir; }
  const QString& GetQueryURL() const noexcept { return FQueryURL; }
  void SetQueryURL(const QString& URL) { FQueryURL = URL; }
  // Stores Database and URL in the settings file now. Raises ESettingsError
  // naming the file (the file keeps its old contents then).
  void WriteSettings();
  // The settings file, read at creation. Other keys set in it (the windows'
  // places and states, in sections of their own) are written with Database
  // and URL.
  TSettingsFile& GetSettings() noexcept { return FSettings; }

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
  static QString ResolveDatabaseDir(const QString& Dir);
  // The database file of the current folder.
  QString GetDatabaseFile() const;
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
  bool CreateTable(const QString& Name, const QStringList& Towns);
  // Drops route Name's table, if there is one, and deletes every routestowns
  // row of the route, so a route whose table is missing can still be
  // dropped. Raises EDatabaseError when the engine refuses.
  void DropTable(const QString& Name);
  // Turns route From into route To with the towns Towns (in order), keeping
  // its runs: their vehicles, days and notes, and their times at the towns
  // that stay; a new town has no times. Asks nothing. For the new-route
  // wizard, which does so with the routes it made itself. Raises
  // EDatabaseError, before anything changes, when From has no table, for
  // names and towns that CreateTable refuses, and when To is another
  // route's name or table; any engine error as itself.
  void ReshapeTable(const QString& From, const QString& To, const QStringList& Towns);

  // Models -------------------------------------------------------------------
  // Timetable of the route being entered or edited, and of its opposite
  // direction in the new-route wizard (TRouteTableModel: rows addressed by
  // their row id, every name quoted). Rows are stored when the current row
  // changes (OnRowChange).
  QSqlTableModel* RoutesTable() noexcept { return FRoutesTable.get(); }
  QSqlTableModel* OtherWayTable() noexcept { return FOtherWayTable.get(); }
  // Points Table (one of the two above) at route Route's timetable and reads
  // it. Raises EDatabaseError naming the route when it has no table or when
  // the table cannot be read; Table is closed then.
  void OpenTable(QSqlTableModel* Table, const QString& Route);
  // Empties Table; its pending change is discarded.
  static void CloseTable(QSqlTableModel* Table);
  // The route Table was opened with; empty when it is closed.
  static QString TableRoute(const QSqlTableModel* Table);

  // "select distinct route from routestowns" and "select distinct town from
  // routestowns". Open runs the statement anew and reads every row (the
  // town list through ReadingDatabase); raises EDatabaseError when it fails.
  // Close empties the model.
  QSqlQueryModel* RoutesQuery() noexcept { return FRoutesQuery.get(); }
  void OpenRoutesQuery();
  void CloseRoutesQuery() { FRoutesQuery->clear(); }
  QSqlQueryModel* TownListQuery() noexcept { return FTownListQuery.get(); }
  void OpenTownListQuery();
  void CloseTownListQuery() { FTownListQuery->clear(); }

  // Graph and connection query ---------------------------------------------
  // Takes the current timetable model (the one held while the timetables
  // have not changed) and, when it is another version than the graph's,
  // rebuilds the graph's towns from it: one town node per town of the
  // model, in its order ("SELECT DISTINCT town FROM routestowns", the order
  // of the search's tie-breaks). A new version is built from the database
  // or mapped from the model cache (SetModelSourcing). A route's town is the
  // listed town that equals it by the town column's own rule (its
  // collation), as DISTINCT compares them. The model is read in
  // one read transaction, so a change committed by another program
  // meanwhile is seen whole or not at all. Reads through ReadingDatabase.
  // Drops the legs of the last query. Raises EDatabaseError when the routes
  // cannot be read or a route names a town the town list lacks; the graph
  // is empty then. A route whose table cannot be read gives edges without
  // runs (GetUnreadableRoutesWarning).
  void LoadGraph();
  // The town graph of the model: the nodes of LoadGraph and one route edge
  // per edge of the model (express edges included), route by route in name
  // order and along each route. The edges are made when first asked for
  // after a load (here, or by a search on the graph), since the model's own
  // search needs none: on a large network making them costs more than the
  // question.
  TMathGraph& GetGraph();
  // The model that the graph was built from; null before LoadGraph. A
  // holder keeps its version.
  TModelPointer GetModel() const noexcept { return FModel; }
  // UnreadableRoutesWarning of the model, or without one of the model that
  // the journey planner searched last; empty without either.
  QString GetUnreadableRoutesWarning() const;
  // The first node of Graph's Nodes whose name is exactly Name; null when
  // there is none. Moves the node list's current position.
  static TTownNode* FindTownNode(const std::string& Name, TMathGraph& Graph);
  // The legs of the fastest connection from town Departure at the entered
  // time Time (normalised first, so "9.30" works) on weekday Day (letter or
  // blank) to town Arrival, in the journey's order; one leg per stretch on
  // the same vehicle text. A leg is a TRouteEdge outside the graph:
  // FromNode, ToNode (graph nodes; ToNode's Time and Day are the arrival),
  // Vehicle and Departure. Empty when no connection exists or Departure
  // equals Arrival. Loads the graph first when the timetables changed since
  // (LoadGraph). Returns Connections, owned by the module. Raises
  // quillet::EConvertError "Invalid Time" for a time out of range (and the
  // conversion error for a non-numeric one) or for a day that is no
  // weekday letter, EDatabaseError naming a town that is not in the
  // timetables, and LoadGraph's errors.
  TEdgeList& GetConnectionList(const QString& Departure, const QString& Arrival, const QString& Time,
                               char Day);
  TEdgeList& GetConnections() noexcept { return *FConnections; }
  // The journey planner beside the connection query: the journeys from
  // town Departure at the entered time Time on weekday Day to town Arrival
  // that are best by arrival and number of changes, earliest arrival first
  // (planner/timetable/JourneySearch.h has the rules and the choice among
  // equals); empty when there is none or Departure equals Arrival. It
  // searches the current timetable model of the database. Raises as
  // GetConnectionList, and quillet::EConvertError "Invalid change time" for
  // a change time outside 0 to MaxChangeTime and "Invalid number of
  // changes" for MaxChanges outside NoChangeBound to MaxChangesBound
  // (TJourneySearch::Search).
  std::vector<TPlannedJourney> GetJourneys(const QString& Departure, const QString& Arrival, const QString& Time,
                                           char Day, const TJourneyOptions& Options);

  // The answer to Question (planner/query/Question.h) on the current
  // timetables, by its mode: the fastest connection, as GetConnectionList
  // finds it (its legs are then Connections too), or the journey planner's
  // first journey or its set, as GetJourneys. No journey when there is none
  // or the towns are the same. Raises EDatabaseError naming a town that is
  // not in the timetables, LoadGraph's errors, and quillet::EConvertError
  // for a time, day or options out of their ranges.
  TAnswer Answer(const TQuestion& Question);
  // The answer of the last connection query (GetConnectionList, or Answer
  // for the fastest connection): the legs of Connections with their days;
  // valid as long as the legs.
  const TAnswer& GetConnectionAnswer() const noexcept { return FConnectionAnswer; }

  // The lookup that the route edges call (TTimetableLookup), by the mode.
  TRunChoice NextDeparture(const TRouteEdge& Edge, int Time, char Day) override;
  std::string_view RunVehicle(std::uint32_t Run) const override;
  // Affects later searches.
  void SetTimetableMode(TTimetableMode Mode) noexcept { FMode = Mode; }
  // Where LoadGraph and GetJourneys take a new version of the model from
  // (TModelStore): the database, or the model cache beside it, for a
  // program that opens the database only to ask questions. Affects later
  // loads.
  void SetModelSourcing(TModelSourcing Sourcing) noexcept { FSourcing = Sourcing; }
  TTimetableMode GetTimetableMode() const noexcept { return FMode; }

private:
  // The town nodes of Model, which becomes the graph's model.
  void BuildGraph(const TModelPointer& Model);
  // The routes, the edges' stops and the edges of the graph's model.
  void BuildEdges();
  // The fastest connection from town Departure at Time (minutes) on Day to
  // town Arrival, into Connections and the connection answer.
  const TAnswer& Connection(const std::string& Departure, const std::string& Arrival, int Time, char Day);
  // The journey planner's set.
  TAnswer PlanJourneys(const std::string& Departure, const std::string& Arrival, int Time, char Day,
                       const TJourneyOptions& Options);
  // The legs of the model's search into Connections.
  void SearchModel(TTownNumber Source, TTownNumber Target, int Time, char Day);
  // The legs of the graph's search into Connections.
  void SearchGraph(TTownNumber Source, TTownNumber Target);
  // A leg from From to To (whose Time and Day become the arrival's).
  // Adds the leg From-To on Vehicle leaving at Departure, which reaches To
  // MinutesToArrival after the question's time.
  void AddLeg(TTownNode* From, TTownNode* To, const std::string& Vehicle, const std::string& Departure,
              int MinutesToArrival);
  void ClearGraph();
  void CloseModels();
  void CloseAll();
  void OpenConnection(TDatabaseAccess Access);
  void OpenQuery(QSqlQueryModel& Model, const QString& Statement, QSqlDatabase& Connection);
  // Says why the folder holds no timetable file: the folder is missing, is
  // not a folder, or lacks the file.
  [[noreturn]] void RaiseNoDatabaseFile() const;
  // The exact name of the schema object that SQLite would take for Name, or
  // an empty text when there is none; Kind receives its type.
  QString FindSchemaObject(const QString& Name, QString* Kind = nullptr);
  void CloseTablesShowing(const QString& Name);
  // The routes that routestowns lists (RoutesQueryText).
  QStringList ListedRoutes();
  // Raises EDatabaseError, saying that route Name keeps its table and its
  // towns, when the table lacks the column of a town of Towns.
  void CheckKeptTable(const QString& Name, const QStringList& Towns);
  void ReplaceRouteRows(const QString& Name, const QStringList& Towns);
  void DeleteRouteRows(const QString& Name);
  void NotifyChange() const;
  void NotifyChangesOf(QSqlTableModel& Table);

  TSettingsFile FSettings;
  std::map<int, std::function<void()>> FChangeListeners;
  int FLastListener = 0;
  TQuestions& FQuestions;
  TSettingsWrite FWrite;
  QString FConnectionName;
  QSqlDatabase FDatabase;
  // FDatabase is open for reading only.
  bool FReadOnly = false;
  QString FDatabaseDir;
  QString FQueryURL;
  std::unique_ptr<QSqlTableModel> FRoutesTable;
  std::unique_ptr<QSqlTableModel> FOtherWayTable;
  std::unique_ptr<QSqlQueryModel> FRoutesQuery;
  std::unique_ptr<QSqlQueryModel> FTownListQuery;

  std::unique_ptr<TMathGraph> FGraph;
  std::unique_ptr<TEdgeList> FConnections;
  std::vector<std::unique_ptr<TRouteEdge>> FLegs;
  std::vector<TLeg> FAnswerLegs;
  TAnswer FConnectionAnswer;
  int FQuestionMinutes = 0;
  TTimetableMode FMode = TTimetableMode::Model;
  TModelSourcing FSourcing = TModelSourcing::Database;
  // The model the graph was built from, its towns' nodes by number, and
  // the routes and edges' stops that the statement per edge reads.
  TModelPointer FModel;
  std::vector<TTownNode*> FTownNodes;
  std::vector<TRouteTowns> FRoutes;
  std::vector<TEdgeStops> FEdgeStops;
  std::unique_ptr<TSqlTimetable> FSql;
  bool FEdgesBuilt = false;
  TEarliestArrival FSearch;
  // Reads the stamp of the timetables on FDatabase for the model store; made
  // when first needed, and gone before FDatabase closes.
  std::unique_ptr<TModelStore::TStampReader> FStampReader;
  // The journey planner's layout of the model it was last asked on, and
  // its scratch state.
  std::unique_ptr<TJourneyTimetable> FJourneyTimetable;
  TJourneySearch FJourneySearch;
};

}  // namespace varnak
