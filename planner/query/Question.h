#pragma once
// A question to the planner, read from what a person typed by one set of
// rules that the command line, the query server and the windows share.
//
//   towns      ReadTownName (blanks around dropped, blanks and underscores
//              the same); empty, or holding a control character other than
//              a tab, is refused
//   time       ReadTypedTime (planner/query/Clock.h); "Invalid Time" for
//              anything it does not take
//   weekday    a weekday name in any case, blanks around dropped, or
//              (where the front end offers them) its letter; empty for
//              any day
//   options    whole numbers: a change time of 0 to MaxChangeTime minutes,
//              at most 0 to MaxChangesBound changes
//
// Errors are EBadQuestion, a conversion error whose message names the field
// as the front end calls it and the text as typed ("Invalid day 'Someday'").

#include <optional>
#include <string>
#include <string_view>

#include "planner/query/Clock.h"
#include "platform/Exception.h"

namespace varnak {

using quillet::EConvertError;
QUILLET_EXCEPTION(EBadQuestion, EConvertError)

inline constexpr int DefaultMaxChanges = 8;
// MaxChanges that sets no bound (for callers of the search, not typed).
inline constexpr int NoChangeBound = -1;
// The most that can be asked: a change of a whole day, and more changes
// than any journey of a day takes.
inline constexpr int MaxChangeTime = MinutesPerDay;
inline constexpr int MaxChangesBound = 1000;

// What the journey planner is asked beside the towns and the time.
struct TJourneyOptions {
  // Minutes from arriving at a town to leaving it by another vehicle.
  int ChangeTime = 0;
  int MaxChanges = DefaultMaxChanges;
};

// Which search answers: the fastest connection (the connection query), the
// journey planner's first journey (the earliest arrival with the fewest
// changes that reach it), or the planner's whole set.
enum class TSearchMode { Fastest, FirstJourney, Journeys };

// The messages that tell a person there is nothing to show.
inline constexpr std::string_view NoConnectionText = "No connection found";
inline constexpr std::string_view SameTownText = "Departure and arrival are the same town";

struct TQuestion {
  // As the timetables store them (ReadTownName).
  std::string Departure, Arrival;
  // Minutes since the midnight that begins the day asked (0 to 1439).
  int Time = 0;
  // The weekday letter, or AnyDay.
  char Day = AnyDay;
  TSearchMode Mode = TSearchMode::Fastest;
  TJourneyOptions Options;

  // Departure and arrival name the same town.
  bool SameTown() const noexcept { return Departure == Arrival; }
};

// A question as typed, with the names by which the front end calls its
// fields in messages.
struct TTypedQuestion {
  std::string Departure, Arrival, Time, Day;
  // None for the default.
  std::optional<std::string> ChangeTime, MaxChanges;
  TSearchMode Mode = TSearchMode::Fastest;
  std::string DepartureField = "Departure", ArrivalField = "Arrival", DayField = "day";
  // The weekday may be given by its letter too.
  bool DayLetters = true;
};

// The question Typed asks, read in the order of the search window's checks:
// the time, the towns, the weekday, the options. Raises EBadQuestion naming
// the first field that is wrong.
TQuestion ReadQuestion(const TTypedQuestion& Typed);

// The parts, each by the rule above. Field names the field in messages.
// REQUIRES, for each: raises EBadQuestion for text the rule does not take:
//   "Invalid Time"
int ReadQuestionTime(const std::string& Typed);
//   "Missing town: FIELD is empty", "Invalid FIELD: it holds a control
//   character (U+XXXX)"
std::string ReadQuestionTown(std::string_view Typed, std::string_view Field);
//   "Invalid FIELD 'TEXT'"
char ReadWeekday(std::string_view Typed, std::string_view Field, bool Letters);
//   "Invalid change time 'TEXT': a whole number of minutes from 0 to 1440"
int ReadChangeTime(std::string_view Typed);
//   "Invalid number of changes 'TEXT': a whole number from 0 to 1000"
int ReadMaxChanges(std::string_view Typed);

}  // namespace varnak
