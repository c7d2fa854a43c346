// The connection query of the data module on three generated networks:
//   benchmark  10,000 towns, 4,000 routes of 15 towns, 100 runs each at
//              random times (about 6 M stop times)
//   london     20,000 towns, 2,000 routes of 10 to 40 towns, a run every
//              10 minutes from 05:00 to 23:00 (about 5.4 M stop times)
//   small      150 towns, 40 routes of 12 towns, 52 runs each (about 25,000
//              stop times)
// Per network: the first load (LoadGraph on a newly opened module), a load
// again with the timetables unchanged, and the query's median and 90th
// percentile over 200 questions (each question's fastest round), with the
// resident memory that the load added per stop time.
//
// Only the data module's public operations are used, so the same program
// built from another version of the module measures that version on the
// same database files: the networks are generated once into the folder
// named by VARNAK_BENCH_NETWORKS (default: beside the executable) and read
// from there afterwards.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <random>

#include "planner/data/DataMod.h"
#include "planner/data/NetworkGenerator.h"

namespace varnak {
namespace {

struct TQuestion {
  QString From, To, Time;
  char Day;
};

enum TNetworkName : int { Benchmark = 0, London = 1, Small = 2 };

TNetworkShape ShapeOf(TNetworkName Name) {
  switch (Name) {
    case Benchmark:
      return {.Towns = 10000, .RoutePairs = 2000, .TownsPerRoute = 15, .RunsPerRoute = 100, .Seed = 2024,
              .EveryDayChance = 0.4, .SkipChance = 0.05};
    case London:
      return {.Towns = 20000, .RoutePairs = 1000, .TownsPerRoute = 10, .TownsPerRouteMax = 40, .Headway = 10,
              .Seed = 2025, .EveryDayChance = 0.8, .SkipChance = 0.02};
    case Small:
      return {.Towns = 150, .RoutePairs = 20, .TownsPerRoute = 12, .RunsPerRoute = 52, .Seed = 2026,
              .EveryDayChance = 0.4, .SkipChance = 0.05};
  }
  return {};
}

const char* const NetworkNames[] = {"benchmark", "london", "small"};

std::size_t ResidentBytes() {
  malloc_trim(0);
  std::ifstream Statm("/proc/self/statm");
  std::size_t Pages = 0, Resident = 0;
  Statm >> Pages >> Resident;
  return Resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// Non-empty times in the route tables.
double CountStopTimes(QSqlDatabase& Database) {
  QSqlQuery Routes(Database);
  Routes.exec("SELECT route, town FROM routestowns");
  std::map<QString, QStringList> Towns;
  while (Routes.next()) Towns[Routes.value(0).toString()] << Routes.value(1).toString();
  double Count = 0;
  for (const auto& [Route, Columns] : Towns) {
    QStringList Counts;
    for (const QString& Town : Columns) Counts << "count(NULLIF(\"" + Town + "\", ''))";
    QSqlQuery Query(Database);
    if (Query.exec("SELECT " + Counts.join(" + ") + " FROM \"" + Route + "\"") && Query.next())
      Count += Query.value(0).toDouble();
  }
  return Count;
}

struct TNetwork {
  explicit TNetwork(TNetworkName Name) {
    const QByteArray Root = qgetenv("VARNAK_BENCH_NETWORKS");
    Dir = (Root.isEmpty() ? QCoreApplication::applicationDirPath() : QString::fromLocal8Bit(Root)) +
          "/ConnectionQuery_" + NetworkNames[Name];
    QDir().mkpath(Dir);
    Module = NewModule();
    if (!QFileInfo::exists(Dir + "/timetable.sqlite")) {
      const QString Partial = Dir + "/partial";
      QDir(Partial).removeRecursively();
      QDir().mkpath(Partial);
      Module->SetDatabaseDir(Partial);
      Module->CreateDatabase();
      GenerateNetwork(Module->Database(), ShapeOf(Name));
      Module->SetDatabaseDir(Dir);
      QFile::rename(Partial + "/timetable.sqlite", Dir + "/timetable.sqlite");
    }
    Module->SetDatabaseDir(Dir);
    StopTimes = CountStopTimes(Module->Database());
    QSqlQuery Towns(Module->Database());
    Towns.exec("SELECT DISTINCT town FROM routestowns");
    QStringList Names;
    while (Towns.next()) Names << Towns.value(0).toString();
    std::mt19937 Random(99);
    const auto Town = [&] { return Names[std::uniform_int_distribution<qsizetype>(0, Names.size() - 1)(Random)]; };
    for (int Index = 0; Index < 200; ++Index)
      Questions_.push_back({Town(), Town(),
                            QString::fromStdString(ClockTime(std::uniform_int_distribution<int>(0, 1439)(Random))),
                            " mtwhfsu"[std::uniform_int_distribution<int>(0, 7)(Random)]});
  }
  std::unique_ptr<TRoutesDataModule> NewModule() {
    auto Made = std::make_unique<TRoutesDataModule>(Folder.filePath("Varnak.ini"), Questions, TSettingsWrite::Never);
    Made->SetDatabaseDir(Dir);
    return Made;
  }
  QTemporaryDir Folder;
  QString Dir;
  TNoQuestions Questions;
  std::unique_ptr<TRoutesDataModule> Module;
  std::vector<TQuestion> Questions_;
  double StopTimes = 0;
};

// Released before the application object, which the connections need.
std::map<int, std::unique_ptr<TNetwork>> Networks;

TNetwork& Network(TNetworkName Name) {
  std::unique_ptr<TNetwork>& Found = Networks[Name];
  if (!Found) Found = std::make_unique<TNetwork>(Name);
  return *Found;
}

double Percentile(std::vector<double> Values, double Share) {
  std::sort(Values.begin(), Values.end());
  return Values[static_cast<std::size_t>(Share * static_cast<double>(Values.size() - 1))];
}

// The first load of a newly opened module (the database opened beforehand),
// and the memory it added.
void BM_FirstLoad(benchmark::State& State) {
  TNetwork& Net = Network(static_cast<TNetworkName>(State.range(0)));
  Net.Module.reset();
  double Added = 0;
  for ([[maybe_unused]] auto _ : State) {
    State.PauseTiming();
    Net.Module.reset();
    const std::size_t Before = ResidentBytes();
    std::unique_ptr<TRoutesDataModule> Module = Net.NewModule();
    Module->Database();
    State.ResumeTiming();
    Module->LoadGraph();
    State.PauseTiming();
    Added = static_cast<double>(ResidentBytes()) - static_cast<double>(Before);
    Net.Module = std::move(Module);
    State.ResumeTiming();
  }
  State.counters["towns"] = Net.Module->GetGraph().Nodes->GetSize();
  State.counters["edges"] = Net.Module->GetGraph().Edges->Count();
  State.counters["stop_times"] = Net.StopTimes;
  State.counters["added_MB"] = Added / (1024.0 * 1024.0);
  State.counters["bytes_per_stop_time"] = Added / Net.StopTimes;
}
BENCHMARK(BM_FirstLoad)->ArgName("network")->DenseRange(0, 2)->Iterations(3)->Unit(benchmark::kMillisecond);

// LoadGraph again, as every showing of the search window calls it.
void BM_LoadAgain(benchmark::State& State) {
  TNetwork& Net = Network(static_cast<TNetworkName>(State.range(0)));
  Net.Module->LoadGraph();
  for ([[maybe_unused]] auto _ : State) Net.Module->LoadGraph();
}
BENCHMARK(BM_LoadAgain)->ArgName("network")->DenseRange(0, 2)->Iterations(5)->Unit(benchmark::kMillisecond);

// Each iteration asks the next question, going round the questions; every
// question's time is its fastest round (the machine's other work only ever
// adds).
void BM_Query(benchmark::State& State) {
  TNetwork& Net = Network(static_cast<TNetworkName>(State.range(0)));
  Net.Module->LoadGraph();
  const std::size_t QuestionCount = Net.Questions_.size();
  std::vector<double> Fastest;
  std::size_t Next = 0, Found = 0;
  for ([[maybe_unused]] auto _ : State) {
    const std::size_t Asked = Next++ % QuestionCount;
    const TQuestion& Question = Net.Questions_[Asked];
    const auto Start = std::chrono::steady_clock::now();
    const TEdgeList& Legs = Net.Module->GetConnectionList(Question.From, Question.To, Question.Time, Question.Day);
    const double Microseconds =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - Start).count();
    if (Asked == Fastest.size())
      Fastest.push_back(Microseconds);
    else
      Fastest[Asked] = std::min(Fastest[Asked], Microseconds);
    Found += Legs.Count() > 0;
  }
  State.counters["median_us"] = Percentile(Fastest, 0.5);
  State.counters["p90_us"] = Percentile(Fastest, 0.9);
  State.counters["answered"] = static_cast<double>(Found) / static_cast<double>(Next);
}
BENCHMARK(BM_Query)->ArgName("network")->DenseRange(0, 2)->Iterations(1000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace varnak

int main(int argc, char** argv) {
  QCoreApplication Application(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  varnak::Networks.clear();
  return 0;
}
