#pragma once
// Answers as text: the one printer of each form that people and programs
// read.
//
// Times: JourneyClockTime (planner/query/Clock.h), "HH.MM" on the day asked
// and "HH.MM+N" N days later.
//
// Tab-separated lines (the command line):
//   leg       VEHICLE<TAB>FROM<TAB>DEPARTURE<TAB>TO<TAB>ARRIVAL
//   journey   DEPARTURE<TAB>ARRIVAL<TAB>CHANGES<TAB>MINUTES, then its legs,
//             each after a TAB
// JSON (the command line and the query server), keys in this order:
//   {"legs":[LEG,...]}
//   {"journeys":[{"departure":..,"arrival":..,"changes":N,"minutes":N,"legs":[LEG,...]},...]}
//   LEG = {"vehicle":..,"from":..,"departure":..,"to":..,"arrival":..,
//          "departureDay":N,"arrivalDay":N}
// where a leg's departure and arrival are clock times "HH.MM" in the legs
// form and JourneyClockTime in the journeys form, and departureDay and
// arrivalDay the days after the day asked (0 for that day). A walk adds
// "walk":true.

#include <string>
#include <string_view>
#include <vector>

#include "planner/query/Answer.h"

namespace varnak {

// "47 min", "2 h 47 min", "3 h". REQUIRES: Minutes >= 0.
std::string DurationText(int Minutes);

std::string LegLine(const TLeg& Leg);
std::string JourneyLine(const TPlannedJourney& Journey);
// The lines of Journey's legs, each ended by a line break.
std::string LegLines(const TPlannedJourney& Journey);
// Each journey's line and its legs' lines after a TAB.
std::string JourneyLines(const std::vector<TPlannedJourney>& Journeys);

// Text (UTF-8) as a JSON string, quotes and escapes included.
std::string JsonString(std::string_view Text);
// {"legs":[...]} of Legs, on one line.
std::string LegsJson(const std::vector<TLeg>& Legs);
// {"journeys":[...]} of Journeys, on one line.
std::string JourneysJson(const std::vector<TPlannedJourney>& Journeys);

}  // namespace varnak
