#pragma once
// The search front of the data module: the town graph of the current
// timetable model, the connection query (the design's GetConnectionList and
// leg list, and Answer for a question of planner/query/Question.h) and the
// journey planner, on the timetable model of one database file.
//
// The model is taken from TModelStore (built once per version of the
// timetables, shared with every thread of the process). Before a search it
// is checked against the timetables and replaced when they changed, by
// this program or another, so a search always sees the current timetables.
//
// Ownership: the front owns the graph, the legs and the answers; the
// graph's nodes and edges stay valid until the next LoadGraph or Clear, the
// legs until the next connection query. The reading connection and the
// file name it is given are the data module's, which outlives the front.
// Everything runs on one thread.

#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "planner/data/ModelStore.h"
#include "planner/graph/ObjGraph.h"
#include "planner/graph/uSearchRoutine.h"
#include "planner/query/Answer.h"
#include "planner/query/Question.h"
#include "planner/query/TownMatch.h"
#include "planner/timetable/EarliestArrival.h"
#include "planner/timetable/JourneySearch.h"
#include "planner/timetable/TimetableModel.h"

namespace varnak {

// How a connection query searches: on the timetable model (TEarliestArrival),
// or with the town graph's own search (TMathGraph::ShortestPath), whose
// route edges ask the model (or the lookup set by SetEdgeLookup). Both give
// the same legs.
enum class TTimetableMode { Model, GraphOverModel };

class TSearchFront final : public TTimetableLookup {
public:
  // Reading gives the connection to read through, opened first when
  // needed (it raises EDatabaseError when there is nothing to read);
  // DatabaseFile the database file's name. Both are called, never kept
  // past the front's life.
  TSearchFront(std::function<QSqlDatabase&()> Reading, std::function<QString()> DatabaseFile);
  TSearchFront(const TSearchFront&) = delete;
  TSearchFront& operator=(const TSearchFront&) = delete;

  // Takes the current timetable model (the one held while the timetables
  // have not changed) and, when it is another version than the graph's,
  // rebuilds the graph's towns from it: one town node per town of the
  // model, in its order ("SELECT DISTINCT town FROM routestowns", the order
  // of the search's tie-breaks). A new version is built from the database
  // or mapped from the model cache (SetModelSourcing). A route's town is the
  // listed town that equals it by the town column's own rule (its
  // collation), as DISTINCT compares them. The model is read in
  // one read transaction, so a change committed by another program
  // meanwhile is seen whole or not at all. Reads through the reading connection.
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
  // (LoadGraph). Returns Connections, owned by the front. Raises
  // quillet::EConvertError "Invalid Time" for a time out of range (and the
  // conversion error for a non-numeric one) or for a day that is no
  // weekday letter, EDatabaseError for a town name that names no one town
  // (TownRefusal: the name and the nearest towns), and LoadGraph's errors.
  // The towns are looked up by TTownMatcher::Find, so the stored name, or
  // any way people type it, finds the town.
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
  // or the towns are the same. Raises EDatabaseError for a town name that
  // names no one town (as GetConnectionList), LoadGraph's errors, and quillet::EConvertError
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
  // The lookup that the route edges ask instead of the model in
  // GraphOverModel (an edge's Slot is its model edge number), such as a
  // test's reference that reads the route tables; null for the model. Not
  // owned: it must outlive the searches. Affects later searches.
  void SetEdgeLookup(TTimetableLookup* Lookup) noexcept { FEdgeLookup = Lookup; }
  // Where LoadGraph and GetJourneys take a new version of the model from
  // (TModelStore): the database, or the model cache beside it, for a
  // program that opens the database only to ask questions. Affects later
  // loads.
  void SetModelSourcing(TModelSourcing Sourcing) noexcept { FSourcing = Sourcing; }
  TTimetableMode GetTimetableMode() const noexcept { return FMode; }

  // Forgets the graph, its model and the legs (the folder changes).
  void Clear();
  // Lets go of what reads through the reading connection, before it
  // closes; made again when next needed.
  void ConnectionClosing() { FStampReader.reset(); }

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
  // The town of Model typed as Typed (TTownMatcher::Find). Raises
  // EDatabaseError with TownRefusal when it names no one town. The matcher
  // is built once per model.
  TTownNumber TypedTown(const TModelPointer& Model, std::string_view Typed);
  // The legs of the model's search into Connections.
  void SearchModel(TTownNumber Source, TTownNumber Target, int Time, char Day);
  // The legs of the graph's search into Connections.
  void SearchGraph(TTownNumber Source, TTownNumber Target);
  // Adds the leg From-To (whose Time and Day are the arrival's) on Vehicle
  // leaving at clock minutes DepartureClock, MinutesToDeparture after the
  // question's time, which reaches To MinutesToArrival after it, to the legs
  // and the answer.
  void AddLeg(TTownNode* From, TTownNode* To, const std::string& Vehicle, int DepartureClock,
              int MinutesToDeparture, int MinutesToArrival);

  std::function<QSqlDatabase&()> FReading;
  std::function<QString()> FDatabaseFile;
  std::unique_ptr<TMathGraph> FGraph;
  std::unique_ptr<TEdgeList> FConnections;
  std::vector<std::unique_ptr<TRouteEdge>> FLegs;
  std::vector<TLeg> FAnswerLegs;
  TAnswer FConnectionAnswer;
  int FQuestionMinutes = 0;
  TTimetableMode FMode = TTimetableMode::Model;
  TModelSourcing FSourcing = TModelSourcing::Database;
  // The model the graph was built from and its towns' nodes by number.
  TModelPointer FModel;
  std::vector<TTownNode*> FTownNodes;
  TTimetableLookup* FEdgeLookup = nullptr;
  bool FEdgesBuilt = false;
  TEarliestArrival FFastest;
  // Reads the stamp of the timetables on the reading connection for the
  // model store; made when first needed, and gone before it closes.
  std::unique_ptr<TModelStore::TStampReader> FStampReader;
  // The journey planner's layout of the model it was last asked on, and
  // its scratch state.
  std::unique_ptr<TJourneyTimetable> FJourneyTimetable;
  TJourneySearch FJourneySearch;
  // The towns of FMatcherModel as typed names are looked up among them.
  TModelPointer FMatcherModel;
  std::unique_ptr<TTownMatcher> FTownMatcher;
};

}  // namespace varnak
