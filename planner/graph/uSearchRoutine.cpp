/*
 * Carries clock time and weekday along a shortest-path search over towns. When a town is expanded,
 * UpdateCost asks the timetable for the next run from its Time and Day and keeps the choice in
 * FChosen. If that edge then shortens the way to its end town, Improved advances the clock there
 * and TakeChosenRun copies the run's texts. The start town's Time and Day must therefore be set
 * before the search begins.
 */
#include "planner/graph/uSearchRoutine.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/Exception.h"

namespace varnak {

std::string NormalizeTime(const std::string& S) {
  const std::optional<TTypedTime> Time = ReadTypedTime(S);
  if (!Time) throw quillet::EConvertError("Invalid Time");
  return ClockTime(Time->Hour * 60 + Time->Minute);
}

bool ValidTime(const std::string& S) { return ReadTypedTime(S).has_value(); }

char WeekdayLetter(const std::string& DayName) {
  std::string Lower = DayName;
  std::transform(Lower.begin(), Lower.end(), Lower.begin(),
                 [](unsigned char C) { return static_cast<char>(std::tolower(C)); });
  if (Lower.empty()) return AnyDay;
  // Sunday and Thursday need letters of their own, since their initials already stand for Saturday
  // and Tuesday.
  if (Lower == "sunday") return 'u';
  if (Lower == "thursday") return 'h';
  return Lower[0];
}

char NextWeekday(char Letter) { return WeekdayAfter(Letter, 1); }

int MinutesBetween(const std::string& T1, const std::string& T2) {
  const int Difference = ClockMinutes(T2) - ClockMinutes(T1);
  // From 23.50 to 00.10 the difference is 10 - 1430 = -1420, and adding 1440 gives 20 minutes.
  return Difference < 0 ? Difference + MinutesPerDay : Difference;
}

QUILLET_DEFINE_CLASS(TTownNode)

TTownNode::TTownNode(TStringObj* AName) : TGraphNode(nullptr), Name(AName) {
  if (AName == nullptr) quillet::RaiseInvalidObjectType();
}

TTownNode::~TTownNode() { delete Name; }

void TTownNode::AddMinutes(Real Minutes) { Advance(*this, Minutes); }

void TTownNode::Advance(const TTownNode& Start, Real Minutes) {
  // Every Real is a double, whose rounding is cheaper than long double's.
  const double Whole = std::nearbyint(Minutes.ToDouble());
  if (!(Whole >= 0)) throw quillet::EConvertError("A town cannot be reached before it was left");
  const long long Total = Start.TimeMinutes() + static_cast<long long>(Whole);
  char Reached = Start.Day;
  // Leaving at 23.50 with 20 minutes to go makes Total 1450: one midnight passed and a reading of
  // 10, which is 00.10.
  for (long long Passed = 0; Passed < Total / MinutesPerDay; ++Passed) Reached = NextWeekday(Reached);
  const auto Reading = static_cast<int>(Total % MinutesPerDay);
  // Time and Day are written only now, since Start may be this town and an exception above must
  // leave both unchanged.
  AssignClockTime(Reading, Time);
  Day = Reached;
}

void TTownNode::Improved(TGraphNode* FromNode, Real EdgeCost) {
  if (!quillet::IsInstanceOf(FromNode, ClassInfo())) quillet::RaiseInvalidCast();
  Advance(*static_cast<const TTownNode*>(FromNode), EdgeCost);
  if (quillet::IsInstanceOf(PredEdge, TRouteEdge::ClassInfo()))
    static_cast<TRouteEdge*>(PredEdge)->TakeChosenRun();
}

QUILLET_DEFINE_CLASS(TRouteEdge)

TRouteEdge::TRouteEdge(TGraphNode* AFromNode, TGraphNode* AToNode, std::string ARoute,
                       TTimetableLookup* ATimetable)
    : TGraphEdge(AFromNode, AToNode), Route(std::move(ARoute)), FTimetable(ATimetable) {}

void TRouteEdge::UpdateCost(TGraphNode* ANode) {
  if (!quillet::IsInstanceOf(ANode, TTownNode::ClassInfo())) quillet::RaiseInvalidCast();
  if (FTimetable == nullptr) throw quillet::EConvertError("The edge of route " + Route + " has no timetable");
  const auto* Town = static_cast<const TTownNode*>(ANode);
  const int Time = Town->TimeMinutes();
  FChosen = FTimetable->NextDeparture(*this, Time, Town->Day);
  Cost = FChosen.Found ? Real(MinutesToArrival(Time, FChosen)) : UnreachedDistance;
}

void TRouteEdge::TakeChosenRun() {
  if (FChosen.Found) {
    Vehicle = FTimetable->RunVehicle(FChosen.Run);
    AssignClockTime(FChosen.Departure, Departure);
  } else {
    // The texts of an earlier run must not survive a choice without one.
    Vehicle.clear();
    Departure.clear();
  }
}

}  // namespace varnak
