/*
 * Writes journeys as tab-separated lines and as JSON. Both forms are built up from the single leg:
 * LegLine serves the line functions, LegJson and LegsArray the JSON ones. Texts and clock times
 * enter the JSON through JsonString, which quotes and escapes them. The functions share no state
 * and return their text whole.
 */
#include "planner/query/AnswerText.h"

#include <cstdio>

#include "planner/query/Clock.h"

namespace varnak {

namespace {

// Clock reduces a time to its time of day; Marked hands the unreduced minutes to JourneyClockTime.
enum class TJsonTimes { Clock, Marked };

std::string LegJson(const TLeg& Leg, TJsonTimes Times) {
  const auto Time = [&](int Minutes) {
    // With Clock, minute 1510 is written as minute 70 of its day; the day itself is still told by
    // departureDay and arrivalDay.
    return JsonString(Times == TJsonTimes::Clock ? ClockTime(Minutes % MinutesPerDay) : JourneyClockTime(Minutes));
  };
  std::string Json = "{\"vehicle\":" + JsonString(Leg.Vehicle) + ",\"from\":" + JsonString(Leg.From) +
                     ",\"departure\":" + Time(Leg.Departure) + ",\"to\":" + JsonString(Leg.To) +
                     ",\"arrival\":" + Time(Leg.Arrival) + ",\"departureDay\":" +
                     std::to_string(DayOffset(Leg.Departure)) + ",\"arrivalDay\":" +
                     std::to_string(DayOffset(Leg.Arrival));
  // Rides leave the key out, so a reader must take its absence as false.
  if (Leg.Walk) Json += ",\"walk\":true";
  return Json + "}";
}

std::string LegsArray(const std::vector<TLeg>& Legs, TJsonTimes Times) {
  std::string Json = "[";
  for (const TLeg& Leg : Legs) {
    // A length of 1 means that just the bracket is there, so the first leg gets no comma.
    if (Json.size() > 1) Json += ',';
    Json += LegJson(Leg, Times);
  }
  return Json + "]";
}

}  // namespace

// 125 gives "2 h 5 min", 120 gives "2 h" and 0 gives "0 min".
std::string DurationText(int Minutes) {
  const int Hours = Minutes / 60;
  const int Rest = Minutes % 60;
  if (Hours == 0) return std::to_string(Rest) + " min";
  if (Rest == 0) return std::to_string(Hours) + " h";
  return std::to_string(Hours) + " h " + std::to_string(Rest) + " min";
}

// Has no line break at its end; LegLines and JourneyLines add it.
std::string LegLine(const TLeg& Leg) {
  return Leg.Vehicle + '\t' + Leg.From + '\t' + JourneyClockTime(Leg.Departure) + '\t' + Leg.To + '\t' +
         JourneyClockTime(Leg.Arrival);
}

std::string JourneyLine(const TPlannedJourney& Journey) {
  return JourneyClockTime(Journey.Departure) + '\t' + JourneyClockTime(Journey.Arrival) + '\t' +
         std::to_string(Journey.Changes) + '\t' + std::to_string(Journey.Minutes());
}

std::string LegLines(const TPlannedJourney& Journey) {
  std::string Lines;
  for (const TLeg& Leg : Journey.Legs) Lines += LegLine(Leg) + '\n';
  return Lines;
}

std::string JourneyLines(const std::vector<TPlannedJourney>& Journeys) {
  std::string Lines;
  for (const TPlannedJourney& Journey : Journeys) {
    Lines += JourneyLine(Journey) + '\n';
    // The leading tab tells a leg from a journey's own line, which starts with its departure.
    for (const TLeg& Leg : Journey.Legs) Lines += '\t' + LegLine(Leg) + '\n';
  }
  return Lines;
}

std::string JsonString(std::string_view Text) {
  std::string Json = "\"";
  for (const char Character : Text) {
    switch (Character) {
      case '"': Json += "\\\""; break;
      case '\\': Json += "\\\\"; break;
      case '\b': Json += "\\b"; break;
      case '\f': Json += "\\f"; break;
      case '\n': Json += "\\n"; break;
      case '\r': Json += "\\r"; break;
      case '\t': Json += "\\t"; break;
      default:
        // Where char is signed, UTF-8 bytes from 0x80 up are negative and would pass for control
        // characters without the cast. They are copied unchanged.
        if (static_cast<unsigned char>(Character) < 0x20) {
          char Escape[8];
          std::snprintf(Escape, sizeof Escape, "\\u%04x", static_cast<unsigned>(Character));
          Json += Escape;
        } else {
          Json += Character;
        }
    }
  }
  return Json + "\"";
}

std::string LegsJson(const std::vector<TLeg>& Legs) {
  // Uses plain clock times, where JourneysJson uses Marked ones for its legs, in line with the
  // journey's own times.
  return "{\"legs\":" + LegsArray(Legs, TJsonTimes::Clock) + "}";
}

std::string JourneysJson(const std::vector<TPlannedJourney>& Journeys) {
  std::string Json = "{\"journeys\":[";
  for (std::size_t Index = 0; Index < Journeys.size(); ++Index) {
    const TPlannedJourney& Journey = Journeys[Index];
    if (Index > 0) Json += ',';
    Json += "{\"departure\":";
    Json += JsonString(JourneyClockTime(Journey.Departure)) + ",\"arrival\":" + JsonString(JourneyClockTime(Journey.Arrival)) +
            ",\"changes\":" + std::to_string(Journey.Changes) + ",\"minutes\":" + std::to_string(Journey.Minutes()) +
            ",\"legs\":" + LegsArray(Journey.Legs, TJsonTimes::Marked) + "}";
  }
  return Json + "]}";
}

}  // namespace varnak
