#include "planner/data/DataMod.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtDebug>
#include <numeric>
#include <unordered_map>

#include "planner/data/DataErrors.h"
#include "planner/data/DatabaseFile.h"
#include "planner/data/RouteTableModel.h"
#include "planner/data/Schema.h"
#include "planner/data/SqlName.h"
#include "planner/data/Transaction.h"

namespace varnak {

namespace {

const QString MainSection = "Main";
const QString DatabaseKey = "Database";
const QString URLKey = "URL";
const char RouteProperty[] = "varnakRoute";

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
      FDatabase(QSqlDatabase::addDatabase("QSQLITE", FConnectionName)) {
  FQueryURL = FSettings.ReadString(MainSection, URLKey, DefaultQueryURL);
  FDatabaseDir =
      ResolveDatabaseDir(FSettings.ReadString(MainSection, DatabaseKey, QDir::currentPath() + "/velmont"));
  FRoutesTable = std::make_unique<TRouteTableModel>(nullptr, FDatabase);
  FOtherWayTable = std::make_unique<TRouteTableModel>(nullptr, FDatabase);
  for (QSqlTableModel* Table : {FRoutesTable.get(), FOtherWayTable.get()})
    Table->setEditStrategy(QSqlTableModel::OnRowChange);
  FRoutesQuery = std::make_unique<QSqlQueryModel>();
  FTownListQuery = std::make_unique<QSqlQueryModel>();
  FGraph = std::make_unique<TMathGraph>();
  FGraph->Lookahead = this;
  // A route edge costs the minutes until an arrival, never fewer than none.
  FGraph->CostsNeverNegative = true;
  FConnections = std::make_unique<TEdgeList>();
  FSql = std::make_unique<TSqlTimetable>(FDatabase, FRoutes, FEdgeStops);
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
  FRoutesTable.reset();
  FOtherWayTable.reset();
  FRoutesQuery.reset();
  FTownListQuery.reset();
  FDatabase = QSqlDatabase();
  QSqlDatabase::removeDatabase(FConnectionName);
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

void TRoutesDataModule::CloseModels() {
  CloseTable(FRoutesTable.get());
  CloseTable(FOtherWayTable.get());
  CloseRoutesQuery();
  CloseTownListQuery();
}

void TRoutesDataModule::CloseAll() {
  CloseModels();
  ClearGraph();
  FDatabase.close();
}

void TRoutesDataModule::SetDatabaseDir(const QString& Dir, TDatabaseAccess Access) {
  const QString Resolved = ResolveDatabaseDir(Dir);
  CloseAll();
  FDatabaseDir = Resolved;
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
    // The models read through the connection that goes; the graph does not,
    // but the index's stamp belongs to the connection.
    CloseModels();
    FDatabase.close();
    FIndexBuilt = false;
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
  if (Exists && !FQuestions.Confirm("Database Exists. Do you want to drop it?")) return;
  CloseModels();
  TTransaction Transaction(Database(), "Creating the database in " + FDatabaseDir);
  if (Exists)
    ExecStatement(FDatabase, "Dropping routestowns", "DROP TABLE " + QuoteIdentifier(RoutesTownsTable));
  ExecStatement(FDatabase, "Creating routestowns", CreateDatabaseQueryText);
  Transaction.Commit();
}

void TRoutesDataModule::CreateTable(const QString& Name, const QStringList& Towns) {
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

void TRoutesDataModule::CloseTablesShowing(const QString& Name) {
  for (QSqlTableModel* Table : {FRoutesTable.get(), FOtherWayTable.get()})
    if (!TableRoute(Table).isEmpty() && SqlNameKey(TableRoute(Table)) == SqlNameKey(Name)) CloseTable(Table);
}

void TRoutesDataModule::OpenTable(QSqlTableModel* Table, const QString& Route) {
  QuoteIdentifier(Route);  // refuses an unusable name before anything changes
  Database();
  CloseTable(Table);
  Table->setTable(Route);
  if (!Table->select()) {
    const QSqlError Error = Table->lastError();
    CloseTable(Table);
    RaiseDatabaseError("Cannot open the timetable of route " + Route, Error);
  }
  Table->setProperty(RouteProperty, Route);
}

void TRoutesDataModule::CloseTable(QSqlTableModel* Table) {
  Table->clear();
  Table->setProperty(RouteProperty, QVariant());
}

QString TRoutesDataModule::TableRoute(const QSqlTableModel* Table) {
  return Table->property(RouteProperty).toString();
}

void TRoutesDataModule::OpenQuery(QSqlQueryModel& Model, const QString& Statement, QSqlDatabase& Connection) {
  Model.clear();
  Model.setQuery(Statement, Connection);
  if (Model.lastError().isValid()) {
    const QSqlError Error = Model.lastError();
    Model.clear();
    RaiseDatabaseError("Reading " + GetDatabaseFile(), Error);
  }
  // Reading every row ends the statement, so it never holds a lock that
  // would block a later change of the schema.
  while (Model.canFetchMore()) Model.fetchMore();
}

void TRoutesDataModule::OpenRoutesQuery() { OpenQuery(*FRoutesQuery, RoutesQueryText, Database()); }

void TRoutesDataModule::OpenTownListQuery() {
  OpenQuery(*FTownListQuery, TownListQueryText, ReadingDatabase());
}

void TRoutesDataModule::ClearGraph() {
  FConnections->Clear();
  FLegs.clear();
  FGraph->Clear();
  FRoutes.clear();
  FEdgeStops.clear();
  FIndex.Clear();
  FIndexBuilt = false;
}

void TRoutesDataModule::LoadGraph() {
  QSqlDatabase& Connection = ReadingDatabase();
  ClearGraph();
  try {
    TTransaction Reading(Connection, "Reading the timetables of " + GetDatabaseFile());
    QSqlQuery Towns(Connection);
    Towns.setForwardOnly(true);
    if (!Towns.exec(CreateNodesQueryText)) RaiseDatabaseError("Reading the towns", Towns.lastError());
    std::unordered_map<QString, TTownNode*> TownByName;
    while (Towns.next()) {
      const QString Name = Towns.value(0).toString();
      auto* Town = new TTownNode(new TStringObj(Name.toStdString()));
      FGraph->Nodes->InsertAtTail(Town);
      TownByName.try_emplace(Name, Town);
    }
    if (Towns.lastError().isValid()) RaiseDatabaseError("Reading the towns", Towns.lastError());
    Towns.finish();
    FRoutes = ReadRouteTowns(Connection);
    FEdgeStops = RouteEdges(FRoutes);
    MatchRouteTowns(Connection, TownByName);
    AddRouteEdges(TownByName);
    if (FMode == TTimetableMode::Index) RefreshIndex();
    Reading.Commit();
  } catch (...) {
    ClearGraph();
    throw;
  }
}

void TRoutesDataModule::MatchRouteTowns(QSqlDatabase& Connection,
                                        std::unordered_map<QString, TTownNode*>& TownByName) const {
  // Asked only for a town not listed as spelt: the comparison with a bound
  // value takes the column's collation, as DISTINCT does.
  QSqlQuery Listed(Connection);
  Listed.setForwardOnly(true);
  for (const TRouteTowns& Route : FRoutes)
    for (const QString& Town : Route.Towns) {
      if (TownByName.contains(Town)) continue;
      if (!Listed.prepare("SELECT DISTINCT town FROM routestowns WHERE town = ?"))
        RaiseDatabaseError("Reading the towns", Listed.lastError());
      Listed.addBindValue(Town);
      if (!Listed.exec()) RaiseDatabaseError("Reading the towns", Listed.lastError());
      TTownNode* Node = nullptr;
      while (Node == nullptr && Listed.next()) {
        const auto Found = TownByName.find(Listed.value(0).toString());
        if (Found != TownByName.end()) Node = Found->second;
      }
      Listed.finish();
      if (Node == nullptr)
        RaiseDatabaseError("The route " + Route.Route + " names the town '" + Town +
                           "', which the list of towns lacks");
      TownByName.emplace(Town, Node);
    }
}

void TRoutesDataModule::AddRouteEdges(const std::unordered_map<QString, TTownNode*>& TownByName) {
  const auto Town = [&](std::size_t Slot, int Offset) {
    const TEdgeStops& Stops = FEdgeStops[Slot];
    return TownByName.at(FRoutes[static_cast<std::size_t>(Stops.Route)].Towns[Stops.Stop + Offset]);
  };
  std::vector<TTownNode*> From(FEdgeStops.size());
  for (std::size_t Slot = 0; Slot < From.size(); ++Slot) From[Slot] = Town(Slot, 0);
  // Made town by town, so that the edges that the search reads together
  // lie together in memory, and listed in slot order.
  std::vector<std::size_t> Order(FEdgeStops.size());
  std::iota(Order.begin(), Order.end(), 0);
  std::stable_sort(Order.begin(), Order.end(),
                   [&](std::size_t A, std::size_t B) { return std::less<TTownNode*>()(From[A], From[B]); });
  std::vector<std::unique_ptr<TRouteEdge>> BySlot(FEdgeStops.size());
  for (const std::size_t Slot : Order) {
    const TRouteTowns& Route = FRoutes[static_cast<std::size_t>(FEdgeStops[Slot].Route)];
    BySlot[Slot] = std::make_unique<TRouteEdge>(From[Slot], Town(Slot, 1), Route.Route.toStdString(), this);
    BySlot[Slot]->Slot = static_cast<std::int32_t>(Slot);
  }
  for (auto& Edge : BySlot) FGraph->Edges->Add(Edge.release());
}

TRoutesDataModule::TStamp TRoutesDataModule::ReadStamp() {
  QSqlQuery Query(ReadingDatabase());
  if (!Query.exec("SELECT total_changes(), (SELECT data_version FROM pragma_data_version), "
                  "(SELECT schema_version FROM pragma_schema_version)") ||
      !Query.next())
    RaiseDatabaseError("Reading the state of " + GetDatabaseFile(), Query.lastError());
  return {Query.value(0).toLongLong(), Query.value(1).toLongLong(), Query.value(2).toLongLong()};
}

void TRoutesDataModule::RefreshIndex() {
  const TStamp Stamp = ReadStamp();
  if (FIndexBuilt && Stamp == FIndexStamp) return;
  FIndexBuilt = false;
  FIndex.Build(ReadingDatabase(), FRoutes, FEdgeStops);
  FIndexStamp = Stamp;
  FIndexBuilt = true;
}

void TRoutesDataModule::SetTimetableMode(TTimetableMode Mode) {
  FMode = Mode;
  if (FMode != TTimetableMode::Index) {
    FIndex.Clear();
    FIndexBuilt = false;
  }
}

TRunChoice TRoutesDataModule::NextDeparture(const TRouteEdge& Edge, int Time, char Day) {
  if (FMode == TTimetableMode::Index) return FIndex.NextDeparture(Edge.Slot, Time, Day);
  return FSql->NextDeparture(Edge.Slot, Time, Day);
}

const std::string& TRoutesDataModule::RunVehicle(std::uint32_t Run) const {
  if (FMode == TTimetableMode::Index) return FIndex.RunVehicle(Run);
  return FSql->RunVehicle(Run);
}

void TRoutesDataModule::Prefetch(const TRouteEdge& Edge, int Time) const {
  if (FMode == TTimetableMode::Index) FIndex.Prefetch(Edge.Slot, Time);
}

void TRoutesDataModule::EdgeAhead(std::int32_t Key) const noexcept {
  if (FMode == TTimetableMode::Index) FIndex.PrefetchSlot(Key);
}

double TRoutesDataModule::LeastCost(std::int32_t Key) const noexcept {
  // An edge costs the wait for its run and the run's travel, neither below
  // zero.
  return FMode == TTimetableMode::Index ? FIndex.LeastTravel(Key) : 0.0;
}

TTownNode* TRoutesDataModule::FindTownNode(const std::string& Name, TMathGraph& Graph) {
  return FindTownNodes(Name, Name, Graph).first;
}

std::pair<TTownNode*, TTownNode*> TRoutesDataModule::FindTownNodes(const std::string& First,
                                                                   const std::string& Second,
                                                                   TMathGraph& Graph) {
  std::pair<TTownNode*, TTownNode*> Found{nullptr, nullptr};
  TNodeList& Nodes = *Graph.Nodes;
  for (bool More = Nodes.GotoFirst(); More && (Found.first == nullptr || Found.second == nullptr);
       More = Nodes.GotoNext()) {
    quillet::TObject* Node = Nodes.GetCurrentObj();
    if (!quillet::IsInstanceOf(Node, TTownNode::ClassInfo())) continue;
    auto* Town = static_cast<TTownNode*>(Node);
    if (Found.first == nullptr && Town->Name->Text == First) Found.first = Town;
    if (Found.second == nullptr && Town->Name->Text == Second) Found.second = Town;
  }
  return Found;
}

TEdgeList& TRoutesDataModule::GetConnectionList(const QString& Departure, const QString& Arrival,
                                                const QString& Time, char Day) {
  const std::string Entered = Time.toStdString();
  if (!ValidTime(Entered)) throw quillet::EConvertError("Invalid Time");
  WeekdayIndex(Day);  // refuses anything but a weekday letter or a blank
  const auto [Source, Target] = FindTownNodes(Departure.toStdString(), Arrival.toStdString(), *FGraph);
  if (Source == nullptr) RaiseDatabaseError("The town '" + Departure + "' is not in the timetables");
  if (Target == nullptr) RaiseDatabaseError("The town '" + Arrival + "' is not in the timetables");
  if (FMode == TTimetableMode::Index) RefreshIndex();
  FConnections->Clear();
  FLegs.clear();
  Source->Time = NormalizeTime(Entered);
  Source->Day = Day;
  TEdgeList& Path = FGraph->ShortestPath(Source, Target);
  // The path runs from the target back; a leg is a stretch of edges with
  // one vehicle, made with both its ends (an end assigned later would make
  // the next search read every edge of the graph, see TEdgeEnd).
  const auto EdgeAt = [&](int Index) { return static_cast<const TRouteEdge*>(Path.GetEdge(Index)); };
  for (int First = Path.Count() - 1; First >= 0;) {
    int Last = First;
    while (Last > 0 && EdgeAt(Last - 1)->Vehicle == EdgeAt(First)->Vehicle) --Last;
    const TRouteEdge* Edge = EdgeAt(First);
    auto Leg = std::make_unique<TRouteEdge>(Edge->FromNode, EdgeAt(Last)->ToNode, Edge->Vehicle);
    Leg->Vehicle = Edge->Vehicle;
    Leg->Departure = Edge->Departure;
    FConnections->Add(Leg.get());
    FLegs.push_back(std::move(Leg));
    First = Last - 1;
  }
  return *FConnections;
}

}  // namespace varnak
