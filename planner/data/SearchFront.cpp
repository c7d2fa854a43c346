/*
 * Answers timetable questions on the current model of a database file in two ways: the fastest
 * connection, whose legs the front keeps, and a set of planned journeys, which it returns by
 * value. Connection loads the graph, resolves both towns and searches either the model or the town
 * graph; both searches hand their legs to AddLeg, which fills the edge list and the answer
 * together. PlanJourneys takes the model straight from the store and leaves the graph and the last
 * connection alone. Both ways share the town matcher.
 */
#include "planner/data/SearchFront.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <tuple>

#include "planner/data/DataErrors.h"
#include "planner/data/ModelBuilder.h"
#include "planner/data/ModelTowns.h"
#include "planner/timetable/ModelAnswer.h"

namespace varnak {

namespace {

// Minutes from the question's time to Town, the graph search's distance.
int MinutesOf(const TTownNode& Town) { return static_cast<int>(std::lround(Town.Distance.ToExtended())); }

}  // namespace

TSearchFront::TSearchFront(std::function<QSqlDatabase&()> Reading, std::function<QString()> DatabaseFile)
    : FReading(std::move(Reading)),
      FDatabaseFile(std::move(DatabaseFile)),
      FGraph(std::make_unique<TMathGraph>()),
      FConnections(std::make_unique<TEdgeList>()) {}

// FConnections lists by plain pointer the legs that FLegs owns, and the legs point at graph nodes,
// so the lists are emptied before the graph. The matcher and the planner's layout stay, as each is
// compared with the model before use.
void TSearchFront::Clear() {
  FConnections->Clear();
  FLegs.clear();
  FAnswerLegs.clear();
  FConnectionAnswer = {};
  FGraph->Clear();
  FTownNodes.clear();
  FEdgesBuilt = false;
  FModel.reset();
}

void TSearchFront::LoadGraph() {
  QSqlDatabase& Connection = FReading();
  // Done here as well as in Clear, because an unchanged model skips BuildGraph and the last
  // query's legs would otherwise remain.
  FConnections->Clear();
  FLegs.clear();
  FAnswerLegs.clear();
  FConnectionAnswer = {};
  TModelPointer Current;
  try {
    if (!FStampReader) FStampReader = std::make_unique<TModelStore::TStampReader>(Connection);
    Current = TModelStore::ForFile(FDatabaseFile()).Current(Connection, *FStampReader, FSourcing);
  } catch (...) {
    Clear();
    throw;
  }
  if (Current != FModel) BuildGraph(Current);
}

// Model must not refer to FModel itself: Clear resets that pointer before the towns are read from
// Model.
void TSearchFront::BuildGraph(const TModelPointer& Model) {
  Clear();
  // Nodes are added in town number order, so FTownNodes[Town] is the node of that town; the
  // searches and BuildEdges index it this way.
  for (TTownNumber Town{0}; Town < Model->TownCount(); ++Town) {
    auto* Node = new TTownNode(new TStringObj(std::string(Model->TownName(Town))));
    FGraph->Nodes->InsertAtTail(Node);
    FTownNodes.push_back(Node);
  }
  FModel = Model;
}

TMathGraph& TSearchFront::GetGraph() {
  if (FModel && !FEdgesBuilt) BuildEdges();
  return *FGraph;
}

void TSearchFront::BuildEdges() {
  const TModelPointer& Model = FModel;
  // The graph lists its edges route by route and along each route; the
  // model groups them by start town. An edge's Slot is its model number.
  std::vector<TEdgeNumber> Order(Model->EdgeCount());
  std::iota(Order.begin(), Order.end(), TEdgeNumber{0});
  // FromStop and ToStop order the edges within a route. Where an express edge joins stops 0 and 2,
  // the order is 0 to 1, 0 to 2, 1 to 2.
  const auto Key = [&](TEdgeNumber Edge) {
    const TModelEdge& Found = Model->Edge(Edge);
    return std::tuple(Found.Route, Found.FromStop, Found.ToStop);
  };
  std::sort(Order.begin(), Order.end(), [&](TEdgeNumber A, TEdgeNumber B) { return Key(A) < Key(B); });
  for (const TEdgeNumber Number : Order) {
    const TModelEdge& Edge = Model->Edge(Number);
    // Passing this makes the front the lookup that the edge asks for departures; NextDeparture
    // then finds the model edge by Slot.
    auto Made = std::make_unique<TRouteEdge>(FTownNodes[Edge.FromTown], FTownNodes[Edge.ToTown],
                                             std::string(Model->RouteName(Edge.Route)), this);
    Made->Slot = static_cast<std::int32_t>(Number);
    FGraph->Edges->Add(Made.release());  // the graph owns its edges
  }
  FEdgesBuilt = true;
}

QString TSearchFront::GetUnreadableRoutesWarning() const {
  if (FModel) return UnreadableRoutesWarning(*FModel);
  return FJourneyTimetable ? UnreadableRoutesWarning(FJourneyTimetable->Model()) : QString();
}

TRunChoice TSearchFront::NextDeparture(const TRouteEdge& Edge, int Time, char Day) {
  if (FEdgeLookup != nullptr) return FEdgeLookup->NextDeparture(Edge, Time, Day);
  if (!FModel || Edge.Slot < 0) RaiseDatabaseError("The route edge has no timetable");
  return FModel->NextDeparture(static_cast<TEdgeNumber>(Edge.Slot), Time, Day);
}

std::string_view TSearchFront::RunVehicle(std::uint32_t Run) const {
  if (FEdgeLookup != nullptr) return FEdgeLookup->RunVehicle(Run);
  if (!FModel) RaiseDatabaseError("There is no timetable model");
  return FModel->VehicleText(FModel->VehicleOfRun(TRunNumber{Run}));
}

TTownNode* TSearchFront::FindTownNode(const std::string& Name, TMathGraph& Graph) {
  TNodeList& Nodes = *Graph.Nodes;
  for (bool More = Nodes.GotoFirst(); More; More = Nodes.GotoNext()) {
    quillet::TObject* Node = Nodes.GetCurrentObj();
    if (quillet::IsInstanceOf(Node, TTownNode::ClassInfo()) && static_cast<TTownNode*>(Node)->Name->Text == Name)
      return static_cast<TTownNode*>(Node);
  }
  return nullptr;
}

TEdgeList& TSearchFront::GetConnectionList(const QString& Departure, const QString& Arrival,
                                                const QString& Time, char Day) {
  const std::string Entered = Time.toStdString();
  if (!ValidTime(Entered)) throw quillet::EConvertError("Invalid Time");
  Connection(Departure.toStdString(), Arrival.toStdString(), ClockMinutes(NormalizeTime(Entered)), Day);
  return *FConnections;
}

TAnswer TSearchFront::Answer(const TQuestion& Question) {
  if (Question.Mode == TSearchMode::Fastest)
    return Connection(Question.Departure, Question.Arrival, Question.Time, Question.Day);
  TAnswer Planned = PlanJourneys(Question.Departure, Question.Arrival, Question.Time, Question.Day, Question.Options);
  // The size test also keeps an empty answer empty: resizing it to 1 would add a blank journey.
  if (Question.Mode == TSearchMode::FirstJourney && Planned.Journeys.size() > 1) Planned.Journeys.resize(1);
  return Planned;
}

const TAnswer& TSearchFront::Connection(const std::string& Departure, const std::string& Arrival, int Time,
                                             char Day) {
  // Time and day are checked before LoadGraph, which drops the last query's legs, so a question
  // refused here leaves them in place.
  const std::string Start = ClockTime(Time);  // refuses a time out of the day
  WeekdayIndex(Day);  // refuses anything but a weekday letter or a blank
  LoadGraph();
  const TTownNumber Source = TypedTown(FModel, Departure), Target = TypedTown(FModel, Arrival);
  TTownNode* StartNode = FTownNodes[Source];
  // ShortestPath is given only the two nodes, so the question's time and day reach the graph
  // search through the start node.
  StartNode->Time = Start;
  StartNode->Day = Day;
  // Must be set before either search, since AddLeg adds it to the minutes it is given.
  FQuestionMinutes = Time;
  if (FMode == TTimetableMode::Model)
    SearchModel(Source, Target, Time, Day);
  else
    SearchGraph(Source, Target);
  // Without legs no journey is added, so an answer with no connection has an empty Journeys, not a
  // journey without legs.
  if (!FAnswerLegs.empty()) FConnectionAnswer.Journeys.push_back(JourneyOf(FAnswerLegs));
  return FConnectionAnswer;
}

TTownNumber TSearchFront::TypedTown(const TModelPointer& Model, std::string_view Typed) {
  // Holding the matcher's model keeps it alive, so equal pointers mean the same version and not a
  // reused address.
  if (FMatcherModel != Model) {
    FTownMatcher = std::make_unique<TTownMatcher>(TownMatcherOf(*Model));
    FMatcherModel = Model;
  }
  return static_cast<TTownNumber>(FindTownOrRaise<EDatabaseError>(*FTownMatcher, Typed));
}

void TSearchFront::SearchModel(TTownNumber Source, TTownNumber Target, int Time, char Day) {
  // Leg times are minutes on the scale of Time and may pass midnight. Asked at 23:30 (1410), a leg
  // leaving at 1430 and arriving at 1450 gives To the time 00:10 on the next weekday, and AddLeg
  // receives 20 and 40 minutes after the question.
  for (const TJourneyLeg& Leg : FFastest.Search(*FModel, Source, Target, Time, Day)) {
    TTownNode* To = FTownNodes[Leg.To];
    To->Time = ClockTime(Leg.Arrival % MinutesPerDay);
    To->Day = WeekdayAfter(Day, Leg.Arrival / MinutesPerDay);
    AddLeg(FTownNodes[Leg.From], To, std::string(FModel->VehicleText(Leg.Vehicle)), Leg.Departure % MinutesPerDay,
           Leg.Departure - Time, Leg.Arrival - Time);
  }
}

void TSearchFront::SearchGraph(TTownNumber Source, TTownNumber Target) {
  TEdgeList& Path = GetGraph().ShortestPath(FTownNodes[Source], FTownNodes[Target]);
  // The path runs from the target back; a leg is a stretch of edges with
  // one vehicle text.
  const auto EdgeAt = [&](int Index) { return static_cast<const TRouteEdge*>(Path.GetEdge(Index)); };
  // First and Last count down to follow the journey forwards. With vehicles 8, 8, 5, 5 at indexes
  // 0 to 3, the first leg takes edges 3 and 2 on vehicle 5, the second edges 1 and 0 on vehicle 8.
  for (int First = Path.Count() - 1; First >= 0;) {
    int Last = First;
    while (Last > 0 && EdgeAt(Last - 1)->Vehicle == EdgeAt(First)->Vehicle) --Last;
    const TRouteEdge* Edge = EdgeAt(First);
    auto* To = static_cast<TTownNode*>(EdgeAt(Last)->ToNode);
    // A leg of several stops may take more than a day, one ride less: the
    // departure is the arrival at the first stop less that ride.
    const auto* FirstStop = static_cast<const TTownNode*>(Edge->ToNode);
    // Asked at 08:00, with a departure at 09:00 and the first stop reached at 09:20, that stop is
    // 80 minutes away and its ride takes 20, so the leg leaves 60 minutes after the question.
    const int Departure = ClockMinutes(Edge->Departure);
    AddLeg(static_cast<TTownNode*>(Edge->FromNode), To, Edge->Vehicle, Departure,
           MinutesOf(*FirstStop) - TravelMinutes(Departure, FirstStop->TimeMinutes()), MinutesOf(*To));
    First = Last - 1;
  }
}

void TSearchFront::AddLeg(TTownNode* From, TTownNode* To, const std::string& Vehicle, int DepartureClock,
                          int MinutesToDeparture, int MinutesToArrival) {
  auto Leg = std::make_unique<TRouteEdge>(From, To, Vehicle);
  Leg->Vehicle = Vehicle;
  Leg->Departure = ClockTime(DepartureClock);
  FAnswerLegs.push_back({Vehicle, From->Name->Text, To->Name->Text, FQuestionMinutes + MinutesToDeparture,
                         FQuestionMinutes + MinutesToArrival});
  // The list gets the plain pointer before ownership moves to FLegs; the leg itself does not move,
  // so the pointer stays good.
  FConnections->Add(Leg.get());
  FLegs.push_back(std::move(Leg));
}

std::vector<TPlannedJourney> TSearchFront::GetJourneys(const QString& Departure, const QString& Arrival,
                                                           const QString& Time, char Day,
                                                           const TJourneyOptions& Options) {
  const std::string Entered = Time.toStdString();
  if (!ValidTime(Entered)) throw quillet::EConvertError("Invalid Time");
  return PlanJourneys(Departure.toStdString(), Arrival.toStdString(), ClockMinutes(NormalizeTime(Entered)), Day,
                      Options)
      .Journeys;
}

TAnswer TSearchFront::PlanJourneys(const std::string& Departure, const std::string& Arrival, int Time, char Day,
                                        const TJourneyOptions& Options) {
  WeekdayIndex(Day);
  const TModelPointer Model = TModelStore::ForFile(FDatabaseFile()).Current(FReading(), FSourcing);
  const TTownNumber From = TypedTown(Model, Departure), To = TypedTown(Model, Arrival);
  // The layout is made again only when the store returns another model than the one it was built
  // on, so repeated questions reuse it.
  if (!FJourneyTimetable || &FJourneyTimetable->Model() != Model.get())
    FJourneyTimetable = std::make_unique<TJourneyTimetable>(Model);
  return JourneysAnswer(*Model, FJourneySearch.Search(*FJourneyTimetable, From, To, Time, Day, Options));
}

}  // namespace varnak
