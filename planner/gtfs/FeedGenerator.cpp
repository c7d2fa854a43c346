/*
 * Writes a synthetic GTFS feed as text files and packs a folder of such files into a zip archive.
 * GenerateFeed checks the shape, then writes the agency, the stops, the calendars and last the
 * trips, whose rows refer to ids from the earlier files. Random numbers are drawn only for routes
 * and trips, from one generator seeded by the shape, so adding, dropping or moving a draw shifts
 * the ones after it. Files are opened by Create and finished by Close, which is where failed
 * writes come to light.
 */
#include "planner/gtfs/FeedGenerator.h"

#include <zip.h>

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "planner/gtfs/FeedErrors.h"

namespace varnak {

namespace {

// splitmix64: the same numbers on every platform.
class TRandom {
public:
  explicit TRandom(std::uint64_t Seed) : FState(Seed) {}
  // The state only advances by a fixed step, wrapping modulo 2^64; the shifts and multiplications
  // scramble a copy of it.
  std::uint64_t Next() {
    std::uint64_t Z = (FState += 0x9e3779b97f4a7c15ull);
    Z = (Z ^ (Z >> 30)) * 0xbf58476d1ce4e5b9ull;
    Z = (Z ^ (Z >> 27)) * 0x94d049bb133111ebull;
    return Z ^ (Z >> 31);
  }
  // Uniform in [Low, High].
  int Between(int Low, int High) { return Low + static_cast<int>(Next() % std::uint64_t(High - Low + 1)); }

private:
  std::uint64_t FState;
};

using TFile = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// Binary mode keeps the line ends as a bare newline on every platform. If an exception passes
// before Close, the deleter still closes the file, but without checking for errors.
TFile Create(const QString& Folder, const char* Name, const char* Header) {
  const QString Path = QDir(Folder).filePath(Name);
  TFile File(std::fopen(QFile::encodeName(Path).constData(), "wb"), std::fclose);
  if (!File) RaiseFeedError(Path, 0, "cannot be written");
  std::fprintf(File.get(), "%s\n", Header);
  return File;
}

// Output is buffered, so a full disk may show only when fclose flushes; both results count. The
// error flag is read first because the handle is gone after fclose, and release keeps the deleter
// from closing it a second time.
void Close(TFile& File, const QString& Folder, const char* Name) {
  const bool Failed = std::ferror(File.get()) != 0;
  if (std::fclose(File.release()) != 0 || Failed) RaiseFeedError(QDir(Folder).filePath(Name), 0, "cannot be written");
}

// Hours are not wrapped at 24, as GTFS wants for trips past midnight: 1570 minutes print as
// 26:10:00.
void PrintTime(std::FILE* File, int Minutes) { std::fprintf(File, "%02d:%02d:00", Minutes / 60, Minutes % 60); }

QString Date(const QDate& Day) { return Day.toString("yyyyMMdd"); }

// Station 5 gives the rows S5, S5-1 and S5-2. WriteTrips builds the platform ids from the same
// pattern, so the two must change together.
void WriteStops(const QString& Folder, const TFeedShape& Shape) {
  TFile Stops = Create(Folder, "stops.txt", "stop_id,stop_code,stop_name,stop_lat,stop_lon,location_type,parent_station");
  TFile Transfers = Create(Folder, "transfers.txt", "from_stop_id,to_stop_id,transfer_type,min_transfer_time");
  for (int Station = 0; Station < Shape.Stations; ++Station) {
    const QByteArray Name = GeneratedStationName(Station).toUtf8();
    // Stations lie on a grid 100 wide. The integer division comes first: station 250 is in row 2,
    // column 50, at latitude 50.02 and longitude 10.50.
    const double Lat = 50.0 + Station / 100 * 0.01, Lon = 10.0 + Station % 100 * 0.01;
    std::fprintf(Stops.get(), "S%d,%d,%s,%.5f,%.5f,1,\n", Station, Station, Name.constData(), Lat, Lon);
    // The platform names contain a comma and are therefore quoted.
    for (int Platform = 1; Platform <= 2; ++Platform)
      std::fprintf(Stops.get(), "S%d-%d,,\"%s, platform %d\",%.5f,%.5f,0,S%d\n", Station, Platform, Name.constData(),
                   Platform, Lat + Platform * 0.0001, Lon, Station);
    // Every fifth station has a bus stand beside it, joined by a transfer.
    if (Station % 5 == 0) {
      // The stand has an empty parent_station, so only the row in transfers.txt ties it to the
      // station.
      std::fprintf(Stops.get(), "B%d,,%s bus stand,%.5f,%.5f,0,\n", Station, Name.constData(), Lat - 0.0002, Lon);
      std::fprintf(Transfers.get(), "B%d,S%d-1,2,120\n", Station, Station);
    }
  }
  Close(Stops, Folder, "stops.txt");
  Close(Transfers, Folder, "transfers.txt");
}

void WriteCalendars(const QString& Folder, const TFeedShape& Shape) {
  TFile Calendar = Create(Folder, "calendar.txt",
                          "service_id,monday,tuesday,wednesday,thursday,friday,saturday,sunday,start_date,end_date");
  // Both dates are inclusive, so adding 27 days gives four full weeks: 2026-01-05 to 2026-02-01.
  const QByteArray Start = Date(Shape.Start).toUtf8(), End = Date(Shape.Start.addDays(27)).toUtf8();
  // The three service ids are repeated in WriteTrips, which picks one for each trip.
  std::fprintf(Calendar.get(), "weekday,1,1,1,1,1,0,0,%s,%s\n", Start.constData(), End.constData());
  std::fprintf(Calendar.get(), "weekend,0,0,0,0,0,1,1,%s,%s\n", Start.constData(), End.constData());
  std::fprintf(Calendar.get(), "daily,1,1,1,1,1,1,1,%s,%s\n", Start.constData(), End.constData());
  Close(Calendar, Folder, "calendar.txt");
  // Week two: no weekday service on its Wednesday, weekend service instead.
  TFile Dates = Create(Folder, "calendar_dates.txt", "service_id,date,exception_type");
  // Nine days after a Monday is the Wednesday of the second week, 2026-01-14 for the default
  // start; another starting weekday would move it.
  const QByteArray Holiday = Date(Shape.Start.addDays(9)).toUtf8();
  // Exception type 2 removes the service on that date and 1 adds it. The daily service has no
  // exception and runs as usual.
  std::fprintf(Dates.get(), "weekday,%s,2\nweekend,%s,1\n", Holiday.constData(), Holiday.constData());
  Close(Dates, Folder, "calendar_dates.txt");
}

// The stations of route Route: distinct random stations, one of them
// visited twice on every LoopEvery-th route.
std::vector<int> RouteStations(const TFeedShape& Shape, int Route, TRandom& Random) {
  // Stations already chosen are drawn again, so the loop ends only because GenerateFeed refuses
  // more stops than stations. The number of draws varies with the duplicates met.
  std::vector<int> Stations;
  while (static_cast<int>(Stations.size()) < Shape.StopsPerTrip) {
    const int Station = Random.Between(0, Shape.Stations - 1);
    if (std::find(Stations.begin(), Stations.end(), Station) == Stations.end()) Stations.push_back(Station);
  }
  // The last station becomes a repeat of the second: 7, 3, 9, 1 turns into 7, 3, 9, 3. With three
  // stops the two visits would be adjacent, hence the minimum of four. Route 0 is a loop whenever
  // loops are on.
  if (Shape.LoopEvery > 0 && Route % Shape.LoopEvery == 0 && Shape.StopsPerTrip >= 4)
    Stations[Stations.size() - 1] = Stations[1];
  return Stations;
}

struct TFeedFiles {
  TFile Trips, StopTimes, Frequencies;
};

// Returns the number of stop_times rows. For each route it draws the stations and the hops, then
// for each trip the service, the start and the dwells.
std::uint64_t WriteTrips(const QString& Folder, const TFeedShape& Shape) {
  TFile Routes = Create(Folder, "routes.txt", "route_id,agency_id,route_short_name,route_long_name,route_type");
  TFeedFiles Files{Create(Folder, "trips.txt", "route_id,service_id,trip_id,direction_id,trip_headsign"),
                   Create(Folder, "stop_times.txt",
                          "trip_id,arrival_time,departure_time,stop_id,stop_sequence,shape_dist_traveled"),
                   Create(Folder, "frequencies.txt", "trip_id,start_time,end_time,headway_secs,exact_times")};
  static const char* const Services[] = {"weekday", "weekend", "daily"};
  TRandom Random(Shape.Seed);
  std::uint64_t Rows = 0;
  int TripNumber = 0;
  for (int Route = 0; Route < Shape.Routes; ++Route) {
    std::fprintf(Routes.get(), "R%d,A,L%d,Line %d,3\n", Route, Route, Route);
    const std::vector<int> Stations = RouteStations(Shape, Route, Random);
    std::vector<int> Hops;  // minutes from stop to stop
    for (int Stop = 1; Stop < Shape.StopsPerTrip; ++Stop) Hops.push_back(Random.Between(2, 9));
    for (int Direction = 0; Direction < 2; ++Direction) {
      // TripNumber is not reset between directions or routes, which keeps the trip ids unique in
      // the feed.
      for (int Trip = 0; Trip < Shape.TripsPerRoute; ++Trip, ++TripNumber) {
        const char* Service = Services[Random.Between(0, 2)];
        std::fprintf(Files.Trips.get(), "R%d,%s,T%d,%d,\"L%d, towards %d\"\n", Route, Service, TripNumber, Direction,
                     Route, Direction);
        // Starts lie between 05:00 and 21:00, or up to 26:00 with night trips.
        int Minutes = Random.Between(5 * 60, Shape.NightTrips ? 26 * 60 : 21 * 60);
        // Minutes moves on with the stops; the frequency row below needs the start.
        const int First = Minutes;
        const bool Untimed = Shape.UntimedEvery > 0 && TripNumber % Shape.UntimedEvery == 0;
        int Distance = 0;
        for (int Stop = 0; Stop < Shape.StopsPerTrip; ++Stop) {
          const int Index = Direction == 0 ? Stop : Shape.StopsPerTrip - 1 - Stop;
          // The end stops have no dwell and use up no draw.
          const int Dwell = Stop == 0 || Stop + 1 == Shape.StopsPerTrip ? 0 : Random.Between(0, 1);
          std::fprintf(Files.StopTimes.get(), "T%d,", TripNumber);
          // Stops 1, 4, 7 and so on lose their times, but not the first or last stop, whose times
          // GTFS requires. The dwell was already drawn, so leaving times out does not disturb
          // later draws.
          if (Untimed && Stop % 3 == 1 && Stop + 1 < Shape.StopsPerTrip) {
            std::fprintf(Files.StopTimes.get(), ",");
          } else {
            PrintTime(Files.StopTimes.get(), Minutes);
            std::fputc(',', Files.StopTimes.get());
            PrintTime(Files.StopTimes.get(), Minutes + Dwell);
          }
          // The platform alternates with trip and stop: trip 0 uses platforms 1, 2, 1 and trip 1
          // uses 2, 1, 2. Trips of one route thus differ in stop ids while calling at the same
          // stations.
          std::fprintf(Files.StopTimes.get(), ",S%d-%d,%d,%d\n", Stations[static_cast<std::size_t>(Index)],
                       1 + (Trip + Stop) % 2, Stop + 1, Distance);
          ++Rows;
          if (Stop + 1 < Shape.StopsPerTrip) {
            // The way back reads the hops from the end: with six stops, its first leg joins
            // stations 5 and 4 and takes hop 4.
            const int Hop = Hops[static_cast<std::size_t>(Direction == 0 ? Stop : Shape.StopsPerTrip - 2 - Stop)];
            Minutes += Dwell + Hop;
            // Distance follows the time from arrival to arrival, 1000 per minute: a dwell of 1 and
            // a hop of 4 add 5000.
            Distance += 1000 * (Dwell + Hop);
          }
        }
        // The window is one hour from the trip's start, with a headway of 20 minutes: a start of
        // 360 gives 06:00:00 to 07:00:00.
        if (Shape.FrequencyEvery > 0 && TripNumber % Shape.FrequencyEvery == 0) {
          std::fprintf(Files.Frequencies.get(), "T%d,", TripNumber);
          PrintTime(Files.Frequencies.get(), First);
          std::fputc(',', Files.Frequencies.get());
          PrintTime(Files.Frequencies.get(), First + 60);
          std::fprintf(Files.Frequencies.get(), ",1200,1\n");
        }
      }
    }
  }
  Close(Routes, Folder, "routes.txt");
  Close(Files.Trips, Folder, "trips.txt");
  Close(Files.StopTimes, Folder, "stop_times.txt");
  Close(Files.Frequencies, Folder, "frequencies.txt");
  return Rows;
}

}  // namespace

// Five digits are a minimum width; a number above 99999 keeps all its digits.
QString GeneratedStationName(int Number) { return QString("Station %1").arg(Number, 5, 10, QChar('0')); }

std::uint64_t GenerateFeed(const QString& Folder, const TFeedShape& Shape) {
  // Checked before the folder is made, so a refused shape leaves nothing behind.
  if (Shape.Stations <= 0 || Shape.Routes <= 0 || Shape.TripsPerRoute <= 0 || Shape.StopsPerTrip < 2 ||
      Shape.StopsPerTrip > Shape.Stations)
    RaiseFeedError(Folder, 0, "the feed's shape cannot be generated");
  if (!QDir().mkpath(Folder)) RaiseFeedError(Folder, 0, "cannot be created");
  {
    TFile Agency = Create(Folder, "agency.txt", "agency_id,agency_name,agency_url,agency_timezone");
    std::fprintf(Agency.get(), "A,Generated Transit,https://transit.example/,Europe/Berlin\n");
    Close(Agency, Folder, "agency.txt");
  }
  WriteStops(Folder, Shape);
  WriteCalendars(Folder, Shape);
  return WriteTrips(Folder, Shape);
}

// An existing archive is replaced. libzip reads the added files only in zip_close, so they must
// stay in place until then.
void ZipFeedFolder(const QString& Folder, const QString& ZipFile, const QString& Prefix) {
  int Code = 0;
  zip_t* Archive = zip_open(QFile::encodeName(ZipFile).constData(), ZIP_CREATE | ZIP_TRUNCATE, &Code);
  if (Archive == nullptr) RaiseFeedError(ZipFile, 0, "cannot be written");
  // Sorting by name gives the entries a repeatable order.
  for (const QString& Name : QDir(Folder).entryList({"*.txt"}, QDir::Files, QDir::Name)) {
    const QByteArray Path = QFile::encodeName(QDir(Folder).filePath(Name));
    zip_source_t* Source = zip_source_file(Archive, Path.constData(), 0, -1);
    // On success the archive owns the source; on failure it still belongs to the caller and has to
    // be freed here.
    if (Source == nullptr || zip_file_add(Archive, (Prefix + Name).toUtf8().constData(), Source, ZIP_FL_ENC_UTF_8) < 0) {
      if (Source != nullptr) zip_source_free(Source);
      zip_discard(Archive);
      RaiseFeedError(ZipFile, 0, "cannot be written");
    }
  }
  if (zip_close(Archive) != 0) {
    // A failed zip_close leaves the archive open, so it must still be discarded to free it.
    zip_discard(Archive);
    RaiseFeedError(ZipFile, 0, "cannot be written");
  }
}

}  // namespace varnak
