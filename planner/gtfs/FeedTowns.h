#pragma once
// The towns of a feed: a stop with a parent_station belongs to its station;
// stops joined by transfers.txt (any transfer_type but 3) form one town; with
// a merge distance of M metres, stops of the same stop_name within M metres
// of each other are one town too. A town's name is the stop_name of its
// first station or stand-alone stop in stops.txt order (its stop_id when the
// name is empty).
//
// Names are made usable as columns: where two towns would give the same
// column (blanks read as underscores, letters compared without case, as the
// database compares names), or a town would give the column VEHICLE, DAYS or
// NOTES, each such town gets a suffix, " (stop_code)" when its code tells it
// apart, else " (stop_id)". Only the towns that Used marks are named this way.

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

// The names of the towns that Used marks (an entry per town; the others
// stay empty), distinct as columns and none of them VEHICLE, DAYS or NOTES.
std::vector<QString> TownNames(const TFeed& Feed, const TFeedTowns& Towns, const std::vector<bool>& Used);

// Distance in metres between two points given in degrees (haversine on a
// sphere of the Earth's mean radius).
double DistanceMetres(double Latitude1, double Longitude1, double Latitude2, double Longitude2);

}  // namespace varnak
