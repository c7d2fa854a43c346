#pragma once
// The journeys of a question found by the plainest search we could write,
// straight from the route tables, to check the round-based journey search
// against. It knows nothing of the timetable model or of the search's
// layout: every run is read from its table, every day a run could start on
// is tried, and a round boards every run that can be caught.
//
// The rules it encodes (the journey search documents the same ones):
//  - a run starts on the weekdays of its DAYS at its first time (on any day
//    when no weekday is asked, whatever its DAYS) and keeps
//    its times past midnight; it serves the towns whose time is not blank;
//  - at a town reached at minute t (minutes since midnight of the question's
//    day), a traveller can board a run that leaves at or after t plus the
//    change time (none at the first town) and before the end of the day
//    after the day of that minute;
//  - a run that ends at a town where a run of another route with the same
//    vehicle text starts later the same day, within the layover bound
//    (TJourneyTimetable::MaxLayover) of the arrival, on every day the first
//    reaches it, goes on as that run (the first such by time, route, row): staying
//    on is no change and needs no change time;
//  - round n holds, per town, the earliest arrival with at most n runs;
//  - the set: for each n, the arrival at the target with n runs where it is
//    earlier than with n - 1; its departure is the latest departure from the
//    first town among the journeys with that arrival and at most n runs.

#include <QSqlDatabase>
#include <map>
#include <string>
#include <vector>

namespace varnak::test {

struct TReferenceJourney {
  int Departure = 0, Arrival = 0, Changes = 0;
  bool operator==(const TReferenceJourney&) const = default;
};
std::string ToString(const std::vector<TReferenceJourney>& Journeys);

// One leg of a journey to check: vehicle text, towns and minutes since
// midnight of the question's day.
struct TReferenceLeg {
  std::string Vehicle, From, To;
  int Departure = 0, Arrival = 0;
};

class TJourneyReference {
public:
  // Reads every route of Database; a route whose table cannot be read is
  // left out.
  explicit TJourneyReference(QSqlDatabase& Database);

  // The set for a question, earliest arrival first. MaxChanges < 0: no
  // bound.
  std::vector<TReferenceJourney> Journeys(const std::string& From, const std::string& To, int Time, char Day,
                                          int ChangeTime, int MaxChanges) const;
  // Empty when Legs is a journey that the rules allow from From at Time on
  // Day to To; otherwise what is wrong with it.
  std::string CheckLegs(const std::vector<TReferenceLeg>& Legs, const std::string& From, const std::string& To,
                        int Time, char Day, int ChangeTime) const;

private:
  struct TStop {
    int Town;
    int Minutes;  // since midnight of the day the run starts
  };
  struct TRun {
    int Route;
    std::string Vehicle;
    unsigned Days;
    std::vector<TStop> Stops;
    int Next = -1;  // the run it goes on as, or -1
  };
  static constexpr int Unreached = 1 << 29;

  int Town(const std::string& Name) const;
  bool StartsOn(const TRun& Run, int Start, char Day) const;
  // Earliest arrivals with at most each number of runs, the first town left
  // at Ready (and before the end of the day after Time's).
  std::vector<std::vector<int>> Rounds(int From, int Ready, int Time, char Day, int ChangeTime,
                                       int MaxRuns) const;
  // Rides run Run started on day Start from its stop First, and the runs it
  // goes on as, lowering Arrivals.
  void Ride(int Run, int Start, std::size_t First, std::vector<int>& Arrivals) const;

  std::map<std::string, int> FTowns;
  std::vector<TRun> FRuns;
};

}  // namespace varnak::test
