#include "tests/planner/timetable/JourneyReference.h"

#include <QSqlQuery>
#include <QStringList>
#include <algorithm>
#include <set>

#include "tests/planner/data/RouteTowns.h"
#include "planner/data/Schema.h"
#include "planner/data/SqlName.h"
#include "planner/data/Timetable.h"
#include "planner/graph/uSearchRoutine.h"
#include "planner/timetable/JourneyTimetable.h"

namespace varnak::test {

namespace {

// The routes and their towns as routestowns lists them.
std::vector<TRouteTowns> ReadRoutes(QSqlDatabase& Database) {
  QSqlQuery Query(Database);
  std::vector<TRouteTowns> Routes;
  if (!Query.exec(CreateEdgesQueryText)) return Routes;
  while (Query.next()) {
    // Only neighbouring rows are grouped, so the query must return the rows of a route together.
    if (Routes.empty() || Routes.back().Route != Query.value(0).toString())
      Routes.push_back({Query.value(0).toString(), {}});
    Routes.back().Towns << Query.value(1).toString();
  }
  return Routes;
}

// The first minute after the following day: with 1440 minutes a day, 510 gives 2880. Callers treat
// it as exclusive.
int DayEnd(int Minute) { return (Minute / MinutesPerDay + 2) * MinutesPerDay; }
// Rounds down also below zero, where plain division would round up: -1 gives day -1, not 0.
int FloorDays(int Minutes) { return Minutes >= 0 ? Minutes / MinutesPerDay : -((-Minutes + MinutesPerDay - 1) / MinutesPerDay); }

}  // namespace

// Each journey ends in a blank, as in "510>600/1 "; no journeys give an empty text.
std::string ToString(const std::vector<TReferenceJourney>& Journeys) {
  std::string Text;
  for (const TReferenceJourney& Journey : Journeys)
    Text += std::to_string(Journey.Departure) + ">" + std::to_string(Journey.Arrival) + "/" +
            std::to_string(Journey.Changes) + " ";
  return Text;
}

TJourneyReference::TJourneyReference(QSqlDatabase& Database) {
  const std::vector<TRouteTowns> Routes = ReadRoutes(Database);
  for (std::size_t Route = 0; Route < Routes.size(); ++Route) {
    const TRouteTowns& Towns = Routes[Route];
    QString Columns = "VEHICLE, DAYS";
    for (const QString& Town : Towns.Towns) Columns += ", " + QuoteIdentifier(Town);
    QSqlQuery Query(Database);
    if (!Query.exec("SELECT " + Columns + " FROM " + QuoteIdentifier(Towns.Route) + " ORDER BY rowid")) continue;
    std::vector<TRun> Runs;
    bool Readable = true;
    while (Readable && Query.next()) {
      std::vector<QByteArray> Texts;
      for (int Column = 0; Column < Towns.Towns.size() + 2; ++Column)
        Texts.push_back(Query.value(Column).toString().toUtf8());
      std::vector<std::string_view> Row;
      for (const QByteArray& Text : Texts) Row.emplace_back(Text.constData(), static_cast<std::size_t>(Text.size()));
      try {
        const varnak::TRun Read = ReadRun(Row, Towns.Route, Towns.Towns);
        TRun Run{static_cast<int>(Route), Read.Vehicle, Read.Days, {}};
        for (std::size_t Stop = 0; Stop < Read.Times.size(); ++Stop) {
          if (Read.Times[Stop] == NoTime) continue;
          const auto [Entry, Added] =
              FTowns.try_emplace(Towns.Towns[static_cast<qsizetype>(Stop)].toStdString(), static_cast<int>(FTowns.size()));
          Run.Stops.push_back({Entry->second, Read.DayOffsets[Stop] * MinutesPerDay + Read.Times[Stop]});
        }
        Runs.push_back(std::move(Run));
      } catch (...) {
        Readable = false;
      }
    }
    if (Readable) FRuns.insert(FRuns.end(), Runs.begin(), Runs.end());
  }
  for (TRun& Run : FRuns) {
    if (Run.Stops.size() < 2) continue;
    const TStop& End = Run.Stops.back();
    const unsigned DaysThere = ShiftDays(static_cast<TDays>(Run.Days), End.Minutes / MinutesPerDay);
    for (std::size_t Other = 0; Other < FRuns.size(); ++Other) {
      const TRun& Next = FRuns[Other];
      if (Next.Route == Run.Route || Next.Vehicle != Run.Vehicle || Next.Stops.size() < 2 ||
          Next.Stops.front().Town != End.Town || Next.Stops.front().Minutes < End.Minutes % MinutesPerDay ||
          Next.Stops.front().Minutes - End.Minutes % MinutesPerDay > TJourneyTimetable::MaxLayover ||
          (Next.Days & DaysThere) != DaysThere)
        continue;
      // Runs are stored by route and row, so the first of equal times wins.
      if (Run.Next < 0 || Next.Stops.front().Minutes < FRuns[static_cast<std::size_t>(Run.Next)].Stops.front().Minutes)
        Run.Next = static_cast<int>(Other);
    }
  }
}

int TJourneyReference::Town(const std::string& Name) const {
  const auto Found = FTowns.find(Name);
  return Found == FTowns.end() ? -1 : Found->second;
}

// Start may be negative, so the remainder is lifted into 0 to 6 before it selects a bit: index 0
// with Start -8 gives 6.
bool TJourneyReference::StartsOn(const TRun& Run, int Start, char Day) const {
  if (Day == AnyDay) return true;
  return (Run.Days >> (((WeekdayIndex(Day) + Start) % 7 + 7) % 7) & 1u) != 0;
}

// Lowers the arrival at each stop after First, then goes on with the linked runs. Staying aboard
// costs no change time and no extra round.
void TJourneyReference::Ride(int Run, int Start, std::size_t First, std::vector<int>& Arrivals) const {
  // Links can form a circle, so the number of hops is bounded.
  for (std::size_t Hops = 0; Run >= 0 && Hops <= FRuns.size(); ++Hops) {
    const TRun& Riding = FRuns[static_cast<std::size_t>(Run)];
    for (std::size_t Stop = First + 1; Stop < Riding.Stops.size(); ++Stop) {
      int& Arrival = Arrivals[static_cast<std::size_t>(Riding.Stops[Stop].Town)];
      Arrival = std::min(Arrival, Start * MinutesPerDay + Riding.Stops[Stop].Minutes);
    }
    // The linked run starts on the day the vehicle arrives, not on the day it set out.
    Start += Riding.Stops.back().Minutes / MinutesPerDay;
    Run = Riding.Next;
    First = 0;
  }
}

// Row N holds the earliest arrival per town with at most N boardings. The result can be shorter
// than MaxRuns + 1 because the loop stops once a round improves nothing, so callers take the last
// row with back().
std::vector<std::vector<int>> TJourneyReference::Rounds(int From, int Ready, int Time, char Day, int ChangeTime,
                                                        int MaxRuns) const {
  std::vector<std::vector<int>> Arrivals(1, std::vector<int>(FTowns.size(), Unreached));
  Arrivals[0][static_cast<std::size_t>(From)] = Ready;
  for (int Runs = 1; MaxRuns < 0 || Runs <= MaxRuns; ++Runs) {
    Arrivals.push_back(Arrivals.back());
    // Taken after push_back, which may move the rows. Boarding from this row and not the new one
    // keeps each round to one more boarding.
    const std::vector<int>& Before = Arrivals[Arrivals.size() - 2];
    for (std::size_t Run = 0; Run < FRuns.size(); ++Run) {
      const TRun& Candidate = FRuns[Run];
      for (std::size_t Stop = 0; Stop + 1 < Candidate.Stops.size(); ++Stop) {
        const int Town = Candidate.Stops[Stop].Town;
        const int Reached = Before[static_cast<std::size_t>(Town)];
        if (Reached == Unreached) continue;
        const int Board = Town == From ? Ready : Reached + ChangeTime;
        // At the first town the window depends on Time, not Ready, so trying a later departure
        // does not extend it.
        const int End = DayEnd(Town == From ? Time : Board);
        // The lower bound is generous, and the test below does the exact filtering. With Board 510
        // and a last stop at 1455, the floor is -1 and the search starts at day -2.
        for (int Start = FloorDays(Board - Candidate.Stops.back().Minutes) - 1; Start <= End / MinutesPerDay; ++Start) {
          const int Departure = Start * MinutesPerDay + Candidate.Stops[Stop].Minutes;
          if (Departure >= Board && Departure < End && StartsOn(Candidate, Start, Day))
            Ride(static_cast<int>(Run), Start, Stop, Arrivals.back());
        }
      }
    }
    if (Arrivals.back() == Before) break;
  }
  return Arrivals;
}

std::vector<TReferenceJourney> TJourneyReference::Journeys(const std::string& FromName, const std::string& ToName,
                                                           int Time, char Day, int ChangeTime, int MaxChanges) const {
  const int From = Town(FromName), To = Town(ToName);
  if (From < 0 || To < 0 || From == To) return {};
  // Two changes mean three runs; a negative limit stays unlimited.
  const int MaxRuns = MaxChanges < 0 ? -1 : MaxChanges + 1;
  const auto Arrivals = Rounds(From, Time, Time, Day, ChangeTime, MaxRuns);
  // Every minute a run leaves the first town, latest first.
  std::set<int, std::greater<>> Departures;
  // Starts go back several days because a run may reach this stop long after it set out.
  for (const TRun& Run : FRuns)
    for (std::size_t Stop = 0; Stop + 1 < Run.Stops.size(); ++Stop)
      if (Run.Stops[Stop].Town == From)
        for (int Start = -8; Start <= 2; ++Start) {
          const int Departure = Start * MinutesPerDay + Run.Stops[Stop].Minutes;
          if (Departure >= Time && Departure < DayEnd(Time) && StartsOn(Run, Start, Day)) Departures.insert(Departure);
        }
  std::vector<TReferenceJourney> Result;
  for (std::size_t Runs = 1; Runs < Arrivals.size(); ++Runs) {
    const int Arrival = Arrivals[Runs][static_cast<std::size_t>(To)];
    // One more run counts only if it arrives strictly earlier.
    if (Arrival >= Arrivals[Runs - 1][static_cast<std::size_t>(To)]) continue;
    TReferenceJourney Journey{Time, Arrival, static_cast<int>(Runs) - 1};
    // Departures are tried latest first, so the first that still arrives in time with as many runs
    // is the answer. If 540 arrives too late, 510 is tried next.
    for (const int Departure : Departures)
      if (Departure <= Arrival && Rounds(From, Departure, Time, Day, ChangeTime, static_cast<int>(Runs)).back()[static_cast<std::size_t>(To)] <=
          Arrival) {
        Journey.Departure = Departure;
        break;
      }
    // Inserting in front puts the earliest arrival, which has the most changes, first.
    Result.insert(Result.begin(), Journey);
  }
  return Result;
}

// Returns an empty text when the legs hold, otherwise the first problem found.
std::string TJourneyReference::CheckLegs(const std::vector<TReferenceLeg>& Legs, const std::string& From,
                                         const std::string& To, int Time, char Day, int ChangeTime) const {
  if (Legs.empty()) return "no legs";
  // Checked up front because FTowns.at below throws for an unknown name.
  for (const TReferenceLeg& Leg : Legs)
    if (Town(Leg.From) < 0 || Town(Leg.To) < 0) return "a leg names a town that is none";
  for (std::size_t Index = 0; Index < Legs.size(); ++Index) {
    const TReferenceLeg& Leg = Legs[Index];
    const std::string Where = "leg " + std::to_string(Index + 1) + ": ";
    const bool First = Index == 0;
    if (Leg.From != (First ? From : Legs[Index - 1].To)) return Where + "starts at " + Leg.From;
    const int Board = First ? Time : Legs[Index - 1].Arrival + ChangeTime;
    if (Leg.Departure < Board || Leg.Departure >= DayEnd(Board)) return Where + "cannot be caught";
    bool Ridden = false;
    for (std::size_t Run = 0; Run < FRuns.size() && !Ridden; ++Run) {
      const TRun& Candidate = FRuns[Run];
      if (Candidate.Vehicle != Leg.Vehicle) continue;
      for (std::size_t Stop = 0; Stop + 1 < Candidate.Stops.size() && !Ridden; ++Stop) {
        // Rounding down proposes a start day and the comparison confirms it: departure 1455 fits a
        // stop at 15 on day 1, but not one at 20.
        const int Start = FloorDays(Leg.Departure - Candidate.Stops[Stop].Minutes);
        if (FTowns.at(Leg.From) != Candidate.Stops[Stop].Town ||
            Start * MinutesPerDay + Candidate.Stops[Stop].Minutes != Leg.Departure || !StartsOn(Candidate, Start, Day))
          continue;
        // A leg may end at any town the run reaches at its time there.
        int Riding = static_cast<int>(Run), Day0 = Start;
        // The boarding stop itself is no exit; on a linked run the search begins at stop 1, since
        // stop 0 is where the vehicle already stands.
        std::size_t Next = Stop + 1;
        for (std::size_t Hops = 0; Riding >= 0 && Hops <= FRuns.size() && !Ridden; ++Hops) {
          const TRun& On = FRuns[static_cast<std::size_t>(Riding)];
          for (std::size_t At = Next; At < On.Stops.size(); ++At)
            Ridden = Ridden || (On.Stops[At].Town == FTowns.at(Leg.To) && Day0 * MinutesPerDay + On.Stops[At].Minutes == Leg.Arrival);
          Day0 += On.Stops.back().Minutes / MinutesPerDay;
          Riding = On.Next;
          Next = 1;
        }
      }
    }
    if (!Ridden) return Where + Leg.Vehicle + " does not run from " + Leg.From + " to " + Leg.To + " then";
  }
  if (Legs.back().To != To) return "ends at " + Legs.back().To;
  return {};
}

}  // namespace varnak::test
