#include "planner/data/DataMod.h"

#include <QDir>
#include <cmath>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtDebug>
#include <numeric>
#include <algorithm>
#include <tuple>

#include "planner/data/DataErrors.h"
#include "planner/data/DatabaseFile.h"
#include "planner/data/ModelBuilder.h"
#include "planner/data/ModelStore.h"
#include "planner/data/RouteTableModel.h"
#include "planner/data/Schema.h"
#include "planner/data/SqlName.h"
#include "planner/data/Transaction.h"
#include "planner/timetable/ModelAnswer.h"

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
  for (QSqlTableModel* Table : {FRoutesTable.get(), FOtherWayTable.get()}) {
    Table->setEditStrategy(QSqlTableModel::OnRowChange);
    NotifyChangesOf(*Table);
  }
  FRoutesQuery = std::make_unique<QSqlQueryModel>();
  FTownListQuery = std::make_unique<QSqlQueryModel>();
  FGraph = std::make_unique<TMathGraph>();
  FConnections = std::make_unique<TEdgeList>();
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

int TRoutesDataModule::AddChangeListener(std::function<void()> Listener) {
  FChangeListeners.emplace(++FLastListener, std::move(Listener));
  return FLastListener;
}

void TRoutesDataModule::RemoveChangeListener(int Number) { FChangeListeners.erase(Number); }

void TRoutesDataModule::NotifyChange() const {
  for (const auto& [Number, Listener] : FChangeListeners) Listener();
}

void TRoutesDataModule::NotifyChangesOf(QSqlTableModel& Table) {
  const auto Notify = [this] { NotifyChange(); };
  QObject::connect(&Table, &QSqlTableModel::beforeInsert, Notify);
  QObject::connect(&Table, &QSqlTableModel::beforeUpdate, Notify);
  QObject::connect(&Table, &QSqlTableModel::beforeDelete, Notify);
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
  FStampReader.reset();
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
    FStampReader.reset();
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
  FSql.reset();
  FConnections->Clear();
  FLegs.clear();
  FAnswerLegs.clear();
  FConnectionAnswer = {};
  FGraph->Clear();
  FTownNodes.clear();
  FRoutes.clear();
  FEdgeStops.clear();
  FEdgesBuilt = false;
  FModel.reset();
}

void TRoutesDataModule::LoadGraph() {
  QSqlDatabase& Connection = ReadingDatabase();
  FConnections->Clear();
  FLegs.clear();
  FAnswerLegs.clear();
  FConnectionAnswer = {};
  TModelPointer Current;
  try {
    if (!FStampReader) FStampReader = std::make_unique<TModelStore::TStampReader>(Connection);
    Current = TModelStore::ForFile(GetDatabaseFile()).Current(Connection, *FStampReader, FSourcing);
  } catch (...) {
    ClearGraph();
    throw;
  }
  if (Current != FModel) BuildGraph(Current);
}

void TRoutesDataModule::BuildGraph(const TModelPointer& Model) {
  ClearGraph();
  for (TTownNumber Town = 0; Town < Model->TownCount(); ++Town) {
    auto* Node = new TTownNode(new TStringObj(std::string(Model->TownName(Town))));
    FGraph->Nodes->InsertAtTail(Node);
    FTownNodes.push_back(Node);
  }
  FModel = Model;
}

TMathGraph& TRoutesDataModule::GetGraph() {
  if (FModel && !FEdgesBuilt) BuildEdges();
  return *FGraph;
}

void TRoutesDataModule::BuildEdges() {
  const TModelPointer& Model = FModel;
  const auto Text = [](std::string_view View) { return std::string(View); };
  for (TRouteNumber Route = 0; Route < Model->RouteCount(); ++Route) {
    TRouteTowns& Towns = FRoutes.emplace_back(TRouteTowns{QString::fromStdString(Text(Model->RouteName(Route))), {}});
    for (const TTownNumber Town : Model->RouteTownsOf(Route))
      Towns.Towns << QString::fromStdString(Text(Model->TownName(Town)));
  }
  // The graph lists its edges route by route and along each route; the
  // model groups them by start town. An edge's Slot is its model number.
  std::vector<TEdgeNumber> Order(Model->EdgeCount());
  std::iota(Order.begin(), Order.end(), 0);
  const auto Key = [&](TEdgeNumber Edge) {
    const TModelEdge& Found = Model->Edge(Edge);
    return std::tuple(Found.Route, Found.FromStop, Found.ToStop);
  };
  std::sort(Order.begin(), Order.end(), [&](TEdgeNumber A, TEdgeNumber B) { return Key(A) < Key(B); });
  FEdgeStops.resize(Model->EdgeCount());
  for (const TEdgeNumber Number : Order) {
    const TModelEdge& Edge = Model->Edge(Number);
    FEdgeStops[Number] = {static_cast<int>(Edge.Route), Edge.FromStop, Edge.ToStop};
    auto Made = std::make_unique<TRouteEdge>(FTownNodes[Edge.FromTown], FTownNodes[Edge.ToTown],
                                             FRoutes[Edge.Route].Route.toStdString(), this);
    Made->Slot = static_cast<std::int32_t>(Number);
    FGraph->Edges->Add(Made.release());  // the graph owns its edges
  }
  FSql = std::make_unique<TSqlTimetable>(FDatabase, FRoutes, FEdgeStops);
  FEdgesBuilt = true;
}

QString TRoutesDataModule::GetUnreadableRoutesWarning() const {
  if (FModel) return UnreadableRoutesWarning(*FModel);
  return FJourneyTimetable ? UnreadableRoutesWarning(FJourneyTimetable->Model()) : QString();
}

TRunChoice TRoutesDataModule::NextDeparture(const TRouteEdge& Edge, int Time, char Day) {
  if (FMode == TTimetableMode::StatementPerEdge) return FSql->NextDeparture(Edge.Slot, Time, Day);
  if (!FModel || Edge.Slot < 0) RaiseDatabaseError("The route edge has no timetable");
  return FModel->NextDeparture(static_cast<TEdgeNumber>(Edge.Slot), Time, Day);
}

std::string_view TRoutesDataModule::RunVehicle(std::uint32_t Run) const {
  if (FMode == TTimetableMode::StatementPerEdge) return FSql->RunVehicle(Run);
  if (!FModel) RaiseDatabaseError("There is no timetable model");
  return FModel->VehicleText(FModel->VehicleOfRun(Run));
}

TTownNode* TRoutesDataModule::FindTownNode(const std::string& Name, TMathGraph& Graph) {
  TNodeList& Nodes = *Graph.Nodes;
  for (bool More = Nodes.GotoFirst(); More; More = Nodes.GotoNext()) {
    quillet::TObject* Node = Nodes.GetCurrentObj();
    if (quillet::IsInstanceOf(Node, TTownNode::ClassInfo()) && static_cast<TTownNode*>(Node)->Name->Text == Name)
      return static_cast<TTownNode*>(Node);
  }
  return nullptr;
}

TEdgeList& TRoutesDataModule::GetConnectionList(const QString& Departure, const QString& Arrival,
                                                const QString& Time, char Day) {
  const std::string Entered = Time.toStdString();
  if (!ValidTime(Entered)) throw quillet::EConvertError("Invalid Time");
  Connection(Departure.toStdString(), Arrival.toStdString(), ClockMinutes(NormalizeTime(Entered)), Day);
  return *FConnections;
}

TAnswer TRoutesDataModule::Answer(const TQuestion& Question) {
  if (Question.Mode == TSearchMode::Fastest)
    return Connection(Question.Departure, Question.Arrival, Question.Time, Question.Day);
  TAnswer Planned = PlanJourneys(Question.Departure, Question.Arrival, Question.Time, Question.Day, Question.Options);
  if (Question.Mode == TSearchMode::FirstJourney && Planned.Journeys.size() > 1) Planned.Journeys.resize(1);
  return Planned;
}

const TAnswer& TRoutesDataModule::Connection(const std::string& Departure, const std::string& Arrival, int Time,
                                             char Day) {
  const std::string Start = ClockTime(Time);  // refuses a time out of the day
  WeekdayIndex(Day);  // refuses anything but a weekday letter or a blank
  LoadGraph();
  const std::optional<TTownNumber> Source = FModel->FindTown(Departure);
  const std::optional<TTownNumber> Target = FModel->FindTown(Arrival);
  if (!Source) RaiseDatabaseError("The town '" + QString::fromStdString(Departure) + "' is not in the timetables");
  if (!Target) RaiseDatabaseError("The town '" + QString::fromStdString(Arrival) + "' is not in the timetables");
  TTownNode* StartNode = FTownNodes[*Source];
  StartNode->Time = Start;
  StartNode->Day = Day;
  FQuestionMinutes = Time;
  if (FMode == TTimetableMode::Model)
    SearchModel(*Source, *Target, Time, Day);
  else
    SearchGraph(*Source, *Target);
  if (!FAnswerLegs.empty()) FConnectionAnswer.Journeys.push_back(JourneyOf(FAnswerLegs));
  return FConnectionAnswer;
}

void TRoutesDataModule::SearchModel(TTownNumber Source, TTownNumber Target, int Time, char Day) {
  for (const TModelLeg& Leg : FSearch.Search(*FModel, Source, Target, Time, Day)) {
    TTownNode* To = FTownNodes[Leg.To];
    To->Time = ClockTime(Leg.Arrival);
    To->Day = Leg.ArrivalDay;
    AddLeg(FTownNodes[Leg.From], To, std::string(FModel->VehicleText(Leg.Vehicle)), ClockTime(Leg.Departure),
           static_cast<int>(Leg.Minutes));
  }
}

void TRoutesDataModule::SearchGraph(TTownNumber Source, TTownNumber Target) {
  TEdgeList& Path = GetGraph().ShortestPath(FTownNodes[Source], FTownNodes[Target]);
  // The path runs from the target back; a leg is a stretch of edges with
  // one vehicle text.
  const auto EdgeAt = [&](int Index) { return static_cast<const TRouteEdge*>(Path.GetEdge(Index)); };
  for (int First = Path.Count() - 1; First >= 0;) {
    int Last = First;
    while (Last > 0 && EdgeAt(Last - 1)->Vehicle == EdgeAt(First)->Vehicle) --Last;
    const TRouteEdge* Edge = EdgeAt(First);
    auto* To = static_cast<TTownNode*>(EdgeAt(Last)->ToNode);
    AddLeg(static_cast<TTownNode*>(Edge->FromNode), To, Edge->Vehicle, Edge->Departure,
           static_cast<int>(std::lround(To->Distance.ToExtended())));
    First = Last - 1;
  }
}

void TRoutesDataModule::AddLeg(TTownNode* From, TTownNode* To, const std::string& Vehicle,
                               const std::string& Departure, int MinutesToArrival) {
  auto Leg = std::make_unique<TRouteEdge>(From, To, Vehicle);
  Leg->Vehicle = Vehicle;
  Leg->Departure = Departure;
  FAnswerLegs.push_back(TimedLeg(Vehicle, From->Name->Text, To->Name->Text, FQuestionMinutes, MinutesToArrival,
                                 ClockMinutes(Departure), ClockMinutes(To->Time)));
  FConnections->Add(Leg.get());
  FLegs.push_back(std::move(Leg));
}

std::vector<TPlannedJourney> TRoutesDataModule::GetJourneys(const QString& Departure, const QString& Arrival,
                                                           const QString& Time, char Day,
                                                           const TJourneyOptions& Options) {
  const std::string Entered = Time.toStdString();
  if (!ValidTime(Entered)) throw quillet::EConvertError("Invalid Time");
  return PlanJourneys(Departure.toStdString(), Arrival.toStdString(), ClockMinutes(NormalizeTime(Entered)), Day,
                      Options)
      .Journeys;
}

TAnswer TRoutesDataModule::PlanJourneys(const std::string& Departure, const std::string& Arrival, int Time, char Day,
                                        const TJourneyOptions& Options) {
  WeekdayIndex(Day);
  const TModelPointer Model = TModelStore::ForFile(GetDatabaseFile()).Current(ReadingDatabase(), FSourcing);
  const auto From = Model->FindTown(Departure), To = Model->FindTown(Arrival);
  if (!From) RaiseDatabaseError("The town '" + QString::fromStdString(Departure) + "' is not in the timetables");
  if (!To) RaiseDatabaseError("The town '" + QString::fromStdString(Arrival) + "' is not in the timetables");
  if (!FJourneyTimetable || &FJourneyTimetable->Model() != Model.get())
    FJourneyTimetable = std::make_unique<TJourneyTimetable>(Model);
  return JourneysAnswer(*Model, FJourneySearch.Search(*FJourneyTimetable, *From, *To, Time, Day, Options));
}

}  // namespace varnak
