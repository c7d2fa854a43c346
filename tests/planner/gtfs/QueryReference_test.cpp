// After importing a generated feed, the answers of varnak-cli query agree
// with an earliest-arrival scan computed here, straight from the feed's
// files: the services of the day (calendar.txt with calendar_dates.txt), the
// runs of each trip (frequencies.txt expanded) and their stop times, with
// the towns that parent stations and transfers make.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <limits>
#include <map>
#include <set>

#include "planner/cli/QueryCommand.h"
#include "planner/data/Schema.h"
#include "planner/gtfs/FeedGenerator.h"
#include "planner/gtfs/GtfsImport.h"

namespace varnak::test {
namespace {

constexpr int Unreached = std::numeric_limits<int>::max();

// The rows of a generated file as field maps (the generator quotes fields
// with commas, and never writes quotes inside them).
std::vector<std::map<QString, QString>> Rows(const QString& Folder, const QString& Name) {
  QFile File(QDir(Folder).filePath(Name));
  EXPECT_TRUE(File.open(QIODevice::ReadOnly)) << Name.toStdString();
  const auto Split = [](const QString& Line) {
    QStringList Fields{QString()};
    bool Quoted = false;
    for (const QChar C : Line) {
      if (C == '"')
        Quoted = !Quoted;
      else if (C == ',' && !Quoted)
        Fields << QString();
      else
        Fields.last() += C;
    }
    return Fields;
  };
  const QStringList Header = Split(QString::fromUtf8(File.readLine()).trimmed());
  std::vector<std::map<QString, QString>> Result;
  while (!File.atEnd()) {
    const QStringList Fields = Split(QString::fromUtf8(File.readLine()).trimmed());
    std::map<QString, QString> Row;
    for (int Column = 0; Column < Header.size(); ++Column) Row[Header[Column]] = Fields.value(Column);
    Result.push_back(Row);
  }
  return Result;
}

int Minutes(const QString& Time) { return Time.section(':', 0, 0).toInt() * 60 + Time.section(':', 1, 1).toInt(); }

struct TConnection {
  QString From, To;
  int Departure, Arrival;
};

class TReferenceNetwork {
public:
  TReferenceNetwork(const QString& Folder, const QDate& Day) {
    ReadTowns(Folder);
    const std::set<QString> Services = ActiveServices(Folder, Day);
    std::map<QString, QString> ServiceOfTrip;
    for (const auto& Trip : Rows(Folder, "trips.txt")) ServiceOfTrip[Trip.at("trip_id")] = Trip.at("service_id");
    std::map<QString, std::vector<int>> Starts;  // trip -> departures of frequencies.txt
    for (const auto& Entry : Rows(Folder, "frequencies.txt"))
      for (int Start = Minutes(Entry.at("start_time")); Start < Minutes(Entry.at("end_time"));
           Start += Entry.at("headway_secs").toInt() / 60)
        Starts[Entry.at("trip_id")].push_back(Start);
    std::map<QString, std::vector<std::pair<QString, int>>> Trips;  // trip -> (town, time) in order
    for (const auto& Time : Rows(Folder, "stop_times.txt")) {
      auto& Stops = Trips[Time.at("trip_id")];
      // Rows of a trip come in stop_sequence order; the time is the
      // departure, replaced by the arrival for the last stop below.
      Stops.emplace_back(Town.at(Time.at("stop_id")), Minutes(Time.at("departure_time")));
      LastArrival[Time.at("trip_id")] = Minutes(Time.at("arrival_time"));
    }
    for (auto& [Trip, Stops] : Trips) {
      if (Services.count(ServiceOfTrip.at(Trip)) == 0) continue;
      Stops.back().second = LastArrival.at(Trip);
      const std::vector<int> Runs = Starts.count(Trip) ? Starts.at(Trip) : std::vector<int>{Stops.front().second};
      for (const int Start : Runs)
        for (std::size_t Stop = 0; Stop + 1 < Stops.size(); ++Stop)
          Connections.push_back(TConnection{Stops[Stop].first, Stops[Stop + 1].first,
                                            Stops[Stop].second - Stops.front().second + Start,
                                            Stops[Stop + 1].second - Stops.front().second + Start});
    }
    std::sort(Connections.begin(), Connections.end(),
              [](const TConnection& A, const TConnection& B) { return A.Departure < B.Departure; });
  }

  // The earliest arrival at To leaving From at Time, on the same day.
  int EarliestArrival(const QString& From, const QString& To, int Time) const {
    std::map<QString, int> Arrival{{From, Time}};
    for (const TConnection& Connection : Connections) {
      const auto Reached = Arrival.find(Connection.From);
      if (Reached == Arrival.end() || Reached->second > Connection.Departure) continue;
      auto [Entry, Added] = Arrival.emplace(Connection.To, Connection.Arrival);
      if (!Added) Entry->second = std::min(Entry->second, Connection.Arrival);
    }
    const auto Found = Arrival.find(To);
    return Found == Arrival.end() ? Unreached : Found->second;
  }

  std::set<QString> Towns() const {
    std::set<QString> Result;
    for (const TConnection& Connection : Connections) Result.insert(Connection.From);
    return Result;
  }

private:
  // Stops with a parent belong to it; transfers join a stop to a platform.
  void ReadTowns(const QString& Folder) {
    std::map<QString, QString> Parent, Name;
    for (const auto& Stop : Rows(Folder, "stops.txt")) {
      Name[Stop.at("stop_id")] = Stop.at("stop_name");
      if (!Stop.at("parent_station").isEmpty()) Parent[Stop.at("stop_id")] = Stop.at("parent_station");
    }
    for (const auto& Transfer : Rows(Folder, "transfers.txt"))
      Parent[Transfer.at("from_stop_id")] = Parent.at(Transfer.at("to_stop_id"));
    for (const auto& [Stop, StopName] : Name)
      Town[Stop] = ColumnName(Parent.count(Stop) ? Name.at(Parent.at(Stop)) : StopName);
  }

  static std::set<QString> ActiveServices(const QString& Folder, const QDate& Day) {
    static const char* const Names[] = {"monday", "tuesday", "wednesday", "thursday", "friday", "saturday", "sunday"};
    std::set<QString> Active;
    const QString Date = Day.toString("yyyyMMdd");
    for (const auto& Service : Rows(Folder, "calendar.txt"))
      if (Service.at(Names[Day.dayOfWeek() - 1]) == "1" && Service.at("start_date") <= Date &&
          Date <= Service.at("end_date"))
        Active.insert(Service.at("service_id"));
    for (const auto& Exception : Rows(Folder, "calendar_dates.txt")) {
      if (Exception.at("date") != Date) continue;
      if (Exception.at("exception_type") == "1")
        Active.insert(Exception.at("service_id"));
      else
        Active.erase(Exception.at("service_id"));
    }
    return Active;
  }

  std::map<QString, QString> Town;  // stop -> town column
  std::map<QString, int> LastArrival;
  std::vector<TConnection> Connections;
};

QString ClockText(int Minutes) {
  return QString("%1.%2").arg(Minutes / 60, 2, 10, QChar('0')).arg(Minutes % 60, 2, 10, QChar('0'));
}

TEST(QueryAfterImport, AgreesWithEarliestArrivalFromTheFeed) {
  QTemporaryDir Temporary;
  const QString Feed = Temporary.filePath("feed"), Database = Temporary.filePath("db");
  TFeedShape Shape;
  Shape.Stations = 24;
  Shape.Routes = 8;
  Shape.TripsPerRoute = 14;
  GenerateFeed(Feed, Shape);
  TImportOptions Options;
  // The week whose Wednesday has the weekend service instead of the weekday one.
  Options.WeekOf = Shape.Start.addDays(9);
  ImportFeed(Feed, Database, Options, nullptr);

  int Compared = 0;
  for (const auto& [Day, Letter] : {std::pair{Shape.Start.addDays(9), "w"}, std::pair{Shape.Start.addDays(12), "s"}}) {
    const TReferenceNetwork Reference(Feed, Day);
    const std::set<QString> Towns = Reference.Towns();
    for (const QString& From : Towns)
      for (const QString& To : Towns) {
        if (From == To) continue;
        for (const int Time : {6 * 60 + 30, 12 * 60 + 5, 18 * 60 + 40}) {
          const int Expected = Reference.EarliestArrival(From, To, Time);
          if (Expected == Unreached) continue;
          QString Out, Err;
          QTextStream OutStream(&Out), ErrStream(&Err);
          ASSERT_EQ(RunCommandLine({"varnak-cli", "query", "--database", Database, "--from", From, "--to", To,
                                    "--time", ClockText(Time), "--day", Letter},
                                   Temporary.filePath("Varnak.ini"), OutStream, ErrStream),
                    ExitConnection)
              << Err.toStdString();
          const QString Arrival = Out.trimmed().split('\n').last().section('\t', 4, 4);
          EXPECT_EQ(Arrival, ClockText(Expected))
              << From.toStdString() << " -> " << To.toStdString() << " at " << ClockText(Time).toStdString()
              << " on " << Letter << ":\n"
              << Out.toStdString();
          ++Compared;
        }
      }
  }
  // Enough pairs were reachable to make the comparison mean something.
  EXPECT_GT(Compared, 1000);
}

}  // namespace
}  // namespace varnak::test
