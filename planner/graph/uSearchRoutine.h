#pragma once
// The timetable search: town nodes that carry the clock time and weekday at
// which the search reaches them, route edges whose cost is the minutes from
// that clock time to the arrival of the next run, and the clock-time and
// weekday helpers of the town graph (the forms of clock times and weekdays,
// and the rule that reads a typed time, are planner/query/Clock.h).
//
// Distances of the search are minutes since the departure time; the clock
// time travels along the path through the node hook (Improved), and an edge
// asks the timetable for its run when its start town is expanded
// (UpdateCost).
//
// Operations that read a clock time take the hour from characters 1-2 and
// the minutes from characters 4-5; a blank weekday stays blank past
// midnight.

#include <cstdint>
#include <string>
#include <string_view>

#include "planner/graph/ObjGraph.h"
#include "planner/query/Clock.h"
#include "planner/query/RunChoice.h"

namespace varnak {

// Text in the HH.MM form. Raises quillet::EConvertError "Invalid Time" when
// ReadTypedTime takes no time from it (and its error for an empty part).
std::string NormalizeTime(const std::string& S);
// True when ReadTypedTime takes a time from S; raises as ReadTypedTime.
bool ValidTime(const std::string& S);
// Lower-cases DayName; "sunday" gives u, "thursday" h, an empty name a blank,
// any other name its first character.
char WeekdayLetter(const std::string& DayName);
// m→t→w→h→f→s→u→m; a blank stays blank. REQUIRES: Letter is one of those
// (raises quillet::EConvertError otherwise).
char NextWeekday(char Letter);
// Minutes from clock time T1 forward to clock time T2, from 0 to 1439 (T2
// earlier than T1 counts as the next day). Raises quillet::EConvertError for
// non-numeric parts.
int MinutesBetween(const std::string& T1, const std::string& T2);

class TRouteEdge;

// What the search needs of the timetables; the data module provides it.
class TTimetableLookup {
public:
  virtual ~TTimetableLookup() = default;
  // The run that a traveller at Edge's start town at clock time Time
  // (minutes since midnight) on weekday Day (letter or blank) takes along
  // Edge.
  virtual TRunChoice NextDeparture(const TRouteEdge& Edge, int Time, char Day) = 0;
  // The vehicle text of a run that NextDeparture chose, owned by the lookup
  // and valid until its timetables are rebuilt. A number it did not hand
  // out raises the lookup's own error.
  virtual std::string_view RunVehicle(std::uint32_t Run) const = 0;
};

class TTownNode : public TGraphNode {
  QUILLET_CLASS(TTownNode, TGraphNode)

public:
  // A node without Data; takes ownership of AName.
  // REQUIRES: AName present (raises quillet::EInvalidObjectType).
  explicit TTownNode(TStringObj* AName);
  ~TTownNode() override;

  // Advances Time by Minutes (rounded to whole minutes), and Day once for
  // every midnight passed. REQUIRES: Minutes >= 0 and Time a clock time
  // (raises quillet::EConvertError).
  void AddMinutes(Real Minutes);
  // Time and Day of FromNode, advanced by EdgeCost minutes; the route edge
  // through which the town was improved (PredEdge) takes its chosen run's
  // vehicle and departure.
  // REQUIRES: FromNode is a TTownNode (raises quillet::EInvalidCast) and
  // the advance can be made (raises as AddMinutes, changing nothing).
  void Improved(TGraphNode* FromNode, Real EdgeCost) override;

  // ClockMinutes(Time).
  int TimeMinutes() const { return ClockMinutes(Time); }

  // The town's name as routestowns stores it (blanks already underscores).
  TStringObj* Name;
  // Clock time at which the search reaches the town, and its weekday.
  std::string Time;
  char Day = AnyDay;

private:
  // Time and Day := Start's Time and Day advanced by Minutes, or nothing
  // changed when that raises (as AddMinutes). Start may be this town.
  void Advance(const TTownNode& Start, Real Minutes);
};

class TRouteEdge : public TGraphEdge {
  QUILLET_CLASS(TRouteEdge, TGraphEdge)

public:
  // Cost 1, no vehicle, no departure. ATimetable is referenced, not owned,
  // and must outlive the edge; it may be null for an edge that is never
  // costed (a leg of a connection).
  TRouteEdge(TGraphNode* AFromNode, TGraphNode* AToNode, std::string ARoute,
             TTimetableLookup* ATimetable = nullptr);

  // Asks the timetable for the run from ANode's clock time and weekday and
  // sets Cost (minutes to the run's arrival). With no run the edge cannot be
  // travelled: Cost is UnreachedDistance, so it never improves a town.
  // Vehicle and Departure follow when the edge improves its end town
  // (TakeChosenRun), which spares the texts of the many edges that the
  // search costs but never takes.
  // REQUIRES: ANode is a TTownNode (raises quillet::EInvalidCast) and the
  // edge has a timetable (raises quillet::EConvertError).
  void UpdateCost(TGraphNode* ANode) override;

  // Vehicle := the vehicle of the run chosen by the last cost update and
  // Departure := its clock time at FromNode (both empty without a run).
  // REQUIRES: the timetable that chose the run has not been rebuilt since.
  void TakeChosenRun();

  // The builder's number for this edge in its timetable; -1 for none.
  std::int32_t Slot = -1;
  // Route name, which is also the name of the route's timetable table.
  std::string Route;
  // Vehicle of the run that took the edge in the last search that took it,
  // and its clock time at FromNode.
  std::string Vehicle;
  std::string Departure;

private:
  TTimetableLookup* FTimetable;
  TRunChoice FChosen;
};

}  // namespace varnak
