#pragma once
// The towns of a feed: a stop with a parent_station belongs to its station;
// stops joined by transfers.txt (any transfer_type but 3) form one town; with
// a merge distance of M metres, stops of the same stop_name within M metres
// of each other are one town too. A town's name is the stop_name of its
// first station or stand-alone stop in stops.txt order (its stop_id when the
// name is empty).
//
// Names are made usable as columns and tell places apart as riders do:
// where two towns would give the same column (blanks read as underscores,
// letters compared without case, as the database compares names), or a
// town would give the column VEHICLE, DAYS or NOTES, each such town gets
// the lines that serve it: " (4 5 6)", the names of its routes
// (RouteLabel), each once, numbers by their value, at most eight and then
// "and N more"; and where two such towns are served by the same lines, the
// later ones (in town order) also a number: "86 St (R)", "86 St (R) 2".
// Only towns that a route serves are named.

#include <QString>
#include <cstdint>
#include <vector>

#include "planner/gtfs/Feed.h"

namespace varnak {

struct TFeedTowns {
  // Per stop: its town, 0 .. Count-1.
  std::vector<std::uint32_t> TownOfStop;
  // Per town: the stop that names it.
  std::vector<std::uint32_t> NamingStop;
  std::size_t Count() const noexcept { return NamingStop.size(); }
};

// The towns of Feed's stops. MergeDistance in metres; 0 turns merging by
// name off. REQUIRES: MergeDistance >= 0.
TFeedTowns GroupTowns(const TFeed& Feed, double MergeDistance);

// The names of the towns that a route serves, by town number (a town that
// none serves gets an empty name), distinct as columns and none of them
// VEHICLE, DAYS or NOTES. Serving holds, per town, the routes.txt rows of
// the routes that serve it (in any order, repeats allowed).
// REQUIRES: Serving.size() == Towns.Count() (raises quillet::EInvalidIndex).
std::vector<QString> TownNames(const TFeed& Feed, const TFeedTowns& Towns,
                               const std::vector<std::vector<std::uint32_t>>& Serving);

// Distance in metres between two points given in degrees (haversine on a
// sphere of the Earth's mean radius).
double DistanceMetres(double Latitude1, double Longitude1, double Latitude2, double Longitude2);

}  // namespace varnak
