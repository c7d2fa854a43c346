#pragma once
// The timetable search: town nodes that carry the clock time and weekday at
// which the search reaches them, route edges whose cost is the minutes from
// that clock time to the arrival of the next run, and the clock-time and
// weekday helpers.
//
// Distances of the search are minutes since the departure time; the clock
// time travels along the path through the node hook (Improved), and an edge
// asks the timetable for its run when its start town is expanded
// (UpdateCost).
//
// A clock time is five characters HH.MM (hour 00 to 23, a full stop,
// minutes 00 to 59); operations that read one take the hour from characters
// 1-2 and the minutes from characters 4-5. A weekday is one letter of
// m t w h f s u (Monday to Sunday), or a blank for any day, which stays blank
// past midnight.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "planner/graph/ObjGraph.h"

namespace varnak {

inline constexpr char AnyDay = ' ';
inline constexpr int MinutesPerDay = 1440;

// A clock time as typed, read by the one rule that the search window, the
// timetable grids and the command line share:
//   H or HH, "." or ":", MM, optionally "." or ":" and SS, optionally AM or
//   PM (any case). The hour is 0 to 23, or 1 to 12 before AM or PM (12 AM is
//   0, 12 PM is 12, any other PM hour adds 12); minutes and seconds have two
//   digits, 0 to 59. Blanks anywhere are ignored (the empty places of the
//   search window's masked field).
// Nothing else is a time: "8.3" or "8.5" (minutes 03 or 30?), "0830", a
// three-digit hour.
struct TTypedTime {
  int Hour = 0, Minute = 0, Second = 0;
};
// The time Text gives by that rule; none when the rule does not take it.
// Raises quillet::EConvertError, naming the part as typed, when the hour,
// the minutes or the seconds are not a number (an empty field: "'  ' is not
// a valid integer value").
std::optional<TTypedTime> ReadTypedTime(const std::string& Text);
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

namespace detail {
// The search reads every town's "hh.mm" once per edge: the minutes of such
// a text, read from its digits in place; -1 for any other text.
inline int ExactClockMinutes(const std::string& Time) {
  if (Time.size() != 5) return -1;
  const auto Digit = [&](std::size_t Index) { return static_cast<unsigned char>(Time[Index]) - 48u; };
  const unsigned Hour1 = Digit(0), Hour2 = Digit(1), Minute1 = Digit(3), Minute2 = Digit(4);
  if ((Hour1 > 9) | (Hour2 > 9) | (Minute1 > 9) | (Minute2 > 9) | (Time[2] != '.')) return -1;
  return static_cast<int>((Hour1 * 10 + Hour2) * 60 + Minute1 * 10 + Minute2);
}
// ClockMinutes of any other text, from its characters 1-2 and 4-5.
int PartsClockMinutes(const std::string& Time);
}  // namespace detail

// Minutes since midnight of clock time Time. Raises quillet::EConvertError
// for non-numeric parts.
inline int ClockMinutes(const std::string& Time) {
  const int Exact = detail::ExactClockMinutes(Time);
  return Exact >= 0 ? Exact : detail::PartsClockMinutes(Time);
}
// The clock time of Minutes since midnight. REQUIRES: 0 <= Minutes < 1440
// (raises quillet::EConvertError).
std::string ClockTime(int Minutes);
// Text := ClockTime(Minutes), in place. REQUIRES as ClockTime; raises
// before Text changes.
void AssignClockTime(int Minutes, std::string& Text);

namespace detail {
inline constexpr char WeekdayLetters[] = "mtwhfsu";
// WeekdayIndex of every character, NotAWeekday for those that are none:
// the search asks it for every edge.
inline constexpr int NotAWeekday = -2;
inline constexpr std::array<int, 256> WeekdayIndexOf = [] {
  std::array<int, 256> Table{};
  Table.fill(NotAWeekday);
  Table[static_cast<unsigned char>(AnyDay)] = -1;
  for (int Index = 0; Index < 7; ++Index) Table[static_cast<unsigned char>(WeekdayLetters[Index])] = Index;
  return Table;
}();
[[noreturn]] void RaiseNotAWeekday(char Letter);
[[noreturn]] void RaiseNoArrival();
}  // namespace detail

// 0 for m up to 6 for u; -1 for a blank. REQUIRES: a weekday letter or a
// blank (raises quillet::EConvertError otherwise).
inline int WeekdayIndex(char Letter) {
  const int Index = detail::WeekdayIndexOf[static_cast<unsigned char>(Letter)];
  if (Index == detail::NotAWeekday) detail::RaiseNotAWeekday(Letter);
  return Index;
}

// The run that a traveller at a route edge's start town takes along it.
struct TRunChoice {
  // False when no run serves the edge on the day or on the next: the edge
  // cannot be travelled then.
  bool Found = false;
  // The run leaves on the day after the clock time it was chosen for.
  bool NextDay = false;
  // Minutes since midnight at the edge's start and end town.
  int Departure = 0;
  int Arrival = 0;
  // The lookup's number for the run, which names its vehicle
  // (TTimetableLookup::RunVehicle). The search reads the vehicle only for a
  // run that improves a town, so a lookup need not touch it to choose.
  std::uint32_t Run = 0;
};

// Minutes of a run from its departure to its arrival (clock minutes),
// which passes midnight when the arrival is earlier.
inline int TravelMinutes(int Departure, int Arrival) {
  return Arrival - Departure + (Arrival < Departure ? MinutesPerDay : 0);
}

// Minutes from clock time Time (minutes since midnight) to the arrival of
// Run: the wait until its departure (that day, or the next day) plus its
// travel time, which passes midnight when the arrival is earlier than the
// departure. REQUIRES: Run.Found (raises quillet::EConvertError).
inline int MinutesToArrival(int Time, const TRunChoice& Run) {
  if (!Run.Found) detail::RaiseNoArrival();
  const int Wait = Run.Departure - Time + (Run.NextDay ? MinutesPerDay : 0);
  return Wait + TravelMinutes(Run.Departure, Run.Arrival);
}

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
