#pragma once
// Synthetic timetable networks for tests and benchmarks: towns, routes in
// both directions (the way back with its towns reversed) and runs with
// random start times (night runs pass midnight), travel times, weekdays (in
// either case, or none for every day), skipped towns and both time forms.
// The same shape and seed always give the same network.

#include <QSqlDatabase>
#include <QString>
#include <cstdint>

namespace varnak {

struct TNetworkShape {
  int Towns = 50;
  // Each pair is a route and its way back.
  int RoutePairs = 10;
  int TownsPerRoute = 5;
  // When above TownsPerRoute: each route has from TownsPerRoute to this
  // many towns.
  int TownsPerRouteMax = 0;
  // Runs of each route, in each direction, at random start times; or, with
  // a Headway (minutes), one run every Headway minutes from FirstRun up to
  // LastRun (minutes since midnight) instead.
  int RunsPerRoute = 10;
  int Headway = 0;
  int FirstRun = 5 * 60;
  int LastRun = 23 * 60;
  std::uint32_t Seed = 1;
  // Chance that a run has no DAYS (every day).
  double EveryDayChance = 0.4;
  // Chance that a run skips one of its towns.
  double SkipChance = 0.05;
};

// Town number Number's name: "Town 00042" (its column is Town_00042).
QString GeneratedTownName(int Number);

// Adds the network's routes to Database, which holds an empty routestowns
// (CreateDatabase), in one transaction. Raises EDatabaseError when the
// engine refuses; nothing is written then. REQUIRES: TownsPerRoute and
// TownsPerRouteMax <= Towns, every count positive, Headway >= 0 (raises
// EDatabaseError).
void GenerateNetwork(QSqlDatabase& Database, const TNetworkShape& Shape);

}  // namespace varnak
