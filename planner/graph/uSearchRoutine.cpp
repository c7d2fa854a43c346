#include "planner/graph/uSearchRoutine.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>

#include "platform/Exception.h"

namespace varnak {

namespace {

// Pascal's Copy: Count characters from the 1-based position Index, fewer
// (or none) where the text ends.
std::string Copy(const std::string& S, std::size_t Index, std::size_t Count) {
  return Index - 1 >= S.size() ? std::string() : S.substr(Index - 1, Count);
}

}  // namespace

namespace detail {
void RaiseNotAWeekday(char Letter) {
  throw quillet::EConvertError(std::string("'") + Letter + "' is not a weekday letter");
}

void RaiseNoArrival() { throw quillet::EConvertError("No run was found, so there is no arrival"); }

int PartsClockMinutes(const std::string& Time) {
  return quillet::StrToInt(Copy(Time, 1, 2)) * 60 + quillet::StrToInt(Copy(Time, 4, 2));
}
}  // namespace detail

std::string NormalizeTime(const std::string& S) {
  const bool TwoDigitHour = S.find('.') == 2;
  // Appended rather than prefixed: GCC 12 warns falsely (-Wrestrict) about
  // the insertion at the front that "0" + text compiles to at -O2 and above.
  std::string Hour = TwoDigitHour ? Copy(S, 1, 2) : std::string("0").append(Copy(S, 1, 1));
  if (S.find("PM") != std::string::npos && Hour != "12") Hour = std::to_string(quillet::StrToInt(Hour) + 12);
  const std::string Minutes = TwoDigitHour ? Copy(S, 4, 2) : Copy(S, 3, 2);
  return Hour + "." + Minutes;
}

bool ValidTime(const std::string& S) {
  const std::string T = NormalizeTime(S);
  const int Hour = quillet::StrToInt(Copy(T, 1, 2));
  const int Minutes = quillet::StrToInt(Copy(T, 4, 2));
  return Hour >= 0 && Hour <= 23 && Minutes >= 0 && Minutes <= 59;
}

char WeekdayLetter(const std::string& DayName) {
  std::string Lower = DayName;
  std::transform(Lower.begin(), Lower.end(), Lower.begin(),
                 [](unsigned char C) { return static_cast<char>(std::tolower(C)); });
  if (Lower.empty()) return AnyDay;
  if (Lower == "sunday") return 'u';
  if (Lower == "thursday") return 'h';
  return Lower[0];
}

char NextWeekday(char Letter) {
  const int Index = WeekdayIndex(Letter);
  return Index < 0 ? AnyDay : detail::WeekdayLetters[(Index + 1) % 7];
}

namespace {
// The text of every minute of the day: the search writes one for every
// town it improves and for the edge that improved it.
constexpr auto ClockTexts = [] {
  std::array<std::array<char, 5>, MinutesPerDay> Texts{};
  for (int Minutes = 0; Minutes < MinutesPerDay; ++Minutes) {
    const int Hour = Minutes / 60, Minute = Minutes % 60;
    Texts[static_cast<std::size_t>(Minutes)] = {
        static_cast<char>('0' + Hour / 10), static_cast<char>('0' + Hour % 10), '.',
        static_cast<char>('0' + Minute / 10), static_cast<char>('0' + Minute % 10)};
  }
  return Texts;
}();
}  // namespace

void AssignClockTime(int Minutes, std::string& Text) {
  if (Minutes < 0 || Minutes >= MinutesPerDay)
    throw quillet::EConvertError(std::to_string(Minutes) + " minutes is not a time of day");
  const std::array<char, 5>& Digits = ClockTexts[static_cast<std::size_t>(Minutes)];
  // Most often Text already holds a clock time: its characters are replaced.
  if (Text.size() == Digits.size())
    std::memcpy(Text.data(), Digits.data(), Digits.size());
  else
    Text.assign(Digits.data(), Digits.size());
}

std::string ClockTime(int Minutes) {
  std::string Text;
  AssignClockTime(Minutes, Text);
  return Text;
}

int MinutesBetween(const std::string& T1, const std::string& T2) {
  const int Difference = ClockMinutes(T2) - ClockMinutes(T1);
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
  for (long long Passed = 0; Passed < Total / MinutesPerDay; ++Passed) Reached = NextWeekday(Reached);
  const auto Reading = static_cast<int>(Total % MinutesPerDay);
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
    Vehicle.clear();
    Departure.clear();
  }
}

}  // namespace varnak
