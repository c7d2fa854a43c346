#pragma once
// Synthetic GTFS feeds for tests and benchmarks: stations with platforms
// (parent_station), stand-alone stops joined to a station by transfers.txt,
// routes in both directions over random stations (some visiting a station
// twice), trips on weekday, weekend and daily services (calendar.txt) with
// a removed and an added date (calendar_dates.txt), trips repeated by
// frequencies.txt, and optionally intermediate stops without times (with
// shape_dist_traveled) and trips past midnight. Times are whole minutes.
// The same shape always gives the same feed.

#include <QDate>
#include <QString>
#include <cstdint>

namespace varnak {

struct TFeedShape {
  int Stations = 40;
  int Routes = 6;
  int StopsPerTrip = 6;
  // Trips of each route in each direction.
  int TripsPerRoute = 10;
  // Every so many routes, one visits a station twice (0: never).
  int LoopEvery = 4;
  // Every so many trips, one is repeated by frequencies.txt (0: never).
  int FrequencyEvery = 5;
  // Every so many trips, one leaves some intermediate times empty (0: never).
  int UntimedEvery = 0;
  // Whether trips may start after midnight of their service day (24:00+).
  bool NightTrips = false;
  // The first day of the services (a Monday); they run for four weeks.
  QDate Start = QDate(2026, 1, 5);
  std::uint32_t Seed = 1;
};

// Station Number's stop_name: "Station 00042".
QString GeneratedStationName(int Number);

// Writes the feed of Shape as .txt files into Folder (created when
// missing). Returns the number of stop_times rows. Raises EFeedError naming
// a file that cannot be written. REQUIRES: StopsPerTrip <= Stations, every
// count positive (raises EFeedError).
std::uint64_t GenerateFeed(const QString& Folder, const TFeedShape& Shape);

// Packs the .txt files of Folder into the zip archive ZipFile, under Prefix
// (for instance "feed/" for files in a subfolder). Raises EFeedError naming
// ZipFile when it cannot be written.
void ZipFeedFolder(const QString& Folder, const QString& ZipFile, const QString& Prefix = QString());

}  // namespace varnak
